// The script editor's owner record: what its windows share for the whole run
// (the editor font, the current colour scheme, the search options, whether the
// completion popup is open). The windows read and change it; tests reset it.
#pragma once

#include <cstdint>
#include <string>

#include "script_editor/core/find_replace.h"
#include "script_editor/core/syntax_scanner.h"

namespace script_editor {

struct TScriptEditorState {
  std::string fontName = "Courier New";  // the editor font of every code control
  int32_t fontSize = 10;
  TSyntaxScheme scheme = DefaultScheme();  // the current scheme (what new editors get)
  TFindReplaceOptions search;              // `TFindReplaceOptions`
  bool completionOpen = false;             // the completion popup is open
  bool traceSource = true;                 // the debugger steps by source lines
};
extern TScriptEditorState ScriptEditorState;
// Back to the state of a fresh start.
void ResetScriptEditorState();

}  // namespace script_editor
