// The per-frame work after each frame: which forms tick, and the freeing of
// hidden auto-free controls.
#include <gtest/gtest.h>

#include "foundation/archive/data_chain.h"
#include "graphics/graphics_hooks.h"
#include "toolkit/floating_hints.h"
#include "toolkit/tests/toolkit_fixture.h"

namespace toolkit::testing {
namespace {

// Counts Tick calls to show which forms the per-frame pass reaches. TickVisibleForms ticks the
// visible, enabled forms, with exceptions for the game screen and for NewMainMenu, and then frees
// hidden auto-free controls. Forms, hooks and the ini flag are shared state, so each step changes
// one condition and reads the running counts.
struct TickingForm : RecordingForm {
  using RecordingForm::RecordingForm;
  int ticks = 0;
  void Tick() override { ++ticks; }
};

using FormTicks = ToolkitTest;

TEST_F(FormTicks, VisibleEnabledFormsTickAndTheGameScreenTicksEvenBelowAnother) {
  auto game = MakeControl<TickingForm>(desktop_, 0, 0, 10, 10, u"GameScreen");
  auto menu = MakeControl<TickingForm>(desktop_, 0, 0, 10, 10, u"Menu");
  auto hidden = MakeControl<TickingForm>(desktop_, 0, 0, 10, 10, u"Hidden");
  game->Show();
  menu->Show();
  // Showing the menu disabled the form below it, which is why the game gets no tick in the first
  // pass.
  EXPECT_FALSE(game->Enabled);
  TickVisibleForms();
  EXPECT_EQ(game->ticks, 0) << "a disabled form is not ticked";
  EXPECT_EQ(menu->ticks, 1);
  EXPECT_EQ(hidden->ticks, 0);

  ToolkitHooks.game_screen = [&] { return game.get(); };
  TickVisibleForms();
  EXPECT_EQ(game->ticks, 1) << "the game screen ticks in any case";

  // The hook is removed so that only the flag can explain the game's second tick. The flag is
  // global and is reset before the checks.
  ToolkitHooks.game_screen = nullptr;
  foundation::DataChain.modIni.NewMainMenu = true;
  TickVisibleForms();
  foundation::DataChain.modIni.NewMainMenu = false;
  EXPECT_EQ(game->ticks, 2) << "with NewMainMenu every visible form ticks";
  EXPECT_EQ(hidden->ticks, 0);
}

TEST_F(FormTicks, HiddenAutoFreeControlsAreFreedOnlyWhereTheSearchReachesThem) {
  auto form = MakeControl<RecordingForm>(desktop_, 0, 0, 300, 300, u"form");
  form->Show();
  auto owner = MakeControl<Probe>(form.get(), 100, 100, 20, 20, u"owner");
  TDXHint* hint = ShowFloatingHint(owner.get(), u"hint");
  auto panel = MakeControl<Probe>(form.get(), 0, 0, 50, 50, u"panel");
  // Held by a raw pointer because the sweep frees it; an owning handle would free it again.
  auto* inside = NewControl<Probe>(panel.get(), 0, 0, 5, 5, u"inside");
  inside->AutoFree = true;
  inside->Hide();
  panel->Hide();
  hint->Hide();
  graphics::GraphicsHooks.main_frame = nullptr;
  TickVisibleForms();
  // The pointer is only compared, never followed, as the hint is already gone.
  EXPECT_EQ(std::count(form->Children.begin(), form->Children.end(), hint), 0) << "the hidden hint is freed";
  EXPECT_EQ(panel->Children.size(), 1u) << "an auto-free control inside a hidden panel stays";
  // Showing the panel leaves its child hidden, so the child still qualifies for the next sweep.
  panel->Show();
  TickVisibleForms();
  EXPECT_TRUE(panel->Children.empty()) << "once its panel shows, the search reaches it";
}

}  // namespace
}  // namespace toolkit::testing
