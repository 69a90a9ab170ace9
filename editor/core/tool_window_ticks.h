// The ticks of the Windows menu's tool windows, kept in the editor's settings
// tree: a ticked window opens each time edit mode is entered, also at the
// editor's start. Game mode closes the tool windows and keeps their ticks, so
// coming back from it reopens the windows that were open; the editor stores
// the ticks when it closes, so the next start opens them again.
#pragma once

#include <array>
#include <cstddef>

namespace editor {

enum class TToolWindow : size_t {
  kGrassFilter,   // "&Grass Filter"
  kConfigs,       // "&Configs Visible": the colour profile as text
  kDevelop,       // "&Develop Visible"
  kScriptEditor,  // "Open DUZA &Editor"
  kDebugger,      // "De&bug Visible"
  kMinimap,       // "Minimap Visible"
};
inline constexpr size_t kToolWindowCount = 6;

// The settings tree's value of each window and its tick where the tree has none.
struct TToolWindowTickValue {
  const char* name;
  bool fallback;
};
inline constexpr std::array<TToolWindowTickValue, kToolWindowCount> kToolWindowTickValues{{
    {"IWinGrass", false},
    {"IWinConfigs", false},
    {"IWinDevelop", false},
    {"IWinDuza", false},
    {"IWinDebug", false},
    {"IWinMiniMap", true},
}};

using TToolWindowTicks = std::array<bool, kToolWindowCount>;

// The ticks from the editor's settings tree; the fallbacks without one.
TToolWindowTicks ReadToolWindowTicks();
void WriteToolWindowTicks(const TToolWindowTicks& ticks);

}  // namespace editor
