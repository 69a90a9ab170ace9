// The dialogue built-ins: exclusive, dialogue and in-game modes, the camera,
// spoken lines, the player's queries, medals and the mission's end.
//
// Spoken lines, questions and medal texts are text blocks of the mission texts,
// named by a marker, a blank and an identifier compared without regard to case.
// Every mode switch writes a separator into the message log.
#include <algorithm>
#include <string>
#include <vector>

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_hooks.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/builtins/script_objects.h"
#include "DUZA/script_threads.h"
#include "foundation/game_tables.h"
#include "foundation/multi_def.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "map/model/hex_geometry.h"
#include "map/view/map_view.h"
#include "media/media_state.h"
#include "media/game_sounds.h"
#include "media/music_control.h"
#include "session/game_tick.h"
#include "session/ingame_dialogs.h"
#include "session/message_log.h"
#include "session/session_flow.h"
#include "session/session_hooks.h"
#include "session/synchronised/session_values.h"
#include "simulation/speaker_caption.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"

namespace duza {

// Implements the script calls that switch modes, move the view, speak lines, ask questions and
// close a mission. A handler reads its arguments from the call record and leaves any answer in
// c.result; RegisterDialogueBuiltins ties the handlers to their numbers. Text lookups go through
// FindBlock and then TextLine, so a missing block shows up as a null line. The dialogue and
// in-game modes share one stored_tick and one exclusive thread, and their Off calls rely on the
// tick saved by the matching On call. AddMedal gathers entries in DuzaBuiltinState until
// GiveMedals turns them into a result for the show_medals hook.
TBuiltinsHooks BuiltinsHooks;

namespace {

using simulation::PQMUnit;

// Message-log categories and styles of the entries these built-ins add.
constexpr int32_t kLogCategoryScript = 4, kLogCategoryUnit = 1;
constexpr int32_t kStyleQuestion = 8, kStyleAnswer = 9, kStyleChosen = 10;
// The medal texts of the fixed fourth slot: played through, played from a save.
constexpr int32_t kMedalNoSaveText = 490, kMedalFromSaveText = 489;
// The music mood of the medal screen.
constexpr int16_t kMedalMusicClass = 4;

void AddLog(std::u16string text, int32_t style, int32_t category) {
  session::MessageLog.entries.push_back(session::TDialogLog{std::move(text), style, category, 0, 0});
}
void AddSeparator() { AddLog(std::u16string(46, u'-'), 0, kLogCategoryScript); }

// The line after the header marker + " " + identifier; -1 when there is none.
int32_t FindBlock(char marker, const std::string& identifier) {
  // Scans from the top, so the first of several equal headers wins, and the whole line has to
  // match. With marker '$' and identifier "D5", a line "$ d5" at index 12 gives 13. A header on
  // the very last line gives an index one past the end, which is why callers pass the result
  // through TextLine before reading.
  const std::vector<std::u16string>& lines = session::SessionFlow.mission_texts;
  const std::string header = std::string(1, marker) + " " + identifier;
  for (size_t i = 0; i < lines.size(); ++i)
    if (foundation::SameText(foundation::WideToAnsi(lines[i]), header)) return static_cast<int32_t>(i) + 1;
  return -1;
}
// Turns an index from FindBlock into a line, or null for -1 and for anything past the end. The
// pointer refers into mission_texts itself and lasts only as long as that vector is not changed.
const std::u16string* TextLine(int32_t index) {
  const auto& lines = session::SessionFlow.mission_texts;
  return index >= 0 && index < static_cast<int32_t>(lines.size()) ? &lines[static_cast<size_t>(index)] : nullptr;
}
// Drops the marker and the blank that open a text line: "- Yes" becomes "Yes". A line of two
// characters or fewer becomes empty.
std::u16string WithoutFirstTwo(const std::u16string& s) { return s.size() > 2 ? s.substr(2) : std::u16string(); }

// --- Modes ---------------------------------------------------------------------------------

// The script tick continues from stored_tick whatever the simulation did meanwhile.
void ContinueScriptTickFromStored() {
  // The offset is the stored tick minus the current simulation tick: stored 1000 and current 1300
  // give -300. The subtraction is unsigned so that it wraps instead of overflowing a signed
  // integer.
  DuzaMachine.DuzaScriptTimeOffset = static_cast<int32_t>(static_cast<uint32_t>(DuzaBuiltinState.stored_tick) -
                                                          static_cast<uint32_t>(session::SessionValues.current_tick));
}

// Sets only the exclusive thread; unlike the two modes below it logs no separator and stores no
// tick.
void ExclusiveOn(TDuzaBuiltinCall& c) { DuzaMachine.DuzaExclusiveThread = &c.thread; }
void ExclusiveOff(TDuzaBuiltinCall&) {}

// Saves the script time before stop_action is raised, for DialogueOff to resume from. There is a
// single stored_tick, so entering another mode before leaving this one replaces the saved value.
void DialogueOn(TDuzaBuiltinCall& c) {
  AddSeparator();
  DuzaBuiltinState.stored_tick = DuzaScriptTime();
  DuzaBuiltinState.stop_action = true;
  DuzaMachine.DuzaExclusiveThread = &c.thread;
}
// Undoes DialogueOn. The exclusive thread is cleared whichever thread holds it, and the script
// time goes back to the tick saved on entry, so time spent in the dialogue does not count for
// scripts.
void DialogueOff(TDuzaBuiltinCall&) {
  AddSeparator();
  ContinueScriptTickFromStored();
  DuzaBuiltinState.stop_action = false;
  DuzaMachine.DuzaExclusiveThread = nullptr;
}
void InGameOn(TDuzaBuiltinCall& c) {
  TDuzaBuiltinState& s = DuzaBuiltinState;
  AddSeparator();
  s.stored_tick = DuzaScriptTime();
  s.ingame_video = true;
  DuzaMachine.DuzaExclusiveThread = &c.thread;
  // The interface is touched only under automatic hiding; otherwise interface_hidden keeps
  // whatever value it had. InGameOff tests the same flag, so the flag should not change between
  // the two calls if the interface is to come back.
  if (s.hide_interface_automaticaly) s.interface_hidden = true;
}
void InGameOff(TDuzaBuiltinCall&) {
  TDuzaBuiltinState& s = DuzaBuiltinState;
  AddSeparator();
  ContinueScriptTickFromStored();
  s.ingame_video = false;
  DuzaMachine.DuzaExclusiveThread = nullptr;
  if (s.hide_interface_automaticaly) s.interface_hidden = false;
}

// --- Camera --------------------------------------------------------------------------------

bool GlideTo(int32_t x, int32_t y) {
  // A target off the map is refused before anything is written, so a glide already set keeps its
  // target.
  if (simulation::hex_out_of_map(x, y)) return false;
  session::GameTickState.Clock.glide_x = x;
  session::GameTickState.Clock.glide_y = y;
  // Progress gathered towards an earlier target must not carry over to the new one.
  session::GameTickState.Clock.glide_accumulator = 0;
  return true;
}
bool JumpTo(int32_t x, int32_t y) {
  if (simulation::hex_out_of_map(x, y)) return false;
  foundation::TMapViewRecord& view = foundation::GameTables.MapView;
  const map::TPoint at = map::hex2pixel(x, y);
  // The view is stored by its top left corner, so half the scaled size is taken off: a hex at
  // pixel 1000 with a scaled width of 800 gives x = 600. NormalizeView has to follow, since the
  // subtraction can give a negative corner near the map's edge.
  view.x = at.x - view.scaledWidth / 2;
  view.y = at.y - view.scaledHeight / 2;
  map::NormalizeView();
  return true;
}
// The integer average hex of the listed objects standing on the map; false when
// there is none.
bool CentreOf(TDuzaBuiltinCall& c, int32_t& x, int32_t& y) {
  // Sums are 64-bit so that a long list cannot overflow them. An object listed twice counts twice,
  // and numbers that name no object are skipped. The division drops the fraction: x values 10 and
  // 13 give 11. When false is returned, x and y are left as they were.
  int64_t sx = 0, sy = 0, n = 0;
  for (const TDuzaVar& v : c.List(1).Items()) {
    const PQMUnit o = simulation::object_by_number(var_to_int(v));
    if (!o || !o->placed || ContainerOf(o)) continue;
    sx += o->x;
    sy += o->y;
    ++n;
  }
  if (n == 0) return false;
  x = static_cast<int32_t>(sx / n);
  y = static_cast<int32_t>(sy / n);
  return true;
}

void CenterOnXY(TDuzaBuiltinCall& c) { set_var_bool(c.result, GlideTo(c.Int(1), c.Int(2))); }
void CenterNowOnXY(TDuzaBuiltinCall& c) { set_var_bool(c.result, JumpTo(c.Int(1), c.Int(2))); }
void CenterOnUnits(TDuzaBuiltinCall& c) {
  int32_t x = 0, y = 0;
  // The && keeps the initial 0, 0 from being used as a target when no listed object counts. The
  // result is therefore false both for an empty centre and for a refused hex.
  set_var_bool(c.result, CentreOf(c, x, y) && GlideTo(x, y));
}
void CenterNowOnUnits(TDuzaBuiltinCall& c) {
  int32_t x = 0, y = 0;
  const bool centred = CentreOf(c, x, y) && JumpTo(x, y);
  // The glide target is reset only after the jump succeeded; a failed call leaves a glide that was
  // set before untouched.
  if (centred) session::GameTickState.Clock.glide_x = session::GameTickState.Clock.glide_y = -1;
  set_var_bool(c.result, centred);
}

// --- Speech --------------------------------------------------------------------------------

// The dialogue sound's name: campaign\NN\NN_<identifier without its first character>.
std::string DialogueSoundName(const std::string& identifier) {
  // The mission number is padded to two digits: campaign "camp", mission 7 and identifier "D12"
  // give camp\07\07_12. The check for an empty identifier is needed because substr(1) on an empty
  // string throws.
  const int32_t mission = foundation::GameTables.mission_number;
  const std::string nn = (mission < 10 ? "0" : "") + std::to_string(mission);
  return session::SessionFlow.campaign_name + "\\" + nn + "\\" + nn + "_" +
         (identifier.empty() ? std::string() : identifier.substr(1));
}

}  // namespace

// Speaks one line and returns the sound's handle, or -1 when there is nothing to wait for. A
// positive unit must be a person, a negative one plays the sound without a speaker or log entry,
// and 0 does nothing. Note that -1 is not always a failure: a negative unit and a skipped dialogue
// return it too.
int32_t DuzaSay(int32_t unit, const std::string& identifier, bool force, bool radio) {
  using namespace simulation;
  TQMHuman* person = nullptr;
  if (unit == 0) return -1;
  if (unit > 0) {
    person = person_part(object_by_number(unit));
    if (!person) return -1;
    // Without force, a person with health of 250 or less speaks only if wounded_still_able agrees.
    // The text block is looked up after this, so a refused speaker leaves no trace in the log.
    if (!force && person->health <= 250 && !wounded_still_able(person)) return -1;
  }
  const int32_t at = FindBlock('$', identifier);
  const std::u16string* line = TextLine(at);
  if (!line) return -1;
  const std::u16string text = WithoutFirstTwo(*line);
  int32_t handle = -1;
  // Skipping suppresses only the sound. The log entries below are still written, so the player can
  // read what was passed over, and the handle stays -1 so that no thread waits.
  if (!DuzaBuiltinState.dialogue_skipped) {
    const std::string sound = DialogueSoundName(identifier);
    if (radio) media::PlayRadioClick(sound);
    if (unit < 0) {
      media::PlayScriptSound(sound);
    } else {
      handle = media::PlayDialogue(person, sound, text, true);
      // The radio flag changes only when the line really started, so a line that fails to play
      // does not alter the caption of another.
      if (handle >= 0) simulation::SpeakerCaption.radio = radio;
    }
  }
  if (person) {
    AddLog(std::u16string(), 0, kLogCategoryScript);
    AddLog(foundation::AnsiToWide(person->name) + u": " + media::CleanCaption(text), 0, kLogCategoryUnit);
  }
  return handle;
}

namespace {

// Shared body of the speaking built-ins. The script gets true only for a line that has a handle,
// and only such a line can make a synchronous thread wait; otherwise the thread runs on at once.
void SayWith(TDuzaBuiltinCall& c, bool force, bool radio) {
  const int32_t handle = DuzaSay(c.Int(1), c.Text(2), force, radio);
  set_var_bool(c.result, handle >= 0);
  // A thread in synchronous mode waits for the line to end.
  if (handle >= 0 && c.thread.sync) {
    c.thread.waitKind = kWaitSkippableThenSound;
    c.thread.waitCounter = 5;
    c.thread.waitHandle = static_cast<uint32_t>(handle);
  }
}
void Say(TDuzaBuiltinCall& c) { SayWith(c, false, false); }
void ForceSay(TDuzaBuiltinCall& c) { SayWith(c, true, false); }
void SayRadio(TDuzaBuiltinCall& c) { SayWith(c, false, true); }
void SayEffect(TDuzaBuiltinCall& c) {
  // Unit -1 selects the path without a speaker, which never yields a handle, so the script result
  // is a constant false.
  DuzaSay(-1, c.Text(1), false, false);
  set_var_bool(c.result, false);
}

// --- Queries -------------------------------------------------------------------------------

// The question block of the identifier: the question and its numbered answers.
// False when the block is missing; a block that runs to the end of the texts or
// holds an empty answer is a script error naming the built-in.
bool ReadQuestion(const std::string& identifier, std::u16string& question,
                  std::vector<std::u16string>& answers) {
  // The index points at the question itself, the line after the header, and the answers start one
  // line later. The question is copied whole, while answers lose their first two characters. A
  // line starting with '?' closes the block, so an answer cannot begin with that character.
  const int32_t at = FindBlock('?', identifier);
  const std::u16string* q = TextLine(at);
  if (!q) return false;
  question = *q;
  for (int32_t i = at + 1;; ++i) {
    const std::u16string* a = TextLine(i);
    if (!a) throw foundation::EQuelError("question \"" + identifier + "\" has no closing line");
    if (!a->empty() && (*a)[0] == u'?') break;
    if (a->empty()) throw foundation::EQuelError("question \"" + identifier + "\" has an empty answer");
    answers.push_back(WithoutFirstTwo(*a));
  }
  return true;
}

// Shows the question with the answers (by number) and logs them; the number of
// the chosen answer, -1 when the dialog was left with Esc (a single button).
int32_t Ask(const std::u16string& question, const std::vector<std::u16string>& answers,
            const std::vector<int32_t>& numbers) {
  // With nothing to choose from, no dialog opens and nothing is logged.
  if (numbers.empty()) return 0;
  std::vector<std::u16string> buttons;
  for (const int32_t n : numbers) buttons.push_back(answers[static_cast<size_t>(n - 1)]);
  const int32_t button = session::query_dialog(question, buttons, false);
  // The dialog returns a position among the shown buttons, not an answer number. If answers 1 and
  // 3 are shown, button 1 means numbers[1], which is answer 3.
  const int32_t chosen =
      button >= 0 && button < static_cast<int32_t>(numbers.size()) ? numbers[static_cast<size_t>(button)] : -1;
  AddSeparator();
  AddLog(question, kStyleQuestion, kLogCategoryScript);
  for (const int32_t n : numbers)
    AddLog((n == chosen ? u" * " : u" - ") + answers[static_cast<size_t>(n - 1)], n == chosen ? kStyleChosen : kStyleAnswer,
           kLogCategoryScript);
  return chosen;
}

// Query shows every answer; SelectiveQuery those its list names, and leaving
// the dialog (or no answer left) gives 0. In a multiplayer game neither asks
// anyone: every peer gets the same -1.
void QueryWith(TDuzaBuiltinCall& c, bool selective) {
  // This test comes before the block is read, so in multiplayer even a missing or malformed
  // question gives -1 and raises no error.
  if (session::SessionValues.multiplayer_game) {
    set_var_int(c.result, -1);
    return;
  }
  std::u16string question;
  std::vector<std::u16string> answers;
  if (!ReadQuestion(c.Text(1), question, answers)) {
    set_var_int(c.result, 0);
    return;
  }
  const int32_t count = static_cast<int32_t>(answers.size());
  // Indexed by answer number, which starts at 1; entry 0 is unused. Marking flags means duplicates
  // in the script's list collapse, numbers outside 1..count are ignored, and answers appear in
  // ascending order whatever order the list had.
  std::vector<bool> shown(static_cast<size_t>(count) + 1, !selective);
  if (selective) {
    for (const TDuzaVar& v : c.List(2).Items()) {
      const int32_t n = var_to_int(v);
      if (n >= 1 && n <= count) shown[static_cast<size_t>(n)] = true;
    }
  }
  std::vector<int32_t> numbers;
  for (int32_t n = 1; n <= count; ++n)
    if (shown[static_cast<size_t>(n)]) numbers.push_back(n);
  const int32_t chosen = Ask(question, answers, numbers);
  // Leaving the dialog gives -1 from Ask: Query passes it on, while SelectiveQuery turns it into
  // 0.
  set_var_int(c.result, selective ? std::max(0, chosen) : chosen);
}
void Query(TDuzaBuiltinCall& c) { QueryWith(c, false); }
void SelectiveQuery(TDuzaBuiltinCall& c) { QueryWith(c, true); }

void BuildQuery(TDuzaBuiltinCall& c) { c.result = TDuzaVar(); }
void Msg(TDuzaBuiltinCall& c) { set_var_int(c.result, 1); }

// --- Medals and the mission's end ----------------------------------------------------------

void AddMedal(TDuzaBuiltinCall& c) {
  int32_t number = c.Int(2);
  // The sign of the number picks the list and its size picks the text: 2 records a gained medal
  // with text 2, -3 a missing one with text 3. Zero counts as -1, a missing medal with its first
  // text.
  if (number == 0) number = -1;
  TDuzaVar entry = TDuzaVar::EmptyList();
  entry.MutableItems().push_back(TDuzaVar::String(c.Text(1)));
  // Negated in 64 bits because the lowest 32-bit value has no positive counterpart; the minimum on
  // the next line then brings it back into range.
  const int64_t magnitude = number > 0 ? number : -static_cast<int64_t>(number);
  entry.MutableItems().push_back(TDuzaVar::Int(static_cast<int32_t>(std::min<int64_t>(magnitude, INT32_MAX))));
  TDuzaVar& list = number > 0 ? DuzaBuiltinState.gained_medals : DuzaBuiltinState.missing_medals;
  // The state variable may hold something other than a list before the first medal, so it is made
  // an empty list before the append.
  if (list.tag != kVarList) list = TDuzaVar::EmptyList();
  list.MutableItems().push_back(std::move(entry));
  DuzaCheckLimits(list);
}

// The description of medal entry [medal, n] with sign '+' or '-'.
std::u16string MedalText(const TDuzaVar& entry, char16_t sign) {
  const auto& items = entry.Items();
  const std::string medal = items.empty() ? std::string() : var_to_text(items[0]);
  int64_t n = items.size() > 1 ? var_to_int(items[1]) : 1;
  const auto& lines = session::SessionFlow.mission_texts;
  const int32_t header = FindBlock('*', foundation::UpperCase(medal));
  // Looks for the n-th line starting with the sign, passing over lines with the other one. For n =
  // 2 and '+', the lines "+ a", "- b", "+ c" give "c".
  for (size_t i = header < 0 ? 0 : static_cast<size_t>(header); i < lines.size(); ++i) {
    std::u16string line = lines[i];
    if (line.empty()) {
      // An empty line ends the search: it is replaced by an error text carrying the wanted sign,
      // and n = 1 makes the code below return that text at once.
      line = std::u16string(1, sign) + u" Bad identifier in DUZA";
      n = 1;
    }
    if (line[0] != sign) continue;
    if (n < 2) return line.size() > 2 ? line.substr(2) : std::u16string();
    --n;
  }
  return std::u16string();
}

// Fills the result slots with gained medals first and missing ones after, then writes the fixed
// last slot, silences the sounds, switches the music and hands the result to the hook.
void GiveMedals(TDuzaBuiltinCall& c) {
  TMissionResult r;
  const int32_t title = FindBlock('^', c.Text(1));
  if (const std::u16string* t = TextLine(title); t && title + 1 < static_cast<int32_t>(session::SessionFlow.mission_texts.size()))
    r.title = *t;
  int32_t slot = 0;
  for (const auto& [list, sign] : {std::pair{&DuzaBuiltinState.gained_medals, u'+'},
                                   std::pair{&DuzaBuiltinState.missing_medals, u'-'}}) {
    if (list->tag != kVarList) continue;
    for (const TDuzaVar& entry : list->Items()) {
      // The break leaves only the inner loop, but slot stays at 4, so the second list stops at its
      // first entry too.
      if (slot >= 4) break;
      r.gained[static_cast<size_t>(slot)] = sign == u'+';
      // An entry that is not a list still takes a slot, with an empty text.
      r.texts[static_cast<size_t>(slot)] = entry.tag == kVarList ? MedalText(entry, sign) : std::u16string();
      ++slot;
    }
  }
  const bool fromSave = session::SessionFlow.played_from_save;
  // Written after the loops on purpose of order: a fourth script medal is replaced here, so at
  // most three of them reach the screen.
  r.gained[3] = !fromSave;
  r.texts[3] = foundation::GetText(fromSave ? kMedalFromSaveText : kMedalNoSaveText);
  r.medal_count = 4;
  media::StopAllSounds();
  media::Media.music.music_class = kMedalMusicClass;
  media::update_music(true);
  // The hook may be unset; the sounds and music have changed by then all the same.
  if (BuiltinsHooks.show_medals) BuiltinsHooks.show_medals(r);
}

// Stores the outcome as a [code, text] list. Each call replaces the whole list, so the last
// outcome a script reports is the one kept.
void SetResult(int32_t code, const std::string& text) {
  TDuzaVar result = TDuzaVar::EmptyList();
  result.MutableItems().push_back(TDuzaVar::Int(code));
  result.MutableItems().push_back(TDuzaVar::String(text));
  DuzaBuiltinState.mission_result = std::move(result);
}
void YouWin(TDuzaBuiltinCall&) { SetResult(1, ""); }
void YouLost(TDuzaBuiltinCall& c) { SetResult(-1, c.Text(1)); }
void YouDidSomethingExtraordinary(TDuzaBuiltinCall&) { SetResult(2, ""); }
void YouWinInMultiplayer(TDuzaBuiltinCall&) { SetResult(11, ""); }
void YouLostInMultiplayer(TDuzaBuiltinCall&) { SetResult(10, ""); }

void MultiplayerSideAlive(TDuzaBuiltinCall& c) {
  const int32_t side = c.Int(1);
  bool alive = false;
  if (side >= 1 && side <= 8) {
    const foundation::TMultiDef& def = foundation::MultiDef;
    // The player count is clamped to the array's size before it is used as a loop bound. A side
    // counts as alive when at least one active player who is not a spectator has it as colour;
    // sides outside 1..8 give false.
    const int32_t count = std::clamp(def.playerCount, 0, foundation::kMultiPlayers);
    for (int32_t i = 0; i < count; ++i) {
      const foundation::TMultiPlayer& p = def.players[static_cast<size_t>(i)];
      if (p.colour == side && !p.spectator && p.active) alive = true;
    }
  }
  set_var_bool(c.result, alive);
}

}  // namespace

// Several numbers share one handler, so a change to Say, ForceSay or SayRadio alters all the
// built-ins registered with it.
void RegisterDialogueBuiltins() {
  DuzaRegisterBuiltin(4, ExclusiveOn);
  DuzaRegisterBuiltin(5, ExclusiveOff);
  DuzaRegisterBuiltin(6, DialogueOn);
  DuzaRegisterBuiltin(7, DialogueOff);
  DuzaRegisterBuiltin(8, InGameOn);
  DuzaRegisterBuiltin(9, InGameOff);
  DuzaRegisterBuiltin(84, CenterOnXY);
  DuzaRegisterBuiltin(85, CenterOnUnits);
  DuzaRegisterBuiltin(86, CenterNowOnXY);
  DuzaRegisterBuiltin(87, CenterNowOnUnits);
  // The NoFace and NoName twins behave as their plain built-ins.
  for (const int32_t n : {88, 89, 90}) DuzaRegisterBuiltin(n, Say);
  for (const int32_t n : {91, 92, 93}) DuzaRegisterBuiltin(n, ForceSay);
  for (const int32_t n : {94, 95}) DuzaRegisterBuiltin(n, SayRadio);
  DuzaRegisterBuiltin(96, SayEffect);
  DuzaRegisterBuiltin(97, Query);
  DuzaRegisterBuiltin(98, SelectiveQuery);
  DuzaRegisterBuiltin(99, BuildQuery);
  DuzaRegisterBuiltin(100, Msg);
  DuzaRegisterBuiltin(101, AddMedal);
  DuzaRegisterBuiltin(102, GiveMedals);
  DuzaRegisterBuiltin(103, YouWin);
  DuzaRegisterBuiltin(104, YouLost);
  DuzaRegisterBuiltin(105, YouDidSomethingExtraordinary);
  DuzaRegisterBuiltin(106, YouWinInMultiplayer);
  DuzaRegisterBuiltin(107, YouLostInMultiplayer);
  DuzaRegisterBuiltin(108, MultiplayerSideAlive);
}

}  // namespace duza
