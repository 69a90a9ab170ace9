// A desktop of 1024 x 768 for the toolkit's tests, without a window: the demo
// skin's colours (and, on request, its templates and looks) are loaded, the
// clock and the keyboard state are driven by hand, and a control is invalidated
// for one paint (a windowed display).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/errors.h"
#include "foundation/text/dx_font.h"
#include "foundation/text/qm_font_file.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "platform/clock.h"
#include "platform/host_window.h"
#include "platform/window_messages.h"
#include "session/local/game_pause.h"
#include "toolkit/desktop.h"
#include "toolkit/event_routing.h"
#include "toolkit/frame_parts.h"
#include "toolkit/interface_parameters.h"
#include "toolkit/interface_templates.h"
#include "toolkit/keyboard_state.h"
#include "toolkit/message_loop.h"
#include "toolkit/screen_modes.h"
#include "toolkit/toolkit_hooks.h"
#include "toolkit/ui_colours.h"
#include "tools/demo_skin.h"
#include "engine/engine_modules.h"

namespace toolkit::testing {

// The Shift, Alt and Ctrl keys held as the toolkit reads them.
inline void HoldKeys(uint8_t shift) {
  platform::SetKeyDown(platform::vk::Shift, (shift & shift_flag::Shift) != 0);
  platform::SetKeyDown(platform::vk::Menu, (shift & shift_flag::Alt) != 0);
  platform::SetKeyDown(platform::vk::Control, (shift & shift_flag::Ctrl) != 0);
}

// A bitmap font for measuring: every printable ASCII glyph is 6 pixels wide (7
// with the extra spacing), and the line height is 13.
inline void InstallMeasuringFont() {
  foundation::QMFontData f;
  f.value2 = 13;
  for (char16_t c = 32; c < 127; ++c) {
    foundation::QMFontGlyph g;
    g.code = g.check = c;
    g.width = 6;
    g.height = 10;
    g.bitmap.assign(60, 255);
    f.glyphs.push_back(std::move(g));
  }
  const std::vector<uint8_t> bytes = foundation::WriteQMFont(f);
  graphics::DisplayState.UIFontList.clear();
  graphics::DisplayState.UIFontList.push_back(
      {"tahoma_bold_10", std::make_unique<foundation::TDXFont>("fonts\\test", bytes)});
}

// Loads the demo skin's definitions for the American nation (colours always).
inline void LoadDemoSkin(bool templates) {
  const TInterfaceSkin skin = demo::DemoSkin();
  LoadUIColorsFromText(WriteUIColors(skin.numbered, skin.named), "UIColors.txt");
  if (!templates) return;
  LoadUIParametersFromText(WriteUIParameters(skin.parameters), "ui.txt");
  const TNationSkin& amer = skin.nations[0];
  LoadUISizesFromText(WriteUISizes(amer.sizes), "sizes.txt");
  LoadUIDlgTemplatesFromText(ToolkitState.UITemplates, WriteUIDlgTemplates(amer.templates), "UIDlgAmer.txt");
  LoadUIComponentsFromText(WriteUIComponents(amer.looks), "UICompAmer.txt");
}

class ToolkitTest : public ::testing::Test {
 protected:
  virtual bool WantTemplates() const { return false; }
  virtual bool WantFont() const { return false; }

  void SetUp() override {
    graphics::DisplayState.DisplaySettings.windowed = true;
    graphics::DisplayState.VirtualScreenWidth = 1024;
    graphics::DisplayState.VirtualScreenHeight = 768;
    graphics::DisplayState.UIType = 1;
    // The toolkit's clock is the platform's tick, driven by hand.
    platform::StartManualClock(1000);
    HoldKeys(0);
    if (WantFont()) InstallMeasuringFont();
    LoadDemoSkin(WantTemplates());
    desktop_ = NewControl<TDXDesktop>(nullptr, 0, 0, 1024, 768, u"Desktop");
    desktop_->Show();
    Paint();
  }

  void TearDown() override {
    FreeAllFrameParts();
    delete desktop_;
    engine::ResetEngineModules();
    ToolkitHooks = {};
    HoldKeys(0);
    platform::StopManualClock();
    graphics::ResetGameWindow();
    graphics::DisplayState.UIFontList.clear();
    graphics::DisplayState.UIType = 1;
  }

  // One paint pass over the tree.
  void Paint() { desktop_->RenderDirtyTree(); }

  bool Mouse(uint32_t message, int32_t x, int32_t y, uintptr_t buttons = 0) {
    return RouteWindowMessage(desktop_, message, buttons, platform::MakePointParam(x, y));
  }
  // A press and a release at one place.
  void Click(int32_t x, int32_t y) {
    Mouse(platform::wm::MouseMove, x, y);
    Mouse(platform::wm::LButtonDown, x, y, platform::mk::LButton);
    Mouse(platform::wm::LButtonUp, x, y);
  }
  bool Key(int32_t key, uint32_t message = platform::wm::KeyDown) {
    return RouteWindowMessage(desktop_, message, static_cast<uintptr_t>(key), 0);
  }
  void Type(std::u16string_view text) {
    for (char16_t c : text) Key(c, platform::wm::Char);
  }

  TDXDesktop* desktop_ = nullptr;
};

class RecordingForm;

// A shown form on the desktop, the parent of a test's controls.
class FormTest : public ToolkitTest {
 protected:
  virtual TUIRect FormRect() const { return {0, 0, 1024, 768}; }
  void SetUp() override;
  void TearDown() override;
  OwnedControl<RecordingForm> form_;
};

// A form that records its keys and commands.
class RecordingForm : public TDXForm {
 public:
  using TDXForm::TDXForm;
  std::vector<int32_t> keys, commands;
  int shows = 0, hides = 0, creates = 0;
  bool handleKeys = false;
  void FormCreate() override { ++creates; }
  void FormShow() override { ++shows; }
  void FormHide() override { ++hides; }
  void KeyDown(uint16_t key, uint8_t) override {
    keys.push_back(key);
    if (handleKeys) ToolkitState.KeyHandled = true;
  }
  void Command(int32_t id) override { commands.push_back(id); }
};

// A control that counts its paints and records its mouse events.
class Probe : public TDXControl {
 public:
  using TDXControl::TDXControl;
  int paints = 0;
  int throwsLeft = 0;
  std::vector<TDXEvent> events;
  bool take = true;
  void Paint() override {
    ++paints;
    if (throwsLeft > 0) {
      --throwsLeft;
      throw foundation::EQuelError("paint failed");
    }
  }
  bool HandleEvent(TDXEvent& e) override {
    events.push_back(e);
    return take;
  }
};

inline void FormTest::SetUp() {
  ToolkitTest::SetUp();
  const TUIRect r = FormRect();
  form_ = MakeControl<RecordingForm>(desktop_, r.Left, r.Top, r.Width, r.Height, u"form");
  form_->Show();
}

inline void FormTest::TearDown() {
  form_.reset();
  ToolkitTest::TearDown();
}

}  // namespace toolkit::testing
