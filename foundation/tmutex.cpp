/*
 * Forwards a re-entrant lock to the platform's mutex.
 */
#include "foundation/tmutex.h"

#include "foundation/errors.h"
#include "platform/reentrant_mutex.h"

namespace foundation {

TMutex::TMutex() : handle_(std::make_unique<platform::ReentrantMutex>()) {}

// Defined here because unique_ptr needs the complete ReentrantMutex type to delete it.
TMutex::~TMutex() = default;

void TMutex::Enter() { handle_->Lock(); }

void TMutex::Leave() {
  QUEL_ASSERT(handle_->Unlock(), "TMutex.Leave without Enter", "PMultiDatStr");
}

bool TMutex::Entered() const { return handle_->OwnedByCurrentThread(); }

}  // namespace foundation
