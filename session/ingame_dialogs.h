// The in-game dialogs' logic: the query dialog and the mission objectives
// dialog, as the session and the scripts ask for them.
//
// This unit decides everything but the drawing: the standard answer lists, the
// buttons of a query (names, command numbers, hot keys), what a key does, what
// the modal result means, and how each objectives line looks. The toolkit
// forms that show them belong to the game screens, which set the two show
// hooks of SessionHooks.screens; without them no dialog is shown (a query gives
// its first answer, the objectives close with "continue").
//
// A query's modal result is the chosen button's command number (answer + 1),
// or -1 for Esc, so the query gives the 0-based answer or -2 for Esc. Esc is
// allowed whenever the query has a single answer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace session {

// Query answers at most, and the standard answer lists 1..5.
constexpr int32_t kMaxQueryAnswers = 22;
constexpr int32_t kStandardAnswerLists = 5;
// The standard lists the shell's questions and messages take: Yes/No, OK.
constexpr int32_t kYesNoAnswers = 1;
constexpr int32_t kOkAnswer = 2;
// The objectives' two buttons, by their language texts and command numbers.
constexpr int32_t kObjectivesContinue = 632;
constexpr int32_t kObjectivesEndMission = 631;
// Script event of the objectives' "endmission" button.
constexpr int32_t kEventEndTheMissionRaised = 21;
// A query closed with Esc.
constexpr int32_t kQueryEscaped = -2;

// One button of a dialog: its toolkit name, command number and hot key.
struct TDialogButton {
  std::u16string name;
  std::u16string caption;
  int32_t command = 0;
  char16_t hotkey = 0;
};

// A query as the form shows it.
struct TQueryRequest {
  std::u16string text;
  std::vector<TDialogButton> buttons;
  bool esc_allowed = false;
};

// One objectives line: the UI colour entry that gives its colour and font
// (empty: the label's own), its text style and its text.
struct TObjectiveLine {
  std::string colour_entry;
  int32_t text_style = 4;
  std::u16string text;
};

// The objectives as the form shows them.
struct TObjectivesRequest {
  std::vector<TObjectiveLine> lines;
  bool with_list = false;
  bool end_mission_allowed = false;  // the "endmission" button is placed
  std::vector<TDialogButton> buttons;  // continue, endmission
};

// The in-game dialogs' owner record: the standard answer lists.
struct TInGameDialogsState {
  std::array<std::vector<std::u16string>, kStandardAnswerLists + 1> answers;  // 1..5
};
extern TInGameDialogsState InGameDialogs;

// Builds the standard answer lists from the language texts (start-up).
void init_dialog_buttons();
// Standard answer list 1..5 (empty outside).
const std::vector<std::u16string>& standard_answers(int32_t list);

// The button of caption with command number command: name prefix + "|" +
// caption + "$" + index, hot key the caption's first character in upper case.
TDialogButton dialog_button(std::u16string_view prefix, std::u16string_view caption, int32_t index, int32_t command);
// The query's form content; answers beyond 22 are left out.
TQueryRequest query_request(std::u16string_view text, const std::vector<std::u16string>& answers, bool esc_allowed);
// The modal result a key gives the open query (0: the key does nothing):
// Enter and Space give the single answer, Esc -1 when allowed.
int32_t query_key_result(const TQueryRequest& query, int32_t key);
// Shows a query; the 0-based answer, -2 for Esc, 0 without answers. Without
// the form's hook the session's plain query hook asks (its -1 counts as Esc),
// and without either the first answer is taken.
int32_t query_dialog(std::u16string_view text, const std::vector<std::u16string>& answers, bool esc_allowed);

// One objectives line read (first character N, O, T or X chooses the look).
TObjectiveLine objective_line(std::u16string_view line);
TObjectivesRequest objectives_request(const std::vector<std::u16string>& lines, bool with_list);
// Shows the objectives; "endmission" raises script event 21.
void mission_objectives_dialog(const std::vector<std::u16string>& lines, bool with_list);

void ResetInGameDialogs();

}  // namespace session
