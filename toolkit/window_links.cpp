/*
 * Connects the main window to the toolkit by filling the window's hooks with small functions that
 * act on the desktop or read toolkit settings. The window creates, resizes, draws and frees the
 * desktop through these hooks, while its ownership stays in the toolkit's state. The hooks look up
 * the desktop and the settings at each call, so later changes are seen without setting the hooks
 * again.
 */
#include "toolkit/window_links.h"

#include "foundation/hook_ledger.h"
#include "graphics/graphics_hooks.h"
#include "toolkit/dialog_frames.h"
#include "toolkit/event_routing.h"
#include "toolkit/screen_modes.h"
#include "toolkit/desktop.h"

namespace toolkit {

namespace {
// What toolkit::ToolkitState.Desktop names, in the toolkit's owner record.
std::unique_ptr<TDXDesktop>& g_desktop = ToolkitState.OwnedDesktop;
}  // namespace

void SetDesktop(std::unique_ptr<TDXDesktop> desktop) {
  // Emptying the owner first means the old desktop is destroyed while g_desktop is null; a plain
  // move assignment would store the new pointer before deleting the old one.
  g_desktop.reset();
  g_desktop = std::move(desktop);
}

void InitWindowLinks() {
  graphics::TWindowInterfaceHooks& h = graphics::GraphicsHooks.window_interface;
  foundation::SetHook(h.create_desktop, [](int32_t width, int32_t height) {
    SetDesktop(std::unique_ptr<TDXDesktop>(NewControl<TDXDesktop>(nullptr, 0, 0, width, height, u"Desktop")));
    // ToolkitState.Desktop is used unchecked from here, so it must be set by now; SetDesktop
    // itself fills only the owner.
    ToolkitState.Desktop->ReleaseSurfacesOnHide = true;
    ToolkitState.Desktop->Show();
  });
  foundation::SetHook(h.has_desktop, [] { return ToolkitState.Desktop != nullptr; });
  foundation::SetHook(h.free_desktop, [] { g_desktop.reset(); });
  foundation::SetHook(h.hide_desktop, [] {
    if (ToolkitState.Desktop) ToolkitState.Desktop->Hide();
  });
  foundation::SetHook(h.invalidate_desktop, [] {
    if (ToolkitState.Desktop) ToolkitState.Desktop->Invalidate();
  });
  foundation::SetHook(h.resize_desktop, [](int32_t width, int32_t height) {
    if (ToolkitState.Desktop) ToolkitState.Desktop->SetBounds(0, 0, width, height);
  });
  foundation::SetHook(h.render_dirty, [] {
    if (ToolkitState.Desktop) ToolkitState.Desktop->RenderDirtyTree();
  });
  foundation::SetHook(h.draw_tree, [] {
    if (ToolkitState.Desktop) ToolkitState.Desktop->DrawTree();
  });
  foundation::SetHook(h.route_message, [](uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // The pointer is passed on even when it is null, unlike in the hooks above that test it first.
    RouteWindowMessage(ToolkitState.Desktop, message, wParam, lParam);
  });
  foundation::SetHook(h.modal_loop_running, ActiveFormInModalLoop);
  foundation::SetHook(h.mouse_repeat_interval, [] { return ToolkitState.MouseRepeatInterval; });
  foundation::SetHook(h.load_dialog_frames, LoadDialogFrames);
  foundation::SetHook(h.screen_mode, [] { return ToolkitState.ScreenMode; });
  foundation::SetHook(h.screen_mode_size, [](uint8_t mode) {
    // A mode equal to or above the table's size falls back to entry 0.
    const TScreenModeSize& s = ToolkitState.ScreenModes[mode < ToolkitState.ScreenModes.size() ? mode : 0];
    return graphics::TScreenSize{s.width, s.height};
  });
}

// Does nothing if free_desktop has already emptied the owner.
void DoneWindowLinks() { g_desktop.reset(); }

}  // namespace toolkit
