// A GL window with the demo skin's parameters, colours and fonts and a desktop
// of the window's size, for the tests that draw the game screen's panels.
#pragma once

#include <memory>

#include "engine/engine_modules.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "test_support/offscreen_gl.h"
#include "toolkit/desktop.h"
#include "toolkit/frame_parts.h"
#include "toolkit/interface_parameters.h"
#include "toolkit/ui_colours.h"

namespace screens::panel_tests {

class PanelWindow {
 public:
  // Opens the window; the skin's data must be in the data chain already.
  void Open(int32_t width, int32_t height, const char* caption) {
    saved565_ = graphics::GraphicsState.use565;
    graphics::GraphicsState.use565 = true;
    gl_ = std::make_unique<test_support::OffscreenGl>(width, height, caption);
    if (!gl_->ok()) return;
    graphics::DisplayState.DisplaySettings.windowed = true;
    graphics::DisplayState.UIType = 1;
    toolkit::LoadUIParameters();
    toolkit::LoadUIColors();
    graphics::CreateUIFonts();
    desktop = toolkit::NewControl<toolkit::TDXDesktop>(nullptr, 0, 0, width, height, u"Desktop");
    desktop->Show();
  }
  bool ok() const { return gl_ && gl_->ok(); }
  std::string error() const { return gl_ ? gl_->error() : "not opened"; }
  // Everything Open made, freed; the controls on the desktop must be gone.
  void Close() {
    toolkit::FreeAllFrameParts();
    delete desktop;
    desktop = nullptr;
    engine::ResetEngineParts({"desktop"});
    toolkit::ResetToolkitState();
    engine::ResetEngineParts({"interface parameters", "interface colours"});
    graphics::DisplayState.UIFontList.clear();
    for (auto& font : graphics::DisplayState.UIFonts) font.reset();
    gl_.reset();
    graphics::ResetGameWindow();
    graphics::GraphicsState.use565 = saved565_;
  }
  void DrawFrame() {
    desktop->RenderDirtyTree();
    test_support::StartFrame();
    desktop->DrawTree();
  }

  toolkit::TDXDesktop* desktop = nullptr;

 private:
  std::unique_ptr<test_support::OffscreenGl> gl_;
  bool saved565_ = false;
};

}  // namespace screens::panel_tests
