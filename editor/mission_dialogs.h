// The editor's windows around missions on disk: `TFOpenMission` (browse, open,
// remove and duplicate missions), `TFSaveAs` (the folder and name a mission is
// saved under), `TFNewMap` (the size of a new map), `TFQuery` (one line of
// text) and `TFrmWizard` (the start-up wizard: load a map or start a new
// mission). The browsing, names and files are the Qt-free
// editor/core/mission_files.h.
#pragma once

#include <functional>
#include <string>

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace editor {

// `TFQuery`: a one-line text prompt, centred on the screen.
class TFQuery : public QDialog {
 public:
  // Lays out the prompt, the text line and "&Ok" / "&Cancel".
  explicit TFQuery(QWidget* parent = nullptr);
  // Shows the prompt modally with the caption and the text; true on "&Ok" with
  // the typed text in text.
  bool Ask(const QString& caption, const QString& prompt, std::string& text);
  QLineEdit* EdQuery = nullptr;  // `EdQuery`

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* prompt_ = nullptr;
};

// `TFOpenMission` ("Open Mission"): the group folders of "Missions\" (level 0)
// and the missions of one group (level 1). A level-0 folder that is itself a
// mission (the demo's) opens directly.
class TFOpenMission : public QDialog {
 public:
  // Lays out the list, the preview and the buttons; Prepare fills the list.
  explicit TFOpenMission(QWidget* parent = nullptr);
  // Starts at the current map's group when it exists, else at level 0.
  void Prepare(const std::string& current_map);
  // After OK: the chosen mission name (group, '\', mission).
  const std::string& Chosen() const { return chosen_; }

  QListWidget* LBMissions = nullptr;  // the folders
  QPushButton* ButOpen = nullptr;     // "&ChDir" / "&Open"
  QPushButton* ButRemove = nullptr;   // "&Remove"
  QPushButton* ButDuplicate = nullptr;  // "&Duplicate as"
  QPushButton* ButUp = nullptr;       // "Up"
  QLabel* LDirectory = nullptr;       // "Directory: ..."
  QLabel* LSize = nullptr;            // the map size
  QLabel* ImPreview = nullptr;        // "_P.png"

  // "&ChDir" / "&Open" (also Enter and double-click).
  void OpenClick();
  // "Up" (also Backspace).
  void UpClick();
  // Asks are shown through these (tests answer them): Yes/No, a name.
  std::function<bool(const QString& question)> confirm;
  std::function<bool(const QString& caption, std::string& name)> ask_name;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FillList();
  void ShowSelection();
  void RemoveClick();
  void DuplicateClick();
  std::string SelectedName() const;  // the selected item's mission name (empty: none or "..")

  int level_ = 0;
  std::string folder_;  // the group folder with its trailing '\'
  int level0_row_ = -1;
  std::string chosen_;
};

// `TFSaveAs`: the group folder and the name a mission is saved under.
class TFSaveAs : public QDialog {
 public:
  // Lays out the list, the folder and name lines and the buttons; Prepare fills them.
  explicit TFSaveAs(QWidget* parent = nullptr);
  void Prepare(const std::string& current_map);
  // `EdDir` + `EdName`: the mission name to save under.
  std::string Target() const;

  QListWidget* LBMissions = nullptr;  // the group folders, or one group's missions
  QPushButton* ButUp = nullptr;      // "Up"
  QPushButton* BtnNewDir = nullptr;  // "New directory"
  QLineEdit* EdDir = nullptr;        // the group folder (read-only)
  QLineEdit* EdName = nullptr;       // the mission name
  QPushButton* BtnSave = nullptr;    // "&Save"
  std::function<bool(const QString& caption, std::string& name)> ask_name;

  void EnterGroup(const QString& group);
  void UpClick();
  void NewDirClick();

 private:
  // Refills the list for the level and folder shown and checks the name again.
  void Refresh();
  void CheckSave();
  int level_ = 0;
  std::string folder_;
  int level0_row_ = -1;
};

// The size preview of the new-map dialog and the wizard: black with a green
// rectangle of the map (rows drawn at 3/4), scaled by scale.
QPixmap MapSizePreview(int width, int height, double scale);

// `TFNewMap`: the size (and, when asked, the short name) of a new map.
class TFNewMap : public QDialog {
 public:
  // Lays out the size boxes (60 x 80 at first), the name line (off) and the preview.
  explicit TFNewMap(QWidget* parent = nullptr);
  QSpinBox* SEdDX = nullptr;  // "x size"
  QSpinBox* SEdDY = nullptr;  // "y size"
  QLineEdit* EdName = nullptr;  // "Name"
  QLabel* ImSize = nullptr;     // the map size preview
  // "&OK": refused with a message while the enabled name is empty.
  void OkClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Redraw();
};

// `TFrmWizard`: load a map, or start a new single-player mission, multiplayer
// map or skirmish map (the wizard makes its mission folder and saves it).
class TFrmWizard : public QDialog {
 public:
  // Lays out both pages: the choice with its nations, then the name and size.
  explicit TFrmWizard(QWidget* parent = nullptr);
  // Makes the new mission (name, sizes, campaign number); the error text, empty
  // when made. Set by the main window.
  std::function<std::string(const std::string& name, int width, int height, int campaign)> create_map;
  bool done = false;        // a choice was confirmed
  bool load_map = false;    // "Load a map" was chosen
  std::string created;      // the new mission's name

  QLabel* WizLabel = nullptr;      // what the page asks for
  QPushButton* Button2 = nullptr;  // "Next" / "Finish"
  QPushButton* Button4 = nullptr;  // "Close" / "Back"
  QRadioButton* Choices[4] = {};   // single-player, multiplayer, load, skirmish
  QRadioButton* Nations[3] = {};   // American, Arabian, Russian
  QLineEdit* EdName = nullptr;     // "Short Name"
  QSpinBox* SEdDX = nullptr;       // the map's width in hexes
  QSpinBox* SEdDY = nullptr;       // the map's height in hexes
  QLabel* ImSize = nullptr;        // the map size preview
  QStackedWidget* Pages = nullptr;

  void NextClick();
  void BackClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Redraw();
};

}  // namespace editor
