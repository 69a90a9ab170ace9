// The colour profile windows: `TFConfigs` ("Configs", a text editor of a
// colors.txt with a numbered history of versions, for the mission or the
// global profile) and `TFConfigsInt` ("Local configs", the mission's profile
// as a list of rules with a live preview and ten save slots), with its modal
// term editors `TFEdConfCond` ("Condition") and `TFEdConfAct` ("Action").
// After every applied change the palettes of the objects and the grass are
// rebuilt and the view redrawn.
#pragma once

#include <functional>
#include <map>
#include <string>

#include <QDialog>

#include "editor/core/colour_profile_edit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QSlider;
class QSpinBox;
class QTableWidget;
class QToolButton;

namespace editor {

// Rebuilds the palettes and redraws (the windows' "apply").
void ApplyColourProfiles();

class TFConfigs : public QDialog {
 public:
  explicit TFConfigs(QWidget* parent = nullptr);
  // The edited folder: the current mission's or the global profile's.
  void EditMission();
  void EditGlobal();
  void SaveVersion();              // "&Save"
  void ShowVersion(int32_t index); // the track bar moved
  void DeleteVersion();            // "Delete"
  const TProfileVersions& Versions() const { return versions_; }
  const std::string& Folder() const { return folder_; }
  QPlainTextEdit* Memo = nullptr;
  QSlider* Sc = nullptr;
  // Closed (modal or not): its place is kept for the next one.
  void done(int result) override;

 private:
  void Scan();
  void LoadText(const std::string& file);
  std::string folder_;  // engine path with a trailing '\'
  TProfileVersions versions_;
};

class TFEdConfCond : public QDialog {
 public:
  explicit TFEdConfCond(QWidget* parent = nullptr);
  void SetTerm(const graphics::tcolorcom& term);
  graphics::tcolorcom Term() const;
  QComboBox* CBCond = nullptr;
  QCheckBox* NotBox = nullptr;
  QComboBox* CBValue = nullptr;
  QSpinBox* SEValue = nullptr;
  QLineEdit* EdValue = nullptr;
  QListWidget* Idents = nullptr;

 private:
  void KindChanged();
};

class TFEdConfAct : public QDialog {
 public:
  explicit TFEdConfAct(QWidget* parent = nullptr);
  // adding: a new operation takes the kind's defaults on each kind change.
  void SetTerm(const graphics::tcolorcom& term, bool adding);
  graphics::tcolorcom Term() const;
  QComboBox* CBComm = nullptr;
  std::array<QSpinBox*, 3> SEValue{};
  std::array<QScrollBar*, 3> TBValue{};
  QPushButton* PanCol = nullptr;

 private:
  void KindChanged(bool defaults);
  void ShowColour();
  int32_t colour_ = 0;
  bool adding_ = false;
};

class TFConfigsInt : public QDialog {
 public:
  explicit TFConfigsInt(QWidget* parent = nullptr);
  const graphics::PColorRules& Working() const { return working_; }
  bool Previewing() const { return preview_; }
  void SetPreview(bool on);
  void SaveAndUse();   // "Save && use" (after its question)
  void AddRule();
  void AddTerm(bool condition, const graphics::tcolorcom& term);
  void SaveSlot(int32_t slot);
  void LoadSlot(int32_t slot);
  void NameSlot(int32_t slot, const std::string& name);
  QListWidget* LBCommands = nullptr;
  QTableWidget* SGCond = nullptr;
  QTableWidget* SGAction = nullptr;
  QPushButton* PreviewButton = nullptr;
  std::array<QLineEdit*, 10> SaveSlots{};

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Rebuild();
  void RefreshSlots();
  void ChangedWorking();
  graphics::colorrule* CurrentRule();
  std::string MissionFile(const std::string& name) const;
  void SetTitle(const std::string& what);
  graphics::PColorRules working_;
  graphics::PColorRules kept_;
  bool preview_ = false;
  std::map<int32_t, std::string> names_;
};

}  // namespace editor
