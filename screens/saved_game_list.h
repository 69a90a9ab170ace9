// The saved-game list: the one dialog for loading and saving games.
//
// It lists the player's saved games (archives <name>.qmp and folders of the
// older form in the profile's GameSaves folder, the session's scratch saves
// "___tmp" and "___interrupt" left out) with a campaign-and-mission key, sorts
// them by description, by key or newest first, previews the selected one and
// deletes saves. The name edit's Enabled flag is the mode: disabled loads,
// enabled saves. In save mode the typed name gets the running campaign's
// prefix, and an existing save of that name is overwritten only after the
// player's yes.
//
// Names are checked wherever they reach the disk, whatever edit they came
// from: one plain path component, not made of dots only, resolving to an entry
// directly inside the save folder. Deleting removes a link itself and never
// what it points to. A save whose description or members do not read shows as
// damaged; loading it is refused by the loader before the game in memory is
// touched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/desktop.h"

namespace toolkit {
class TDXImage;
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageEdit;
class TDXImageFrame;
class TDXImageListBox;
class TDXLabel;
}  // namespace toolkit

namespace screens {

// The dialog's commands (also the language texts of their captions).
inline constexpr int32_t kSaveListOk = 485;
inline constexpr int32_t kSaveListCancel = 486;
inline constexpr int32_t kSaveListDelete = 616;
// The characters the name edit refuses.
inline constexpr std::u16string_view kRefusedSaveChars = u".\\/:*?\"<>|";
// Sort modes.
enum SaveSortMode : int32_t { kSortByDescription = 1, kSortByCampaign = 2, kSortByDate = 3 };

// One listed save.
struct TSaveEntry {
  std::string key;          // campaign-and-mission key, or empty
  std::string name;         // file name without ".qmp", or the folder name
  std::string description;  // the name without its campaign prefix
  int64_t time = 0;         // the file time
  bool damaged = false;     // its description or a member does not read
};

// The campaign-and-mission key of a save name ("Am 01 " for "Am01 Bridge"), empty
// when the name has none.
std::string SaveCampaignKey(std::string_view name);
// The prefix of a new save in campaign (nation index 0..4) mission (1..20); empty
// when either is 0 or out of range.
std::string CampaignSavePrefix(int32_t nation, int32_t mission);
// A name that may reach the save folder: one plain component, not dots only,
// resolving directly inside the folder (engine path with a trailing '\').
bool IsSafeSaveName(std::string_view name, std::string_view folder);
// The saves of the folder (engine path), each checked for damage, unsorted.
std::vector<TSaveEntry> ListSaves(std::string_view folder);
// Sorts the entries by the mode, as the list shows them.
void SortSaves(std::vector<TSaveEntry>& entries, int32_t mode);
// The list line of an entry: the key (or five blanks), "#60 ", then the name
// with its campaign prefix in braces; a damaged save's line ends with a mark.
std::u16string SaveListLine(const TSaveEntry& entry);
// Deletes the save of that name from the folder (engine path): the archive when
// it exists, else the folder tree; a link is removed itself, never followed.
// False when the name is refused or nothing was deleted.
bool DeleteSaveFrom(std::string_view folder, std::string_view name);

// The preview control: a picture child that shows the save's preview.
class TLoadImg : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  toolkit::TDXImage* Picture = nullptr;  // "Load Preview"
  void Init() override;
};

// The load and save form: the list of saves, the name, the preview and the sort boxes.
class TLoadForm : public toolkit::TDXForm {
 public:
  using TDXForm::TDXForm;
  // The last save made from this form, selected at the next filling.
  std::string NameToSelect;
  toolkit::TDXLabel* CaptionLabel = nullptr;
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageListBox* SaveList = nullptr;
  toolkit::TDXImageEdit* NameEdit = nullptr;
  std::string SelectedName;
  toolkit::TDXImageButton* OkButton = nullptr;
  toolkit::TDXImageButton* CancelButton = nullptr;
  toolkit::TDXImageButton* DeleteButton = nullptr;
  TLoadImg* Preview = nullptr;
  toolkit::TDXImageCheckbox* SortByDescriptionBox = nullptr;
  toolkit::TDXImageCheckbox* SortByCampaignBox = nullptr;
  toolkit::TDXImageCheckbox* SortByDateBox = nullptr;
  int32_t SortMode = kSortByDate;
  int32_t LaidOutType = -1;
  // The listed saves in line order.
  std::vector<TSaveEntry> Entries;

  void FormCreate() override;
  void FormShow() override;
  void KeyDown(uint16_t Key, uint8_t Shift) override;
  void Command(int32_t Id) override;

  bool SaveMode() const;
  void FillList();
  void UpdateSelection();  // The selected entry's name, preview and description.
  void UpdateOkButton();   // Ok shows for a name that is not the interrupt save's.
  void Accept();           // Ok, when it shows.
  // Deletes the save and, unless it is the interrupt save, fills the list again.
  void DeleteSave(std::string_view name);
  // The entry of the selected line, or none.
  const TSaveEntry* SelectedEntry() const;

 private:
  void Layout();  // Places the controls by the "Load" template.
  // One sort box on at a time; the list sorted again.
  void SortBoxChanged(toolkit::TDXImageCheckbox* box, int32_t mode);
  void ShowPreview(const TSaveEntry& entry);
};

// The saved-game list's state (a part of ScreensState).
struct TSavedGameListState {
  TLoadForm* Form = nullptr;  // "LoadForm", made at the first opening
};

// Creates the form when there is none.
TLoadForm* SavedGameList();
// Opens the list modally in load or save mode; the chosen name, empty when the
// player cancelled.
std::string ChooseSave(bool saveMode);
// Frees the form.
void DestroySavedGameList();

}  // namespace screens
