// Timed hints: the short notices that slide into the hint panel of the game
// screen, each with a text, an icon kind, an optional map target and a
// lifetime. New hints enter at the panel's right edge and slide left one pixel
// per millisecond until they rest behind the hint before them; expired hints
// leave the list. The icon of each kind comes from Interface\HintDef<nation>.txt.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace graphics {
class TSurf;
}

namespace screens {

constexpr int32_t kHintKinds = 256;
constexpr int32_t kHintEntryOffset = 10000;
constexpr int32_t kHintSpacing = 22, kHintSpacing640 = 19;

// One hint.
struct THint {
  std::u16string Text;     // what the hint says
  uint32_t StartTime = 0;  // ms when it was added
  int32_t Lifetime = 0;    // ms until it expires; 0 never
  int32_t Kind = 0;        // the hint icon id, 0..255
  int32_t Offset = kHintEntryOffset;  // pixel offset along the panel
  int32_t X = -1;          // map column, or -1
  int32_t Y = -1;          // map row; with X -1 the target object's id; -1 none
  bool Dismissed = false;  // the player clicked it away
};

// One hint icon definition.
struct THintIcon {
  std::string Picture;  // the picture's path, empty when the id is not defined
  int32_t AnimCount = 0;                     // frames in the picture
  std::unique_ptr<graphics::TSurf> Surface;  // made by the hint panel on first use
  int32_t Speed = 0;  // frames per second
  int32_t Loop = 0;   // non-zero cycles the frames, zero plays them forth and back
};

struct TTimedHintsState {
  std::vector<std::unique_ptr<THint>> Hints;  // oldest first
  std::array<THintIcon, kHintKinds> Icons;
  int32_t PanelWidth = 0;  // the hint panel's width, set by the game screen's layout
  TTimedHintsState();
  ~TTimedHintsState();
  TTimedHintsState& operator=(TTimedHintsState&&) noexcept;
};

// Plays the hint sound and adds a hint; kinds 20..28 go to the chat lines
// instead. A kind outside 0..255 is refused (false). Target: column x and row
// y, or x -1 and the object id in y; -1, -1 for none.
bool add_hint(std::u16string_view text, int32_t lifetimeMs, int32_t kind, int32_t y, int32_t x);
// The entry point of the scripts: a hint of a kind with its text, kept until
// cleared when lifetimeMs is 0.
bool AddHint(int32_t kind, std::u16string_view text, int32_t lifetimeMs = 0, int32_t y = -1, int32_t x = -1);
// Expires and slides the hints (once per frame).
void AgeHints();
// Discards every hint.
void ClearHints();
// Reads Interface\HintDef<nation>.txt for the game screen's nation folder.
void LoadHintDefs(std::string_view nation);
// The same from a text called name.
void LoadHintDefsText(std::string_view text, std::string_view name, std::string_view artFolder);
// Everything back to its start.
void ResetTimedHints();
// Milliseconds of the monotonic counter the frame timers read (tests drive it).
uint32_t ScreenClockMs();

}  // namespace screens
