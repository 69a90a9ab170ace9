#include "toolkit/window_links.h"

#include "graphics/opengl/window_hooks.h"
#include "toolkit/dialog_frames.h"
#include "toolkit/event_routing.h"
#include "toolkit/screen_modes.h"
#include "toolkit/desktop.h"

namespace toolkit {

namespace {
std::unique_ptr<TDXDesktop> g_desktop;  // what toolkit::ToolkitState.Desktop names
}  // namespace

void SetDesktop(std::unique_ptr<TDXDesktop> desktop) {
  g_desktop.reset();
  g_desktop = std::move(desktop);
}

void InitWindowLinks() {
  graphics::TWindowInterfaceHooks& h = graphics::WindowInterfaceHooks;
  h.createDesktop = [](int32_t width, int32_t height) {
    SetDesktop(std::unique_ptr<TDXDesktop>(NewControl<TDXDesktop>(nullptr, 0, 0, width, height, u"Desktop")));
    ToolkitState.Desktop->ReleaseSurfacesOnHide = true;
    ToolkitState.Desktop->Show();
  };
  h.hasDesktop = [] { return ToolkitState.Desktop != nullptr; };
  h.freeDesktop = [] { g_desktop.reset(); };
  h.hideDesktop = [] {
    if (ToolkitState.Desktop) ToolkitState.Desktop->Hide();
  };
  h.invalidateDesktop = [] {
    if (ToolkitState.Desktop) ToolkitState.Desktop->Invalidate();
  };
  h.resizeDesktop = [](int32_t width, int32_t height) {
    if (ToolkitState.Desktop) ToolkitState.Desktop->SetBounds(0, 0, width, height);
  };
  h.renderDirty = [] {
    if (ToolkitState.Desktop) ToolkitState.Desktop->RenderDirtyTree();
  };
  h.drawTree = [] {
    if (ToolkitState.Desktop) ToolkitState.Desktop->DrawTree();
  };
  h.routeMessage = [](uint32_t message, uintptr_t wParam, intptr_t lParam) {
    RouteWindowMessage(ToolkitState.Desktop, message, wParam, lParam);
  };
  h.modalLoopRunning = ActiveFormInModalLoop;
  h.mouseRepeatInterval = [] { return ToolkitState.MouseRepeatInterval; };
  h.loadDialogFrames = LoadDialogFrames;
  h.screenMode = [] { return ScreenMode; };
  h.screenModeSize = [](uint8_t mode) {
    const TScreenModeSize& s = ToolkitState.ScreenModes[mode < ToolkitState.ScreenModes.size() ? mode : 0];
    return graphics::TScreenSize{s.width, s.height};
  };
}

void DoneWindowLinks() {
  graphics::WindowInterfaceHooks = {};
  g_desktop.reset();
}

}  // namespace toolkit
