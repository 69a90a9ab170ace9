/*
 * Passes clipboard text through SDL, or through the installed FakeClipboard, which takes
 * precedence and leaves the video layer unstarted.
 */
#include "platform/clipboard.h"

#include <SDL.h>

#include "platform/host_window.h"
#include "platform/platform_state.h"

namespace platform {

namespace {
FakeClipboard*& g_fake = PlatformState.fakeClipboard;  // in the owner record
}  // namespace

FakeClipboard::FakeClipboard(std::string initial) : text_(std::move(initial)) { g_fake = this; }
FakeClipboard::~FakeClipboard() {
  // A fake made later replaces this one, and destroying the earlier must not uninstall it.
  if (g_fake == this) g_fake = nullptr;
}

std::string GetClipboardText() {
  if (g_fake) return g_fake->text_;
  if (!InitHostVideo()) return {};
  char* text = SDL_GetClipboardText();
  // Copied before SDL's buffer is freed.
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

void SetClipboardText(const std::string& text) {
  if (g_fake) {
    g_fake->text_ = text;
    return;
  }
  if (InitHostVideo()) SDL_SetClipboardText(text.c_str());
}

}  // namespace platform
