// The windows of the Edit menu's map commands: `TFEdPasteMode` ("Paste Mode"),
// the paste mode of the copied selection, shown modeless and on top, and
// `TFRemoveUnits` ("Remove units"), which removes objects and sources by
// nation, side and kind (editor/core/remove_units.h).
#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;

namespace editor {

class TMapSelection;

// `TFEdPasteMode`: clicking a mode stores it at once.
class TFEdPasteMode : public QDialog {
 public:
  TFEdPasteMode(TMapSelection& selection, QWidget* parent = nullptr);
  QButtonGroup* Modes = nullptr;  // " Paste Mode ": modes 0..4 by id
  QCheckBox* CopyUnits = nullptr; // "Copy units"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TMapSelection& selection_;
};

// `TFRemoveUnits`: "Remove selected", "Remove ALL", "Cancel".
class TFRemoveUnits : public QDialog {
 public:
  // Lays out the boxes (every nation checked), the side and type lists and the three buttons.
  explicit TFRemoveUnits(QWidget* parent = nullptr);
  // The side box again for the game's sides (the start routine and every show).
  void FillBoxes();
  void RemoveSelectedClick();
  void RemoveAllClick();
  std::array<QCheckBox*, 4> Nations{};  // "A&pes", "&American", "Ara&bian", "&Russian"
  QCheckBox* Oil = nullptr;             // "&Oil sources"
  QCheckBox* Siberium = nullptr;        // "&Siberit sources"
  QComboBox* CBSide = nullptr;  // "all sides", "neutral", then the sides
  QComboBox* CBTyp = nullptr;   // "all types", "Human", "Vehicle", "Building", "Crates"
  // Yes/No questions (tests answer them) and what follows a removal.
  std::function<bool(const QString& question)> confirm;
  std::function<void()> removed;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace editor
