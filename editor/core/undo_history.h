// Undo and redo of map edits: named snapshots of one aspect of the whole map.
//
// Before an edit changes the map it pushes a snapshot of what it is about to
// change: the hex heights with the terrain derived from them (hex slopes, node
// heights, shades and slopes), the hex ground kinds (terrain), the node grass or
// the hex selection. A snapshot holds the bytes as compact rows: the map's hexes
// (or nodes) in visiting order, rows ascending, columns ascending, a fixed number
// of bytes each, nothing for the space outside the map.
//
// Undo takes the newest undo entry and exchanges its bytes with the map's in one
// pass, so the entry then holds the present state and moves to the redo list as
// it is; only the hexes and nodes that differ are written. Redo is the same the
// other way round. The undo list keeps the newest 20 entries; the redo list has no limit
// and is emptied by every new edit from the user (redo itself keeps it). Both
// lists are emptied when a new map starts: a snapshot only fits the map it was
// taken on (one of another size is refused).
//
// After a restore the map is brought up to date by kind: selection marks are
// copied to the nodes of the changed hexes, grass is taken as drawn; heights come
// back with their terrain, so nothing is recomputed, and the hexes whose heights
// or ground kinds changed join the changed-hex list, so that the ground picture
// is redrawn only there. Then the window's undo hooks (EditorCoreHooks.undo) run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

// Snapshot kinds and the kind bits of their entries.
enum class TUndoKind : uint8_t { Heights = 1, Terrain = 2, Grass = 3, Selection = 6 };
uint8_t UndoKindBit(TUndoKind kind);

constexpr size_t kUndoLevels = 20;
constexpr size_t kUndoNameLength = 20;

// `TUndoEntry`: one step.
struct TUndoEntry {
  std::string name;  // the action's name, at most 20 characters
  TUndoKind kind = TUndoKind::Heights;
  std::vector<uint8_t> rows;  // the map state before the action, as compact rows
};

class TUndoHistory {
 public:
  // `PushUndoSelection`, `PushUndoGrass`, `PushUndoHeights`, `PushUndoTerrain`:
  // a snapshot of the present state under the name; clear_redo empties the redo
  // list (every action from the user asks for it).
  void PushUndoSelection(std::string_view name, bool clear_redo = true);
  void PushUndoGrass(std::string_view name, bool clear_redo = true);
  void PushUndoHeights(std::string_view name, bool clear_redo = true);
  void PushUndoTerrain(std::string_view name, bool clear_redo = true);
  void PushUndo(TUndoKind kind, std::string_view name, bool clear_redo);
  // `Undo`, `Redo`: one step back or forth; false with an empty list.
  bool Undo();
  bool Redo();
  // Both lists emptied (a new map starts).
  void Clear();

  size_t UndoCount() const { return undo_.size(); }
  size_t RedoCount() const { return redo_.size(); }
  // The newest entry's name, empty without one.
  std::string NewestUndoName() const { return undo_.empty() ? std::string() : undo_.front().name; }
  std::string NewestRedoName() const { return redo_.empty() ? std::string() : redo_.front().name; }


 private:
  // Exchanges the entry's rows with the map's bytes of its kind, then refreshes.
  void Exchange(TUndoEntry& entry) const;
  void RunRefresh(TUndoKind kind) const;

  std::deque<TUndoEntry> undo_;  // newest first
  std::deque<TUndoEntry> redo_;  // newest first
};

}  // namespace editor
