/*
 * Defines the single shared editor state; a reset assigns a newly built default record over it.
 */
#include "script_editor/core/script_editor_state.h"

namespace script_editor {

TScriptEditorState ScriptEditorState;

void ResetScriptEditorState() { ScriptEditorState = TScriptEditorState{}; }

}  // namespace script_editor
