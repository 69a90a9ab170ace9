// The "Environment" tab beside the view (`TabEnv`): the list of environment
// sets, the chosen set's text and flags, and the preview of all its picture
// variants stacked top to bottom, where a click chooses the variant that the
// environment and wood tools plant (editor/core/environment_tab.h).
#pragma once

#include <array>

#include <QWidget>

#include "editor/core/environment_tab.h"
#include "editor/core/map_object_tools.h"
#include "simulation/definitions/def_rules.h"

class QCheckBox;
class QPushButton;
class QLabel;
class QListWidget;
class QScrollArea;

namespace editor {

class TEnvironmentTab : public QWidget {
 public:
  // choice: what the environment and wood tools plant; the tab writes it.
  TEnvironmentTab(TEnvironmentChoice& choice, QWidget* parent = nullptr);
  // `FillEnvironmentSets`: the set names from the game data, set 1 current.
  void FillEnvironmentSets();
  // `DrawEnvironmentPreview`: the preview built again when the set changed, drawn.
  void DrawEnvironmentPreview();
  // Makes the set (1..100) current, as a click on its list entry does.
  void ChooseSet(int32_t set);
  // A click in the preview at height y (preview pixels): the variant of that band.
  void PreviewClick(int32_t y);
  int32_t CurrentSet() const { return set_; }
  const TEnvironmentPreview& Preview() const { return preview_; }
  // The list row of a set, -1 when it is not listed.
  int RowOfSet(int32_t set) const;

  QListWidget* LBEnvSet = nullptr;       // the set names
  QScrollArea* SBEnvPreview = nullptr;   // holds the preview
  QLabel* ImEnvPreview = nullptr;        // the stacked variants
  QLabel* LabelEnv = nullptr;            // the set's text
  QLabel* LBGroundType = nullptr;        // "GroundType:" flag
  QLabel* LBObstacle = nullptr;          // "Obstacle:" flag
  QLabel* LBDestroy = nullptr;           // "Destroy:" flag
  QLabel* LBCamera = nullptr;            // "Camera:" flag
  QCheckBox* ChBViewZBuffer = nullptr;   // "View z-Buffer"
  QPushButton* ButTrunkLeft = nullptr;   // "<<<"
  QPushButton* ButTrunkRight = nullptr;  // ">>>"
  QCheckBox* ChBRandomTrunk = nullptr;   // "Random"
  QLabel* TrunkLabel = nullptr;          // the chosen trunk

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TEnvironmentChoice& choice_;
  int32_t set_ = 0;        // the current set, 0 before the list is filled
  int32_t built_set_ = 0;  // the set whose preview is built
  TEnvironmentPreview preview_;
  std::array<uint8_t, simulation::kMaxEnviroments + 1> variants_{};  // per set, 1-based
  std::array<uint8_t, simulation::kMaxEnviroments + 1> trunks_{};    // per set, 1-based
  // The trunk controls for the current set: shown for trees of several pictures.
  void ShowTrunkControls();
  void StepTrunk(int32_t step);
  bool filling_ = false;
};

}  // namespace editor
