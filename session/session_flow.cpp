#include "session/session_flow.h"

#include "DUZA/builtin_state.h"
#include "DUZA/script_values.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "session/session_hooks.h"

namespace session {

TSessionFlowState SessionFlow;

std::u16string lost_mission_message(const std::string& ident) {
  const std::vector<std::u16string>& lines = SessionFlow.mission_texts;
  const std::u16string marker = u"| " + foundation::AnsiToWide(ident);
  std::u16string message;
  size_t found = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == marker) {
      found = i;
      break;
    }
  }
  if (found == lines.size()) {
    if (!lines.empty()) message = lines.front();
  } else if (found + 1 < lines.size()) {
    message = lines[found + 1];
  }
  if (!message.empty() && message.back() != u'.') message += u'.';
  return message + u" " + foundation::GetText(kLostMessageText);
}

int32_t CheckMissionEnd() {
  const duza::TDuzaVar& result = duza::DuzaBuiltinState.mission_result;
  if (result.tag != duza::kVarList || result.Count() == 0) return 0;
  const auto items = result.Items();
  const int32_t code = duza::var_to_int(items[0]);
  if (code == -1) {
    const std::string ident = items.size() > 1 ? duza::var_to_text(items[1]) : std::string();
    const bool quick = SessionFlow.quick_restart_available;
    std::vector<std::u16string> buttons{foundation::GetText(kTryAgainText)};
    if (quick) buttons.push_back(foundation::GetText(kQuickRestartText));
    buttons.push_back(foundation::GetText(kRestartText));
    buttons.push_back(foundation::GetText(kLeaveText));
    const int32_t button =
        SessionScreenHooks.query_dialog ? SessionScreenHooks.query_dialog(lost_mission_message(ident), buttons) : 0;
    int32_t chosen = -(button + 1);
    // Without the quick restart the later buttons keep their numbers.
    if (!quick && chosen < -1) --chosen;
    return chosen;
  }
  if (code != 1) return code;
  if (!SessionScreenHooks.show_debriefing) return 1;
  const int32_t debriefing = SessionScreenHooks.show_debriefing();
  if (SessionFlow.editor) return 1;
  if (debriefing == kDebriefingLeave) return -4;
  if (debriefing == kDebriefingNext || debriefing == kDebriefingNextChosen) return 4;
  return 1;
}

void ResetSessionFlow() {
  const bool editor = SessionFlow.editor;
  SessionFlow = {};
  SessionFlow.editor = editor;
}

}  // namespace session
