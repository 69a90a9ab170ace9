/*
 * Saves and restores the scripts' mission objectives and their stopwatch, both held in
 * duza::DuzaBuiltinState. The writer puts out text, kind, key and state for each objective, and
 * the reader of the full form takes them back in that same order, so the two must change together.
 * Both list readers fill a local vector, move it into the state and then rebuild the dialog lines,
 * which are derived and not written.
 */
#include "session/objectives_section.h"
#include "session/synchronised/session_values.h"

#include <string>

#include "DUZA/builtin_state.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/definitions/game_ids.h"

namespace session {

namespace {

// More objectives than any mission text makes: a damaged count.
constexpr int32_t kMaxObjectives = 1000;
constexpr int32_t kLastObjectiveKind = 3;

int32_t objective_heading(int32_t kind) { return kind == 1 ? 625 : kind == 2 ? 627 : 626; }

// The dialog's lines from the objectives; new objectives become old.
void rebuild_objective_lines() {
  duza::TDuzaBuiltinState& state = duza::DuzaBuiltinState;
  state.objective_lines.clear();
  // Starting from kind 0 leaves leading objectives of kind 0 without a heading. The list is not
  // sorted here: kinds 1, 1, 2, 1 give three headings, one at each change.
  int32_t kind = 0;
  for (duza::TDuzaObjective& o : state.objectives) {
    if (o.kind != kind) {
      kind = o.kind;
      if (kind >= 1 && kind <= kLastObjectiveKind) {
        state.objective_lines.push_back(u"T" + foundation::GetText(objective_heading(kind)));
      }
    }
    state.objective_lines.push_back(std::u16string(1, static_cast<char16_t>(o.state)) + o.text);
    // Only the stored state changes; the line just made keeps its 'N' until the next rebuild.
    if (o.state == 'N') o.state = 'O';
  }
}

}  // namespace

void WriteObjectivesSection(savestream& s) {
  const auto& objectives = duza::DuzaBuiltinState.objectives;
  s.sl_write_keyword(kw::MISSION_OBJECTIVES_FULL);
  s.sl_write_int(static_cast<int32_t>(objectives.size()));
  s.sl_write_eoln();
  s.sl_indent();
  for (const duza::TDuzaObjective& o : objectives) {
    s.sl_write_string(foundation::WideToAnsi(o.text));
    s.sl_write_int(o.kind);
    s.sl_write_string(o.key);
    s.sl_write_string(std::string(1, o.state));
    s.sl_write_eoln();
  }
  s.sl_unindent();
  s.sl_write_eoln();
  s.sl_write_keyword(kw::SCRIPT_TIMER);
  s.sl_write_bool(duza::DuzaBuiltinState.timer_started);
  s.sl_write_int(duza::DuzaBuiltinState.timer_tick);
  s.sl_write_eoln();
  s.sl_write_eoln();
}

void ReadObjectivesFullSection(savestream& s) {
  const int32_t count = s.sl_read_int_in(0, kMaxObjectives, "Objective count");
  // The count was range-checked before it sizes the vector, and the live list is replaced only
  // once all entries are read.
  std::vector<duza::TDuzaObjective> objectives(static_cast<size_t>(count));
  for (duza::TDuzaObjective& o : objectives) {
    o.text = foundation::AnsiToWide(s.sl_read_token());
    o.kind = s.sl_read_int_in(0, kLastObjectiveKind, "Objective kind");
    o.key = s.sl_read_token();
    o.state = s.sl_read_char();
  }
  duza::DuzaBuiltinState.objectives = std::move(objectives);
  rebuild_objective_lines();
}

void ReadOlderObjectivesSection(savestream& s) {
  const int32_t count = s.sl_read_int_in(0, kMaxObjectives, "Objective count");
  std::vector<duza::TDuzaObjective> objectives(static_cast<size_t>(count));
  for (duza::TDuzaObjective& o : objectives) {
    o.text = foundation::AnsiToWide(s.sl_read_token());
    // Key and state keep the values a new TDuzaObjective starts with.
    o.kind = 0;
  }
  duza::DuzaBuiltinState.objectives = std::move(objectives);
  rebuild_objective_lines();
}

void ReadScriptTimerLine(savestream& s) {
  duza::DuzaBuiltinState.timer_started = s.sl_read_bool();
  duza::DuzaBuiltinState.timer_tick = s.sl_read_int_in(0, kMaxSessionTick, "Script timer tick");
}

}  // namespace session
