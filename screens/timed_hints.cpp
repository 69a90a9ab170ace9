/*
 * Keeps the list of hints that slide into the game screen's panel and the table of their icons,
 * both in ScreensState.TimedHints. A new hint is stamped with the millisecond clock; AgeHints then
 * works out each offset from that stamp, the panel width and the hint before it, and drops hints
 * whose time is over. Offsets are written nowhere else here, so AgeHints has to run before they
 * are read. Icons come from a definition text that is split into words and checked keyword by
 * keyword; a hint's kind and an icon's id share the same range.
 */
#include "screens/timed_hints.h"
#include "media/media_state.h"

#include <cctype>

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "media/game_sounds.h"
#include "media/sound_player.h"
#include "graphics/opengl/hires_timers.h"
#include "screens/game_screen.h"
#include "toolkit/definition_text.h"
#include "screens/screens_state.h"

namespace screens {


// Defined here because the state owns its hints through unique pointers, and deleting them needs
// the complete THint.
TTimedHintsState::TTimedHintsState() = default;
TTimedHintsState::~TTimedHintsState() = default;
TTimedHintsState& TTimedHintsState::operator=(TTimedHintsState&&) noexcept = default;

namespace {

// Both ends belong to the range: kind 20 and kind 28 are chat, 19 and 29 are ordinary hints.
constexpr int32_t kFirstChatKind = 20, kLastChatKind = 28;
constexpr int32_t kHintFormat = 2;

// The words of a definition text with the line each stands on.
class TTokens {
 public:
  // Everything up to and including the blank separates words, so tabs and carriage returns do too.
  // The cast to unsigned keeps bytes above 127 inside words; as negative chars they would count as
  // blanks. There is no quoting, so a file name can't contain a blank.
  explicit TTokens(std::string_view text) {
    int32_t line = 1;
    size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '\n') ++line;
      if (static_cast<unsigned char>(c) <= ' ') {
        ++i;
        continue;
      }
      const size_t start = i;
      while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ') ++i;
      words_.push_back({std::string(text.substr(start, i - start)), line});
    }
  }
  bool AtEnd() const { return next_ >= words_.size(); }
  // The next word must be the keyword (any letter case).
  void Expect(std::string_view keyword, std::string_view name) {
    const std::string found = AtEnd() ? std::string() : words_[next_].text;
    const int32_t line = AtEnd() ? (words_.empty() ? 1 : words_.back().line) : words_[next_].line;
    if (foundation::UpperCase(found) != foundation::UpperCase(keyword))
      throw foundation::ELoadError(std::string(name) + ": \"" + std::string(keyword) + "\" expected, but \"" + found +
                                   "\" found at line " + std::to_string(line));
    ++next_;
  }
  int32_t Number(std::string_view name) {
    const std::string word = AtEnd() ? std::string() : words_[next_].text;
    const int32_t line = AtEnd() ? 0 : words_[next_].line;
    int32_t value = 0;
    if (!foundation::TryStrToInt(word, value))
      throw foundation::ELoadError(std::string(name) + ", line " + std::to_string(line) + ": number expected, but \"" +
                                   word + "\" found");
    ++next_;
    return value;
  }
  // Takes whatever word comes next, even a keyword: if the file name is left out, the error
  // appears only at the following Expect.
  std::string Word(std::string_view name) {
    if (AtEnd()) throw foundation::ELoadError(std::string(name) + ": a file name expected at the end of the file");
    return words_[next_++].text;
  }

 private:
  struct TWord {
    std::string text;
    int32_t line;
  };
  std::vector<TWord> words_;
  size_t next_ = 0;
};

}  // namespace

// Milliseconds from the high resolution counter, cut to 32 bits, so the value wraps after about 49
// days; differences must be taken unsigned.
uint32_t ScreenClockMs() {
  const int64_t frequency = graphics::HiResCounterFrequency();
  if (frequency <= 0) return 0;
  const int64_t now = graphics::HiResCounterNow();
  // Dividing the frequency first avoids multiplying a large counter by 1000. At 10,000,000 ticks a
  // second, 25,000,000 / 10,000 gives 2500 ms. Slower counters multiply first, as frequency / 1000
  // would be 0 there.
  return static_cast<uint32_t>(frequency >= 1000 ? now / (frequency / 1000) : now * 1000 / frequency);
}

bool add_hint(std::u16string_view text, int32_t lifetimeMs, int32_t kind, int32_t y, int32_t x) {
  // Comes before the sound, so a refused kind stays silent. It also keeps each stored kind a valid
  // index into the icon table.
  if (kind < 0 || kind >= kHintKinds) return false;
  if (!media::Media.sounds.noSound)
    media::SoundPlayGlobal("effects\\interface\\hint.wav", false, media::Media.sounds.effectsVolume, false);
  if (kind >= kFirstChatKind && kind <= kLastChatKind) {
    // Without a game screen the line is dropped, yet the caller still gets true.
    if (ScreensState.GameScreen.Screen) ScreensState.GameScreen.Screen->AddChatLine(text, kind);
    return true;
  }
  auto hint = std::make_unique<THint>();
  hint->Text = text;
  hint->StartTime = ScreenClockMs();
  hint->Lifetime = lifetimeMs;
  hint->Kind = kind;
  hint->X = x;
  hint->Y = y;
  ScreensState.TimedHints.Hints.push_back(std::move(hint));
  return true;
}

// The same call with the kind first; only the order of the arguments differs.
bool AddHint(int32_t kind, std::u16string_view text, int32_t lifetimeMs, int32_t y, int32_t x) {
  return add_hint(text, lifetimeMs, kind, y, x);
}

void AgeHints() {
  auto& hints = ScreensState.TimedHints.Hints;
  const uint32_t now = ScreenClockMs();
  const int32_t width = graphics::DisplayState.VirtualScreenWidth;
  // 640 takes the narrow spacing, while 800 and anything from 1024 up take the wide one.
  const int32_t spacing = width < 1024 && width != 800 ? kHintSpacing640 : kHintSpacing;
  bool removed = true;
  // Erasing makes the iterator invalid and moves the later hints forward, so the pass starts over
  // from offset 0 after each removal. The last pass removes nothing and sets all offsets.
  while (removed) {
    removed = false;
    int32_t end = 0;
    for (auto it = hints.begin(); it != hints.end(); ++it) {
      THint& hint = **it;
      // Unsigned subtraction stays right when the clock wraps: a start of 4294967290 and a now of
      // 4 give an age of 10.
      const uint32_t age = now - hint.StartTime;
      // A lifetime of 0 means no end. A hint is still kept when its age equals its lifetime.
      if (hint.Lifetime != 0 && age > static_cast<uint32_t>(hint.Lifetime)) {
        hints.erase(it);
        removed = true;
        break;
      }
      // Worked out in 64 bits with a sign, because an old hint gives a negative position, such as
      // 300 - 750 = -450, which the next line raises to the resting place.
      const int64_t position = static_cast<int64_t>(ScreensState.TimedHints.PanelWidth) - age;
      hint.Offset = static_cast<int32_t>(std::max<int64_t>(position, end));
      end = hint.Offset + spacing;
    }
  }
}

void ClearHints() { ScreensState.TimedHints.Hints.clear(); }

// Reads entries whose five fields must come in this fixed order. The table is cleared first and
// filled entry by entry, so an error leaves the entries before it in place. A repeated id replaces
// the earlier icon.
void LoadHintDefsText(std::string_view text, std::string_view name, std::string_view artFolder) {
  for (THintIcon& icon : ScreensState.TimedHints.Icons) icon = THintIcon();
  TTokens tokens(text);
  tokens.Expect("fileformat", name);
  tokens.Number(name);  // the game reads any format number and goes on
  while (!tokens.AtEnd()) {
    tokens.Expect("id", name);
    const int32_t id = tokens.Number(name);
    tokens.Expect("filename", name);
    const std::string file = tokens.Word(name);
    tokens.Expect("animcount", name);
    const int32_t count = tokens.Number(name);
    tokens.Expect("speed", name);
    const int32_t speed = tokens.Number(name);
    tokens.Expect("loop", name);
    const int32_t loop = tokens.Number(name);
    // Checked before the id is used as an index below.
    if (id < 0 || id >= kHintKinds)
      throw foundation::ELoadError(std::string(name) + ": hint icon id " + std::to_string(id) + " outside 0..255");
    if (count <= 0 && speed != 0)
      throw foundation::ELoadError(std::string(name) + ": hint icon " + std::to_string(id) +
                                   " has no frames but a speed");
    THintIcon& icon = ScreensState.TimedHints.Icons[static_cast<size_t>(id)];
    icon.Picture = std::string(artFolder) + "GameScreen\\" + file;
    icon.AnimCount = count;
    icon.Speed = speed;
    icon.Loop = loop;
  }
}

void LoadHintDefs(std::string_view nation) {
  const std::string name = "Interface\\HintDef" + std::string(nation) + ".txt";
  const toolkit::TDefinitionText file = toolkit::TDefinitionText::Open(name);
  toolkit::TDefinitionText lines = file;
  // Lines are joined with a newline again so that the line numbers in error messages fit the file.
  std::string text, line;
  while (lines.TryReadLine(line)) text += line + "\n";
  // The resolution folder becomes the front part of each picture path, so it has to be set before
  // this is called.
  LoadHintDefsText(text, name, ScreensState.GameScreen.ResolutionFolder);
}

// Replaces the whole state: hints, icons and panel width all go back to their defaults.
void ResetTimedHints() { ScreensState.TimedHints = TTimedHintsState(); }

}  // namespace screens
