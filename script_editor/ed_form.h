// `TEdForm`: the editor's tool windows keep their place.
//
// A window's left, top, width and height live in the editor's settings tree
// under its component name (the window's object name, e.g. FHEdit); see
// ReadFormPlace in script_editor/core/script_files.h. A window loads its place
// when it is made and keeps its designed bounds while the tree has none; the
// map editor stores the places of its windows when it closes. Left and top
// are the window's frame on the screen, width and height its inside, which is
// what QWidget's pos() and size() give and move() and resize() take, so a
// place read back lands where the window was.
#pragma once

class QWidget;

namespace script_editor {

// Moves and sizes the window to its stored place; false when none is stored.
bool LoadEdFormPlace(QWidget& window);
// Stores the window's place (of its normal state when maximised or minimised).
void StoreEdFormPlace(const QWidget& window);

}  // namespace script_editor
