// The "Grass" tab (`TabGrass`) of the main window, the grass brush window
// (`TFGrassBrush`) and the grass filter window (`TFGrassFilter`).
//
// The tab holds the grass tool's settings: every change copies them into the
// tool (`RefreshGrassSettings`) and redraws the brush preview. The brush window
// edits the tool's brush in place; the filter window edits one filter and
// applies it to the selected hexes, or saves and loads it as an .egf file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QDialog>
#include <QWidget>

#include "editor/core/grass_brush.h"
#include "editor/core/grass_filter.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace editor {

class TUndoHistory;

// `TabGrass`.
class TGrassTab : public QWidget {
 public:
  TGrassTab(TGrassBrushSettings& settings, QWidget* parent = nullptr);
  // `FillGrassTypes`: the grass kinds of the game data; the first chosen.
  void FillGrassTypes();
  // `RefreshGrassSettings`: the tab's fields into the tool, the preview redrawn.
  void RefreshGrassSettings();

  QComboBox* GrassType() const { return grass_type_; }
  QLabel* KindPicture() const { return kind_picture_; }
  QLabel* BrushLabel() const { return brush_label_; }
  QPushButton* EditBrushButton() const { return edit_brush_; }

 private:
  void ShowKindPicture();
  void ShowBrushLabel();

  TGrassBrushSettings& settings_;
  QComboBox* grass_type_ = nullptr;  // `CBGrassType`
  QSpinBox* strength_ = nullptr;     // `SEdGrassStr`
  QSpinBox* radius_ = nullptr;       // `SEdGrassRan`
  QSpinBox* falloff_ = nullptr;      // `SEdGrassFun`
  std::array<QRadioButton*, 3> change_{};  // `RGGrassToolType`
  QLabel* preview_ = nullptr;        // `ImGrassPrev`
  QLabel* kind_picture_ = nullptr;   // `GrassTypeImage`
  QLabel* brush_label_ = nullptr;    // `LBBrush`
  QPushButton* edit_brush_ = nullptr;   // `BtnBrushEdit`
  QPushButton* clear_brush_ = nullptr;  // `BtnBrushClear`
};

// `TFGrassBrush`: the brush's kinds and percentages.
class TFGrassBrush : public QDialog {
 public:
  TFGrassBrush(TGrassBrushSettings& settings, QWidget* parent = nullptr);

  QListWidget* Kinds() const { return kinds_; }
  QListWidget* Brush() const { return brush_; }
  QSpinBox* Percent() const { return percent_; }
  // "->": the chosen kind joins the brush at 0 %.
  void AddChosen();
  // "<-": the chosen brush entry leaves it.
  void RemoveChosen();

 private:
  // Refills the brush list; entry selected (-1 none) is chosen and its percentage shown.
  void Refresh(int32_t selected);

  TGrassBrushSettings& settings_;
  QListWidget* kinds_ = nullptr;
  QListWidget* brush_ = nullptr;
  QSpinBox* percent_ = nullptr;  // `SEPercent`
  bool refreshing_ = false;
};

// `TFGrassFilter`.
class TFGrassFilter : public QDialog {
 public:
  TFGrassFilter(TUndoHistory& undo, QWidget* parent = nullptr);

  // The filter the controls edit.
  TGrassFilter& Filter() { return filter_; }
  // "&Apply": a grass snapshot, the generator over the selection, the
  // movement data again.
  void Apply();
  // "&Save" to editor\GrassFilters\<name>.egf; "&Load" from a file. False with
  // the reason shown when it failed.
  bool Save();
  bool LoadFrom(const std::string& path);
  // The controls again from the filter.
  void RefreshControls();

  // After Apply: the grass and the view are redrawn.
  std::function<void()> grass_changed;
  // Activating the window selects the grass tool.
  std::function<void()> activated;
  // The folder the filters are saved in and loaded from.
  std::string folder = "editor/GrassFilters";

  QListWidget* Terrains() const { return terrains_; }
  QListWidget* Slopes() const { return slopes_; }
  QLineEdit* From() const { return from_; }
  QLineEdit* To() const { return to_; }
  QLineEdit* Name() const { return name_; }  // the filter's name, also its file name

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Writes value into the chosen (kind, slope) cells' field.
  void SetCells(int32_t TGrassCell::*field, const QString& text);
  int32_t CurrentSlot() const;

  TUndoHistory& undo_;
  TGrassFilter filter_;
  bool shown_once_ = false;
  bool refreshing_ = false;
  QLineEdit* name_ = nullptr;          // `EdName`
  QRadioButton* generator_ = nullptr;  // `RBGenerator`
  QRadioButton* filter_radio_ = nullptr;  // `RBFilter`
  QListWidget* terrains_ = nullptr;    // `LBTerrains`
  QListWidget* slopes_ = nullptr;      // `LBSlopes`
  QLineEdit* from_ = nullptr;          // `EdFrom`
  QLineEdit* to_ = nullptr;            // `EdTo`
  QLineEdit* flowers_ = nullptr;       // `EdFlowers`
  QLineEdit* convex_ = nullptr;        // `EdConvex`
  QLineEdit* concave_ = nullptr;       // `EdConcave`
  QComboBox* object_type_ = nullptr;   // `CBObjectType`
  QCheckBox* use_defaults_ = nullptr;  // `ChBDefault`
  QLabel* object_caption_ = nullptr;
  std::array<QSlider*, kFilterRings> rings_{};  // `TB0`..`TB5`
};

}  // namespace editor
