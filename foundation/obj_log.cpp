/*
 * Keeps the listed objects as bare pointers in the order they were added and writes them to
 * channel 9. The register neither owns nor reads the objects.
 */
#include "foundation/obj_log.h"

#include <algorithm>

#include "foundation/errors.h"
#include "foundation/log_channels.h"

namespace foundation {

TObjLog::TObjLog(std::string name, uint32_t size) : name_(std::move(name)), size_(size) {}

void TObjLog::Add(const void* object) {
  QUEL_ASSERT(std::find(objects_.begin(), objects_.end(), object) == objects_.end(),
              name_ + ": object already listed", "U_prmem");
  objects_.push_back(object);
}

void TObjLog::Remove(const void* object) {
  const auto it = std::find(objects_.begin(), objects_.end(), object);
  // erase needs an iterator to a listed element, so this test has to come first.
  QUEL_ASSERT(it != objects_.end(), name_ + ": object not listed", "U_prmem");
  objects_.erase(it);
}

void TObjLog::Dump() {
  WriteLog(9, "start of " + name_);
  // Goes through the virtual DumpObject, so a subclass describes its own kind.
  for (const void* object : objects_) DumpObject(object);
  WriteLog(9, "end of " + name_);
}

void TObjLog::DumpObject(const void*) { WriteLog(9, name_ + " unknow object"); }

}  // namespace foundation
