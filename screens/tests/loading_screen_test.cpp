// The loading screen's picture fallback and its phase line.
#include "engine/engine_modules.h"
#include "screens/loading_screen.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/text/language_texts.h"
#include "session/session_hooks.h"
#include "toolkit/plain_controls.h"
#include "toolkit/ui_colours.h"
#include "screens/screens_state.h"

namespace screens {
namespace {

// Checks two separate things. ChooseLoadingPicture is a plain function that asks a callback
// whether a file exists, so the cases hand it a set of paths in place of a disk. LoadingPhase
// takes just a number, finds its text in the global language table and writes it to the form held
// in ScreensState. The fixture therefore fills the table, loads the colours, builds the form and
// registers it before a test calls LoadingPhase.
TEST(LoadingPicture, TheMissionsPictureThenTheContinuationThenTheDefault) {
  const struct {
    int32_t width;
    std::string name;
    std::set<std::string> files;
    std::string picture;
  } cases[] = {
      {1024, "Am05", {"LoadImgs\\1024\\Am05.tga", "LoadImgs\\1024\\Am01_cont.tga"}, "LoadImgs\\1024\\Am05.tga"},
      {1024, "Am05", {"LoadImgs\\1024\\Am01_cont.tga"}, "LoadImgs\\1024\\Am01_cont.tga"},
      {1024, "Am05", {}, "Loading.tga"},
      {800, "Am05", {}, "LoadImgs\\800\\Am01.tga"},
      {640, "", {"LoadImgs\\640\\Am01_cont.tga"}, "LoadImgs\\640\\Am01_cont.tga"},
      {800, "", {"LoadImgs\\1024\\Am01_cont.tga"}, "LoadImgs\\800\\Am01.tga"},  // another width's folder is not used
      {1024, "multiplayer\\Hills", {"LoadImgs\\1024\\multiplayer\\Hills.tga"}, "LoadImgs\\1024\\multiplayer\\Hills.tga"},
      // A name that would leave the pictures' folder is not looked up.
      {1024, "..\\..\\Secret", {"LoadImgs\\1024\\..\\..\\Secret.tga", "LoadImgs\\1024\\Am01_cont.tga"},
       "LoadImgs\\1024\\Am01_cont.tga"},
      {1024, "multiplayer\\..\\..\\Secret", {"LoadImgs\\1024\\multiplayer\\..\\..\\Secret.tga"}, "Loading.tga"},
      {800, "Maps/Hills", {"LoadImgs\\800\\Maps/Hills.tga"}, "LoadImgs\\800\\Am01.tga"},
      {800, "C:Hills", {"LoadImgs\\800\\C:Hills.tga"}, "LoadImgs\\800\\Am01.tga"},
  };
  for (const auto& c : cases) {
    // The path must match character for character, separators included. The last resort is
    // returned without being in the set: width 800 with no files still gives
    // LoadImgs\800\Am01.tga.
    const auto exists = [&](const std::string& name) { return c.files.count(name) > 0; };
    EXPECT_EQ(ChooseLoadingPicture(c.width, c.name, exists), c.picture) << c.width << " " << c.name;
  }
}

class LoadingPhases : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::LanguageTexts.langTable.items = {{420, u"Loading the map"}, {421, u"Loading the units"}};
    foundation::LanguageTexts.langTable.count = 2;
    // The labels' named styles.
    std::vector<toolkit::TNamedColour> named;
    for (const char* name : {"Label text", "Label text hi-light", "Label text outline", "Loading Label text",
                             "Loading Label text hi-light", "Loading Label text outline"})
      named.push_back({name, {}});
    toolkit::LoadUIColorsFromText(toolkit::WriteUIColors({}, named), "UIColors.txt");
    form_ = toolkit::NewControl<TLoadingForm>(nullptr, 0, 0, 1024, 768, u"LoadingForm");
    ScreensState.LoadingScreen.Form = form_;
  }
  void TearDown() override {
    // The global pointer is cleared before the form is freed, so it never points at a freed form.
    ScreensState.LoadingScreen.Form = nullptr;
    form_->Free();
    // SetUp filled these two global parts; resetting them keeps its texts and colours out of later
    // tests.
    engine::ResetEngineParts({"language texts", "interface colours"});
  }
  TLoadingForm* form_ = nullptr;
};

TEST_F(LoadingPhases, EachStageShowsItsTextAndZeroAnEmptyLine) {
  EXPECT_EQ(form_->PhaseLabel->Top, 768 - 50);
  LoadingPhase(420);
  EXPECT_EQ(form_->PhaseLabel->Caption, u"Loading the map");
  LoadingPhase(421);
  EXPECT_EQ(form_->PhaseLabel->Caption, u"Loading the units");
  // The table holds no entry 0, yet the caption must become empty and not keep the text of stage
  // 421.
  LoadingPhase(0);
  EXPECT_EQ(form_->PhaseLabel->Caption, u"");
}

}  // namespace
}  // namespace screens
