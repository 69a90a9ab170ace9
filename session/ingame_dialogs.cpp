/*
 * Turns questions and mission objectives into form descriptions, hands them to the hooks in
 * SessionHooks.screens, and translates the result into an answer or a script event. Captions pass
 * through dialog_button into a request, and each button carries the command number its form
 * reports back. The standard answer lists are the only state kept here. They stay empty until
 * init_dialog_buttons copies the language texts in, so that call must come before the first use of
 * a standard list.
 */
#include "session/ingame_dialogs.h"

#include "DUZA/builtin_state.h"
#include "DUZA/script_threads.h"
#include "foundation/text/language_texts.h"
#include "platform/window_messages.h"
#include "session/session_hooks.h"

namespace session {

TInGameDialogsState InGameDialogs;

namespace {

// The language texts of the standard answer lists 1..5.
const std::array<std::vector<int32_t>, kStandardAnswerLists + 1> kAnswerTexts{
    {{}, {483, 484}, {485}, {485, 487}, {486}, {485, 486}}};
// The longest objectives line shown, in characters after its look character.
constexpr size_t kMaxObjectiveText = 2000;
constexpr int32_t kPlainTextStyle = 4;
constexpr int32_t kStruckOutTextStyle = 260;

// Changes a to z only; any other first letter becomes the hot key in the case the caption has.
char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

std::u16string number_text(int32_t n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

}  // namespace

void init_dialog_buttons() {
  for (int32_t list = 1; list <= kStandardAnswerLists; ++list) {
    std::vector<std::u16string>& answers = InGameDialogs.answers[static_cast<size_t>(list)];
    // Emptied first, so that a second run replaces the answers instead of doubling them.
    answers.clear();
    for (const int32_t text : kAnswerTexts[static_cast<size_t>(list)]) answers.push_back(foundation::GetText(text));
  }
}

const std::vector<std::u16string>& standard_answers(int32_t list) {
  // Static because a reference is returned; a local vector would be gone before the caller read
  // it.
  static constexpr std::vector<std::u16string> none;
  if (list < 1 || list > kStandardAnswerLists) return none;
  return InGameDialogs.answers[static_cast<size_t>(list)];
}

TDialogButton dialog_button(std::u16string_view prefix, std::u16string_view caption, int32_t index, int32_t command) {
  TDialogButton b;
  // Prefix "Query:", caption "Yes" and index 0 give "Query:|Yes$0"; the index keeps buttons with
  // equal captions apart.
  b.name = std::u16string(prefix) + u"|" + std::u16string(caption) + u"$" + number_text(index);
  b.caption = std::u16string(caption);
  b.command = command;
  b.hotkey = caption.empty() ? 0 : upper(caption[0]);
  return b;
}

// Commands start at 1, which leaves 0 free for a key that does nothing and -1 for Esc.
TQueryRequest query_request(std::u16string_view text, const std::vector<std::u16string>& answers, bool esc_allowed) {
  TQueryRequest q;
  q.text = std::u16string(text);
  const size_t count = std::min(answers.size(), static_cast<size_t>(kMaxQueryAnswers));
  for (size_t i = 0; i < count; ++i)
    q.buttons.push_back(dialog_button(u"Query:", answers[i], static_cast<int32_t>(i), static_cast<int32_t>(i) + 1));
  q.esc_allowed = count == 1 || esc_allowed;
  return q;
}

int32_t query_key_result(const TQueryRequest& query, int32_t key) {
  // With two or more buttons Enter and Space give 0, so neither can pick an answer by accident.
  if ((key == platform::vk::Return || key == platform::vk::Space) && query.buttons.size() == 1) return 1;
  if (key == platform::vk::Escape && query.esc_allowed) return -1;
  return 0;
}

int32_t query_dialog(std::u16string_view text, const std::vector<std::u16string>& answers, bool esc_allowed) {
  if (answers.empty()) return 0;
  const TQueryRequest query = query_request(text, answers, esc_allowed);
  // Command 3 becomes answer 2, and Esc's -1 becomes -2, which is kQueryEscaped.
  if (SessionHooks.screens.show_query) return SessionHooks.screens.show_query(query) - 1;
  if (!SessionHooks.screens.query_dialog) return 0;
  // Cut to the same length as the buttons, so both hooks offer the same answers under the same
  // indices.
  std::vector<std::u16string> shown(answers.begin(), answers.begin() + static_cast<std::ptrdiff_t>(query.buttons.size()));
  const int32_t chosen = SessionHooks.screens.query_dialog(query.text, shown);
  return chosen < 0 ? kQueryEscaped : chosen;
}

TObjectiveLine objective_line(std::u16string_view line) {
  TObjectiveLine l;
  if (line.empty()) return l;
  switch (line[0]) {
    case u'N': l.colour_entry = "Mis. obj. new text"; break;
    case u'O': l.colour_entry = "Mis. obj. old text"; break;
    case u'T': l.colour_entry = "Mis. obj. caption text"; break;
    case u'X':
      l.colour_entry = "Mis. obj. outstriked text";
      l.text_style = kStruckOutTextStyle;
      break;
    default: break;
  }
  if (l.text_style != kStruckOutTextStyle) l.text_style = kPlainTextStyle;
  // The look character is dropped even when it is unknown: "NFind the base" shows "Find the base".
  // A line of one character gives an empty text.
  l.text = std::u16string(line.substr(1, kMaxObjectiveText));
  return l;
}

TObjectivesRequest objectives_request(const std::vector<std::u16string>& lines, bool with_list) {
  TObjectivesRequest r;
  for (const std::u16string& line : lines) r.lines.push_back(objective_line(line));
  r.with_list = with_list;
  r.end_mission_allowed = duza::DuzaBuiltinState.end_the_mission_allowed;
  // Both buttons are listed whatever end_mission_allowed says; the flag travels beside them for
  // the form to act on. Each text number doubles as the command number.
  r.buttons = {dialog_button(u"Mission objectives:", foundation::GetText(kObjectivesContinue), 0, kObjectivesContinue),
               dialog_button(u"Mission objectives:", foundation::GetText(kObjectivesEndMission), 1,
                             kObjectivesEndMission)};
  return r;
}

void mission_objectives_dialog(const std::vector<std::u16string>& lines, bool with_list) {
  if (!SessionHooks.screens.show_objectives) return;
  const int32_t command = SessionHooks.screens.show_objectives(objectives_request(lines, with_list));
  // Any other result, "continue" included, leaves the scripts without an event.
  if (command == kObjectivesEndMission) duza::RaiseDuzaEvent(kEventEndTheMissionRaised);
}

// This empties the standard lists too, so init_dialog_buttons must run again before they are used.
void ResetInGameDialogs() { InGameDialogs = {}; }

}  // namespace session
