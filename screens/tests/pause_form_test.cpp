// The pause window: hidden at its creation, Space flips the pause and shows it
// exactly while the game is paused; other keys do nothing.
#include "engine/engine_modules.h"
#include "screens/pause_form.h"

#include <gtest/gtest.h>

#include "session/local/local_state.h"
#include "toolkit/plain_controls.h"
#include "toolkit/ui_colours.h"

namespace screens {
namespace {

TEST(PauseForm, SpaceFlipsThePauseAndShowsTheWindowWhilePaused) {
  std::vector<toolkit::TNamedColour> named;
  for (const char* name : {"Label text", "Label text hi-light", "Label text outline"}) named.push_back({name, {}});
  toolkit::LoadUIColorsFromText(toolkit::WriteUIColors({}, named), "UIColors.txt");
  session::LocalSession.pause_flag = false;
  TPauseForm* form = CreatePauseForm(nullptr);
  EXPECT_FALSE(form->Visible);
  EXPECT_EQ(form->Width, kPauseFormWidth);
  EXPECT_EQ(form->StatusLabel->Caption, u"Paused");
  EXPECT_EQ(form->StatusLabel->Width, kPauseFormWidth);
  form->KeyDown(13, 0);
  EXPECT_FALSE(session::LocalSession.pause_flag);
  form->KeyDown(32, 0);
  EXPECT_TRUE(session::LocalSession.pause_flag);
  EXPECT_TRUE(form->Visible);
  form->KeyDown(32, 0);
  EXPECT_FALSE(session::LocalSession.pause_flag);
  EXPECT_FALSE(form->Visible);
  form->Free();
  engine::ResetEngineParts({"interface colours"});
}

}  // namespace
}  // namespace screens
