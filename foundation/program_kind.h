// Which of the two programs runs the engine. A few engine steps differ between
// the game and the editor (the editor's disk fallback for mission files, the
// editor's loose files in the data chain); each main block sets this first.
#pragma once

namespace foundation {

enum class ProgramKind { Game, Editor };

extern ProgramKind programKind;

inline bool IsEditorProgram() { return programKind == ProgramKind::Editor; }

}  // namespace foundation
