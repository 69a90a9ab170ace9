// The in-game dialogs against a fake toolkit: a form that answers a query by
// pressing a key or a button, and an objectives form that closes with a command.
#include "session/ingame_dialogs.h"

#include <gtest/gtest.h>

#include <optional>

#include "DUZA/builtin_state.h"
#include "engine/engine_modules.h"
#include "foundation/text/language_texts.h"
#include "foundation/text/texts_bin_writer.h"
#include "platform/window_messages.h"
#include "session/session_hooks.h"

namespace session {
namespace {

// The fake form: what it was asked to show, and what closes it.
struct FakeForm {
  // Stays empty until the show_query hook runs, so a test can tell a query that was shown from one
  // that was never opened.
  std::optional<TQueryRequest> query;
  std::optional<TObjectivesRequest> objectives;
  // Wins over button when not 0: the hook then returns what query_key_result makes of the key.
  int32_t key = 0;     // a key pressed on the open query (0: none)
  int32_t button = 0;  // else the button clicked (0-based)
  int32_t command = 0; // the objectives form's closing command
};

// Language texts go in, the dialog code builds its requests from them, and the two screen hooks
// keep each request in form and answer at once, so no window opens.
class InGameDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineModules();
    // Every entry up to 699 exists as "-", so a lookup of the wrong number shows up as a dash in a
    // failed comparison.
    std::vector<std::u16string> texts(700, u"-");
    texts[482] = u"yes";
    texts[483] = u"no";
    texts[484] = u"ok";
    texts[485] = u"cancel";
    texts[486] = u"abort";
    texts[630] = u"end mission";
    texts[631] = u"continue";
    foundation::SetTextsBin(foundation::BuildTextsBin(foundation::kIdentListVersion, texts));
    init_dialog_buttons();
    SessionHooks.screens.show_query = [this](const TQueryRequest& q) {
      form.query = q;
      if (form.key != 0) return query_key_result(q, form.key);
      // Returns the button's command, which counts from 1, while query_dialog hands back the
      // answer's index from 0: button 2 has command 3 and the dialog returns 2. The at() throws if
      // a test names a button that is not there.
      return q.buttons.at(static_cast<size_t>(form.button)).command;
    };
    SessionHooks.screens.show_objectives = [this](const TObjectivesRequest& r) {
      form.objectives = r;
      return form.command;
    };
  }
  void TearDown() override {
    // The hooks captured this fixture by pointer, so they must be gone before it is destroyed.
    SessionHooks.screens = {};
    engine::ResetEngineParts({"language texts"});
    engine::ResetEngineModules();
  }
  FakeForm form;
};

TEST_F(InGameDialogsTest, StandardAnswerListsComeFromTheLanguageTexts) {
  EXPECT_EQ(standard_answers(1), (std::vector<std::u16string>{u"yes", u"no"}));
  EXPECT_EQ(standard_answers(3), (std::vector<std::u16string>{u"ok", u"abort"}));
  EXPECT_EQ(standard_answers(5), (std::vector<std::u16string>{u"ok", u"cancel"}));
  // A list number without answers gives an empty list, not an error.
  EXPECT_TRUE(standard_answers(6).empty());
}

TEST_F(InGameDialogsTest, ASingleAnswerClosesWithEnterSpaceOrEsc) {
  struct Case {
    int32_t key;
    int32_t result;
  };
  for (const Case& c : {Case{platform::vk::Return, 0}, Case{platform::vk::Space, 0}, Case{platform::vk::Escape, -2}}) {
    form.key = c.key;
    // The caller passes false for Esc, yet Esc must still close the form with -2; Enter and Space
    // pick the only answer, index 0.
    EXPECT_EQ(query_dialog(u"Go on?", standard_answers(2), false), c.result) << c.key;
    ASSERT_TRUE(form.query.has_value());
    EXPECT_TRUE(form.query->esc_allowed) << "one answer always allows Esc";
  }
}

TEST_F(InGameDialogsTest, SeveralAnswersIgnoreEnterAndSpaceAndNameTheirButtons) {
  const std::vector<std::u16string> answers{u"north", u"east", u"south"};
  for (const int32_t key : {platform::vk::Return, platform::vk::Space, platform::vk::Escape}) {
    form.query.reset();
    // No key is set yet, so the fake clicks button 0; the call serves only to capture the request
    // that the key check below reads.
    query_dialog(u"Where?", answers, false);
    // 0 means the key chose nothing, as button commands start at 1. Esc is ignored too, because
    // the query was opened with false.
    EXPECT_EQ(query_key_result(*form.query, key), 0) << key;
  }
  form.key = 0;
  for (int32_t button = 0; button < 3; ++button) {
    form.button = button;
    EXPECT_EQ(query_dialog(u"Where?", answers, true), button);
  }
  form.key = platform::vk::Escape;
  EXPECT_EQ(query_dialog(u"Where?", answers, true), kQueryEscaped);
  // Taken from the request of the Esc query just above. The name ends in the index from 0, the
  // command is one higher, and the hotkey is the answer's first letter in upper case.
  const TDialogButton& south = form.query->buttons[2];
  EXPECT_EQ(south.name, u"Query:|south$2");
  EXPECT_EQ(south.command, 3);
  EXPECT_EQ(south.hotkey, u'S');
  // No answers: nothing is shown.
  form.query.reset();
  // The fake still has Esc set, so a 0 here cannot be its answer.
  EXPECT_EQ(query_dialog(u"Nothing", {}, true), 0);
  EXPECT_FALSE(form.query.has_value());
  // At most 22 answers reach the form.
  query_dialog(u"Many", std::vector<std::u16string>(30, u"x"), false);
  EXPECT_EQ(form.query->buttons.size(), static_cast<size_t>(kMaxQueryAnswers));
}

// The first character is cut off even when it selects no colour entry, as "-plain" shows, and an
// empty line gives empty text. The X style 260 is the usual 4 plus 256.
TEST_F(InGameDialogsTest, ObjectiveLinesChooseTheirLookByTheFirstCharacter) {
  const struct {
    std::u16string line;
    std::string entry;
    int32_t style;
    std::u16string text;
  } cases[] = {
      {u"NFind the base", "Mis. obj. new text", 4, u"Find the base"},
      {u"OHold the bridge", "Mis. obj. old text", 4, u"Hold the bridge"},
      {u"TObjectives", "Mis. obj. caption text", 4, u"Objectives"},
      {u"XLost cause", "Mis. obj. outstriked text", 260, u"Lost cause"},
      {u"-plain", "", 4, u"plain"},
      {u"", "", 4, u""},
  };
  for (const auto& c : cases) {
    const TObjectiveLine l = objective_line(c.line);
    EXPECT_EQ(l.colour_entry, c.entry);
    EXPECT_EQ(l.text_style, c.style);
    EXPECT_EQ(l.text, c.text);
  }
  // 2501 characters go in; the marker is removed and the text is cut to 2000.
  EXPECT_EQ(objective_line(u"N" + std::u16string(2500, u'a')).text.size(), 2000u);
}

TEST_F(InGameDialogsTest, TheObjectivesFormGetsItsButtonsAndTheEndMissionSwitch) {
  duza::DuzaBuiltinState.end_the_mission_allowed = true;
  form.command = kObjectivesContinue;
  mission_objectives_dialog({u"NGo"}, true);
  ASSERT_TRUE(form.objectives.has_value());
  EXPECT_TRUE(form.objectives->end_mission_allowed);
  EXPECT_TRUE(form.objectives->with_list);
  EXPECT_EQ(form.objectives->buttons[0].name, u"Mission objectives:|continue$0");
  EXPECT_EQ(form.objectives->buttons[1].command, kObjectivesEndMission);
  EXPECT_EQ(form.objectives->buttons[1].hotkey, u'E');
  // The switch is read anew at each call, so the second request, which overwrites the first in
  // form, must carry the new value.
  duza::DuzaBuiltinState.end_the_mission_allowed = false;
  mission_objectives_dialog({}, false);
  EXPECT_FALSE(form.objectives->end_mission_allowed);
}

}  // namespace
}  // namespace session
