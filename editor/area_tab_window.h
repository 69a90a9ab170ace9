// The "Areas" tab beside the view (`TabSheet3`): the grid of the map's areas
// and the panel of the current one, with the buttons that make, delete, show
// and hide areas and move hexes between an area and the selection
// (editor/core/area_tab.h).
#pragma once

#include <functional>

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace editor {

class TUndoHistory;

class TAreasTab : public QWidget {
 public:
  TAreasTab(TUndoHistory& undo, QWidget* parent = nullptr);
  // `RefreshAreaGrid`: the grid from the area table, the panel of the current area.
  void RefreshAreaGrid();
  // The buttons' work (shift: the selection keys held, selection_ops.h bits).
  void CreateClick();
  void DeleteClick();
  void SelectClick(uint32_t shift);
  void ModifyClick(uint32_t shift);
  void ShowAllClick(bool visible);

  QTableWidget* SG = nullptr;           // the areas: visible, name, colour, shortcut, minimap
  QLineEdit* EdAreaName = nullptr;      // the current area's name
  QComboBox* CBAreaShortcut = nullptr;  // "No", "1".."9", "0"
  QComboBox* CBAreaMMap = nullptr;      // "0".."10"
  QPushButton* PanColorArea = nullptr;  // "Color of the area in EDITOR"
  QPushButton* ImVisArea = nullptr;     // the eye
  QWidget* PanArea = nullptr;           // the current area's panel, shown while there is one
  // The selection or the areas changed: the window redraws and refreshes menus.
  std::function<void()> areas_changed;

 private:
  void ShowCurrent();
  void Changed();
  TUndoHistory& undo_;
  bool filling_ = false;
};

}  // namespace editor
