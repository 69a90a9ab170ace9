// The "Units" tab (`TabUnit`) and the "Unit List" tab (`TabSheet8`) of the main
// window: the unit property panel over the core's TUnitPanel and the grid of
// every object. The widgets carry the form's names as object names.
//
// Every change of a field reads the whole panel into the core's values, applies
// the panel's rules (the lists of a nation, the class, sex, skill, building and
// vehicle dependencies) and shows the values again; so the widgets never hold
// a state the core does not know.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include <QColor>
#include <QWidget>

#include "editor/core/building_pictures.h"
#include "editor/core/direction_images.h"
#include "editor/core/mouse_tools.h"
#include "editor/core/unit_panel.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace editor {

class THitPointBarWidget;

// `TabUnit`: the unit property panel.
class TUnitPanelTab : public QWidget {
 public:
  explicit TUnitPanelTab(TUnitPanel& panel, QWidget* parent = nullptr);

  // The lists again from the game data (a map or its definitions loaded).
  void Reload();
  // The panel shows the core's values (after the unit tool picked or made).
  void ShowValues();
  // The gallery window's pick: "&Gallery" ticked with the gallery and portrait.
  void ChooseGalleryPortrait(const std::string& gallery, int32_t number);
  // The unit whose ranges the unit tool marks (the active page's).
  TRangeUnit RangeUnit() const;

  // "Focus": the window centres the view on the hex.
  std::function<void(int32_t column, int32_t row)> focus_hex;
  // The units changed (Modify): the unit list and the view are refreshed.
  std::function<void()> units_changed;
  // The panel shows new values (the unit tool's range marks follow them).
  std::function<void()> values_shown;
  // The side colour's dialog: the chosen colour, or an invalid one when
  // cancelled (tests replace it).
  std::function<QColor(const QColor& current)> ask_colour;
  // "Save Image" wrote the vehicle's pictures below this folder.
  std::function<void(const std::string& folder)> image_saved;

  QPushButton* ModifyButton() const { return modify_; }
  QPushButton* CancelButton() const { return cancel_; }  // shown while an object is edited; drops the edit
  QTabWidget* Pages() const { return pages_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Makes the pages, their controls and the buttons, and connects them.
  void Build();
  void ReadValues();
  void Changed();
  void FillCombos();
  void ShowVehicleCheck();
  // The gallery portrait of the panel's person drawn again when its gallery,
  // number, nation, class or side colour changed; the number held to the
  // gallery and the sex taken from the portrait.
  void ApplyGalleryFace();
  // The heading pictures with the chosen one tinted, the one before restored.
  void ShowDirectionImages(int32_t chosen);
  // A click on the side's colour panel: a colour dialog for the side.
  void PickSideColour();
  // The picture list of the nation's building types, the chosen one current.
  void FillBuildingList();
  // The preview of the panel's vehicle, drawn again when its parts changed.
  void ShowVehiclePreview(bool shown);
  // "Save Image": the vehicle's interface pictures into the mod's folder.
  void SaveVehicleImage();
  void Focus();

  TUnitPanel& panel_;
  bool showing_ = false;
  QSpinBox* x_ = nullptr;          // `SEdXS`
  QSpinBox* y_ = nullptr;          // `SEdYS`
  QSpinBox* direction_ = nullptr;  // `SEdSmer`
  QCheckBox* random_direction_ = nullptr;  // `ChBNahodnySmer`
  static constexpr int32_t kNoDirectionShown = -1;
  std::array<QLabel*, 6> direction_images_{};  // `Dir0`..`Dir5`
  std::array<TArgbPicture, 6> direction_pictures_;
  int32_t tinted_direction_ = kNoDirectionShown;  // the heading drawn tinted
  QSpinBox* hit_points_ = nullptr;         // `SEdHitpoints`
  THitPointBarWidget* hp_bar_ = nullptr;   // `HPBar`
  QLineEdit* ident_ = nullptr;             // `EdIdent`
  QComboBox* side_ = nullptr;              // `CBStrana`
  QLabel* side_colour_ = nullptr;          // `PanColor`
  std::array<QRadioButton*, 4> nation_{};  // `RGNarod`
  QTabWidget* pages_ = nullptr;            // `PCVlastnosti`
  // Person.
  QComboBox* class_ = nullptr;   // `CBPovolani`
  QLineEdit* name_ = nullptr;    // `EdJmeno`
  QLineEdit* speaker_ = nullptr; // `EdHerec`
  std::array<QRadioButton*, 2> sex_{};  // `RGPohlavi`
  QSpinBox* importance_ = nullptr;      // `SEdImp`
  QSpinBox* strength_ = nullptr;        // `SEdSila`
  QSpinBox* speed_ = nullptr;           // `SEdRychlost`
  std::array<QSpinBox*, 4> base_skill_{};  // `SEdBSkill...`
  std::array<QSpinBox*, 4> skill_{};       // `SEdCombat` ..
  std::array<QLineEdit*, 4> skill_total_{};  // `EdSkill...`
  QCheckBox* set_experience_ = nullptr;   // `ChBSetExperience`
  QSpinBox* aggressivity_ = nullptr;      // `SEdAgresivity`
  QWidget* skills_panel_ = nullptr;
  QWidget* aggressivity_panel_ = nullptr;
  QGroupBox* sex_box_ = nullptr;
  QWidget* face_panel_ = nullptr;
  QPushButton* browse_gallery_ = nullptr;  // "Browse": the gallery window
  QCheckBox* gallery_ = nullptr;      // `ChBFaceGalery`
  QLineEdit* gallery_name_ = nullptr; // `EdGalery`
  QSpinBox* portrait_ = nullptr;      // `SEdXichtNum`
  QSpinBox* voice_ = nullptr;         // `SEdVoice`
  QLabel* voice_label_ = nullptr;     // its caption, hidden with it
  QLabel* face_image_ = nullptr;      // the gallery portrait
  std::string shown_face_;            // what face_image_ shows, as its key
  QWidget* human_fields_ = nullptr;
  // Vehicle.
  QComboBox* chassis_ = nullptr;  // `CBPodvozek`
  QComboBox* control_ = nullptr;  // `CBRizeni`
  QComboBox* engine_ = nullptr;   // `CBMotor`
  QComboBox* weapon_ = nullptr;   // `CBZbran`
  QSpinBox* fuel_ = nullptr;      // `SEdFuel`
  QLabel* vehicle_check_ = nullptr;  // `Label37`
  QLabel* vehicle_image_ = nullptr;  // `VehicleImage`: the preview
  QPushButton* save_image_ = nullptr;  // "Save Image"
  TVehicleParts previewed_{-1, -1, -1, -1};  // the parts vehicle_image_ shows
  // Building.
  QComboBox* building_ = nullptr;  // `CBTypBud`
  QListWidget* building_list_ = nullptr;  // `BuildingList`: the types' pictures
  std::vector<int32_t> listed_buildings_;  // the types building_list_ shows
  TBuildingPictures building_pictures_;
  QSpinBox* level_ = nullptr;      // `SEdLevel`
  QLabel* level_label_ = nullptr;
  QComboBox* lab1_ = nullptr;      // `CBLab1`
  QComboBox* lab2_ = nullptr;      // `CBLab2`
  QComboBox* turret_ = nullptr;    // `CBWeapon`
  QSpinBox* cans_ = nullptr;       // `SEdCans`
  QSpinBox* oil_ = nullptr;        // `SEdOil`
  QSpinBox* siberium_ = nullptr;   // `SEdSiberium`
  QCheckBox* build_stage_ = nullptr;     // `CBBuildStage`
  QCheckBox* all_directions_ = nullptr;  // `ChBVsechny`
  QSpinBox* step_ = nullptr;             // `SEdRozestup`
  QWidget* resources_panel_ = nullptr;
  QWidget* labs_panel_ = nullptr;
  QWidget* turret_panel_ = nullptr;
  // Sources.
  std::array<QRadioButton*, 3> source_{};  // `CansRadio`, `OilRadio`, `SiberiumRadio`
  std::array<QRadioButton*, 4> crate_type_{};  // `SpeedButton11`..`SpeedButton14`
  QListWidget* crate_list_ = nullptr;  // `CrateList`
  QSpinBox* crate_amount_ = nullptr;   // `SEdKolik`
  QCheckBox* serpent_ = nullptr;       // `SerpentCheck`
  QCheckBox* materialize_ = nullptr;   // `ChBMaterializovat`
  QWidget* crate_panel_ = nullptr;
  QPushButton* hide_sources_ = nullptr;
  QPushButton* delete_sources_ = nullptr;
  QPushButton* modify_ = nullptr;  // `ButOk`
  QPushButton* cancel_ = nullptr;  // `ButCancel`
  QPushButton* focus_ = nullptr;   // `Button2`
};

// `TabSheet8`: the unit list.
class TUnitListTab : public QWidget {
 public:
  TUnitListTab(TUnitPanel& panel, QWidget* parent = nullptr);
  // The grid again from the object table.
  void Refresh();

  std::function<void(int32_t column, int32_t row)> focus_hex;
  // An object was loaded into the panel: the Units tab is shown.
  std::function<void()> edit_started;
  std::function<void()> units_changed;
  // "Remove all": the remove-units window.
  std::function<void()> remove_all;
  // Where "Write" puts its file.
  std::string write_path = "units.txt";

  QTableWidget* Grid() const { return grid_; }

 private:
  simulation::PQMUnit CurrentObject() const;
  void FocusCurrent();
  void EditCurrent();

  TUnitPanel& panel_;
  QTableWidget* grid_ = nullptr;  // `SGUnit`
  QPushButton* place_ = nullptr;
};

}  // namespace editor
