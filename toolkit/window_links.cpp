#include "toolkit/window_links.h"

#include "graphics/opengl/window_hooks.h"
#include "toolkit/dialog_frames.h"
#include "toolkit/screen_modes.h"

namespace toolkit {

std::unique_ptr<TDXDesktop> Desktop;

void InitWindowLinks() {
  graphics::TWindowInterfaceHooks& h = graphics::WindowInterfaceHooks;
  h.createDesktop = [](int32_t width, int32_t height) {
    Desktop = std::make_unique<TDXDesktop>("Desktop", 0, 0, width, height);
    Desktop->releaseSubtree = true;
    Desktop->Show();
  };
  h.hasDesktop = [] { return Desktop != nullptr; };
  h.freeDesktop = [] { Desktop.reset(); };
  h.hideDesktop = [] {
    if (Desktop) Desktop->Hide();
  };
  h.invalidateDesktop = [] {
    if (Desktop) Desktop->Invalidate();
  };
  h.resizeDesktop = [](int32_t width, int32_t height) {
    if (Desktop) Desktop->SetBounds(0, 0, width, height);
  };
  h.renderDirty = [] {
    if (Desktop) Desktop->RenderDirty();
  };
  h.drawTree = [] {
    if (Desktop) Desktop->DrawTree();
  };
  h.routeMessage = [](uint32_t message, uintptr_t wParam, intptr_t lParam) {
    RouteWindowMessage(Desktop.get(), message, wParam, lParam);
  };
  h.modalLoopRunning = ActiveFormInModalLoop;
  h.mouseRepeatInterval = [] { return MouseRepeatInterval; };
  h.loadDialogFrames = LoadDialogFrames;
  h.screenMode = [] { return ScreenMode; };
  h.screenModeSize = [](uint8_t mode) {
    const TScreenModeSize& s = ScreenModes[mode < ScreenModes.size() ? mode : 0];
    return graphics::TScreenSize{s.width, s.height};
  };
}

void DoneWindowLinks() {
  graphics::WindowInterfaceHooks = {};
  Desktop.reset();
}

}  // namespace toolkit
