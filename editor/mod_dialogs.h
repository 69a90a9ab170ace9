// The mod selection at start-up: `TFrmSelectMod` (choose the mod to edit) and
// `TFrmCreateMod` (make a new mod's ini file and folders, with the game's files
// the extraction boxes choose).
#pragma once

#include <array>
#include <vector>

#include <QDialog>

#include "editor/core/mod_list.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace editor {

// The dialog that makes a new mod.
class TFrmCreateMod : public QDialog {
 public:
  // Lays out the fields, with "MyMod" and version 1.0 filled in.
  explicit TFrmCreateMod(QWidget* parent = nullptr);
  bool created = false;  // a mod was created

  QLineEdit* ModNameEdit = nullptr;   // `ModNameEdit`
  QLineEdit* DirEdit = nullptr;       // `DirEdit`: the short name
  QLineEdit* VersionEdit = nullptr;   // `VersionEdit`
  QLineEdit* MenuMusicEdit = nullptr; // `MenuMusicEdit`
  // "Extract Campaigns", "Extract Multiplayer Maps", "Extract Skirmish Maps",
  // "Extract data, gallery, groundbi and texts".
  std::array<QCheckBox*, 4> Extract{};
  // The last creation's members written and those that were not.
  const TNewMod& LastMod() const { return last_mod_; }

  // `Button1Click`: "Create".
  void Button1Click();

 private:
  TNewMod last_mod_;
};

// The dialog that chooses the mod to edit.
class TFrmSelectMod : public QDialog {
 public:
  // Lays out the mod list, its picture and the three buttons.
  explicit TFrmSelectMod(QWidget* parent = nullptr);
  bool close_editor = false;  // closed by "Close Editor"

  // `FillModBox`: the mod list into the combo box, entry 0 selected.
  void FillModBox();
  // `LaunchButtonClick`: "Select Mod" with the chosen entry.
  void LaunchButtonClick();
  const std::vector<TModInfo>& Mods() const { return mods_; }
  QComboBox* ModBox = nullptr;  // `ModBox`

 private:
  void ModBoxChange();  // `ModBoxChange`: the chosen mod's modimage.jpg, or no picture.
  std::vector<TModInfo> mods_;
  QLabel* picture_ = nullptr;
};

// Makes the mod the edited one: its name and ini, and its folder the current
// folder. Returns the error text, empty when done.
std::string ChooseMod(const TModInfo& mod);

}  // namespace editor
