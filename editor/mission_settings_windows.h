// The settings windows of the Mission and Files menus: `TFAttitudes`
// ("Attitudes"), the relation of every side to every other side, edited on a
// copy that "&OK" writes back (editor/core/attitudes.h), and `TFOptions`
// ("Editor Preferences"), the terraforming limits and the water depth limit,
// and `TFMapOpt` ("Map Preferences"), the current map's settings
// (editor/core/map_preferences.h), and `TFTech` ("Technologies & Restrictions",
// editor/core/technologies.h).
#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <string>

#include "editor/core/attitudes.h"
#include "editor/core/map_preferences.h"
#include "editor/core/technologies.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTableWidget;

namespace editor {

// `TFAttitudes`.
class TFAttitudes : public QDialog {
 public:
  explicit TFAttitudes(QWidget* parent = nullptr);
  // The grid from the mission's table (on show).
  void Load();
  // A key on the current cell (as the grid's key handler and double-click do).
  void CellKey(TAttitudeKey key);
  // "&Reset", "&OK".
  void ResetClick();
  void OkClick();
  // The grid read back.
  TAttitudeTable GridTable() const;

  QTableWidget* Grid = nullptr;  // `SG`: the sides by the sides
  QCheckBox* Symmetrical = nullptr;  // "Symmetrical attitudes"

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowTable(const TAttitudeTable& table);
};

// `TFOptions`: "&Accept" stores the four values, "&Cancel" nothing. The
// terraforming values live in the map's editor settings; the water depth limit
// is the caller's (water_depth).
class TFOptions : public QDialog {
 public:
  TFOptions(int32_t& water_depth, QWidget* parent = nullptr);
  void AcceptClick();
  QSpinBox* SEdMaxSlopeSelected = nullptr;    // "Max Slope in Selected Area"
  QSpinBox* SEdMaxSlopeUnselected = nullptr;  // "Max Slope in Unselected Area"
  QButtonGroup* RGTerraformingMethod = nullptr;  // 0 "&Lower High Hexes", 1 "&Raise Low Hexes"
  QSpinBox* SEdDEWDepth = nullptr;            // "Dont enter water height:"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int32_t& water_depth_;
};

// `TFMapOpt`: the map's settings, stored only by "&Accept".
class TFMapOpt : public QDialog {
 public:
  TFMapOpt(const std::string& map_name, uint8_t fog_choice, QWidget* parent = nullptr);
  // "&Accept": false (the error shown, the dialog open) when refused.
  bool AcceptClick();
  // The settings as the controls hold them.
  TMapPreferences Values() const;
  uint8_t FogChoice() const { return values_.fog_choice; }

  QComboBox* CBPlayer = nullptr;  // the player's side: "all sides", "Side 1".."Side 8"
  QButtonGroup* FogOfWar = nullptr;  // "Fog of War"
  std::array<QPushButton*, 9> ButFog{};  // [1..8] "fog " + slot
  QSpinBox* SEdEagles = nullptr;     // "Birds Requested"
  QSpinBox* SEdSmallBird = nullptr;  // "Small Bird Prob."
  QSpinBox* SEdWaves = nullptr;      // "Waves Requested"
  QPushButton* PanWaterCol = nullptr;   // "Water"
  QPushButton* PanWaveCol1 = nullptr;   // "Waves 1"
  QSpinBox* SEdWaveCol1 = nullptr;
  QCheckBox* ChBMouseTexts = nullptr;   // "Mouse &Texts"
  QComboBox* CBCampaign = nullptr;       // the campaign, "No Campaign".."Apeman Campaign"
  QComboBox* CBMissionNumber = nullptr;  // the mission number, "Unsorted".."Mission alt. 15"
  QComboBox* CBAuthor = nullptr;         // the author, "(autor)" when empty
  QCheckBox* ChBUseWorkingIOFiles = nullptr;  // "&Working IO Files"
  QLineEdit* EdInputFile = nullptr;      // "Input:"
  QLineEdit* EdOutputFile = nullptr;     // "Output:"
  QPlainTextEdit* MemComments = nullptr;  // the map's editor comments
  QLabel* LabMissionName = nullptr;        // the mission's name (read only)
  QPlainTextEdit* MemBriefing = nullptr;   // its briefing (read only)
  QPlainTextEdit* MemCoordinates = nullptr;  // its coordinates (read only)
  // The ground animations page: the used slots, the chosen one's number,
  // frames, file and shown place, and its buttons.
  QListWidget* GA_list = nullptr;
  QLabel* GA_cl = nullptr;
  QSpinBox* GA_frames = nullptr;
  QLabel* GA_file = nullptr;
  QSpinBox* GA_X = nullptr;
  QSpinBox* GA_Y = nullptr;
  QPushButton* GA_new = nullptr;     // "new"
  QPushButton* GA_delete = nullptr;  // "delete"
  QPushButton* GA_browse = nullptr;  // "B"
  // "B"'s open dialog: the chosen first picture of a series, empty when none
  // (tests replace it).
  std::function<std::string()> ask_series;
  // The refusal's text, and how it is shown (a message box; tests replace it).
  std::string last_error;
  std::function<void(const std::string& text)> show_error;

 private:
  void ShowColour(QPushButton* panel, int32_t colour);
  void PickColour(QPushButton* panel, int32_t& colour);
  void WorkingFilesChanged();
  void FillGroundAnimations(int32_t chosen);
  void ShowGroundAnimation();
  int32_t ChosenGroundAnimation() const;  // -1 none
  void BrowseGroundAnimation();
  TMapPreferences values_;
  std::string map_name_;
};

// `TFTech`: one grid for the "Technologies" and "Restrictions" tabs, edited on
// private copies that "&OK" writes back.
class TFTech : public QDialog {
 public:
  // tab 0 "Technologies", 1 "Restrictions".
  TFTech(int tab, QWidget* parent = nullptr);
  void OkClick();
  // A key on the current cell (the grid's key handler and double-click).
  void CellKey(TTechKey key);
  void AllClick(TAllMode mode);
  void UpgradeClick();
  void DowngradeClick();
  const TTechTables& Tables() const { return tables_; }
  // The row of a technology or building kind, -1 when not listed.
  int RowOf(int32_t number) const;
  bool TechnologiesShown() const;

  QTableWidget* Grid = nullptr;
  QTabBar* Tabs = nullptr;
  std::array<QCheckBox*, 3> Nations{};  // "Americans", "Arabians", "Russians"
  QCheckBox* CrossGrade = nullptr;      // "Cross-grade"
  QPushButton* InventAll = nullptr;     // "Invent All"
  // The information box of a technology's label (tests replace it).
  std::function<void(const std::string& text)> show_info;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill();
  void TickAllNations();
  TTechTables tables_;
  std::vector<TTechRow> rows_;
};

}  // namespace editor
