/*
 * Runs the modal dialog that lists a profile's saves and hands the chosen name back to the caller.
 * ChooseSave sets the mode through the name edit, and FormShow then fills, lays out and selects.
 * FillList rebuilds Entries and the list lines in the same order, so a line's index is also its
 * index in Entries. Picking a line copies the full name to SelectedName and the shorter
 * description to the edit. Command turns one of them into the final name, and ChooseSave reads
 * that from the edit after the form closes. The free functions above the form do the name checks,
 * listing, sorting and deleting without using any control.
 */
#include "screens/saved_game_list.h"

#include <array>
#include <cctype>
#include <exception>
#include <filesystem>
#include <functional>

#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/process_helpers.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "session/mission_folders.h"
#include "session/saved_games.h"
#include "session/session_hooks.h"
#include "toolkit/frame_parts.h"
#include "toolkit/images.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"
#include "screens/screens_state.h"
#include "simulation/definitions/game_ids.h"

namespace screens {


namespace {

using toolkit::OElement;

constexpr uint16_t kSaveListEnter = 13, kSaveListEscape = 27;
// Centred and wrapped.
constexpr uint16_t kSaveListCaptionFlags = 20;
// Where the description starts in a line, and its marker.
constexpr std::u16string_view kColumnMark = u"#60 ";
constexpr std::u16string_view kDamagedMark = u"  (damaged)";
constexpr std::string_view kArchiveExtension = ".qmp";

// The comparison is exact, so a save whose name differs in case is still listed.
bool IsScratchSave(std::string_view name) {
  return name == session::kQuickRestartName || name == session::kInterruptName;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Asks the text with the buttons 483 and 484: true for the first.
bool AskSaveListQuestion(int32_t text) {
  // Without a query dialog the question counts as answered yes. Otherwise the dialog returns the
  // index of the button, and 0 is the first one.
  const auto& ask = session::SessionHooks.screens.query_dialog;
  if (!ask) return true;
  return ask(foundation::GetText(text), {foundation::GetText(483), foundation::GetText(484)}) == 0;
}

void TellSaveListResult(int32_t text) {
  if (const auto& ask = session::SessionHooks.screens.query_dialog)
    ask(foundation::GetText(text), {foundation::GetText(kSaveListOk)});
}

std::u16string SaveListWide(std::string_view s) { return foundation::AnsiToWide(std::string(s)); }

// The text without its trailing blanks.
std::u16string TrimTrailingBlanks(std::u16string text) {
  while (!text.empty() && text.back() == u' ') text.pop_back();
  return text;
}

}  // namespace

// --- Names and entries ---

std::string SaveCampaignKey(std::string_view s) {
  // The fifth character is read below, so anything shorter than five characters has no key.
  if (s.size() <= 4) return {};
  const std::string two = foundation::UpperCase(std::string(s.substr(0, 2)));
  if (two != "RU" && two != "AM" && two != "AR" && two != "AP") return {};
  if (!IsDecimalDigit(s[2]) && !IsDecimalDigit(s[3])) return {};
  // The cast matters because toupper is undefined for a negative char, which an accented ANSI
  // letter can be.
  const char fifth = static_cast<char>(std::toupper(static_cast<unsigned char>(s[4])));
  if (fifth != ' ' && fifth != 'A' && fifth != 'B') return {};
  // Upper case served only the test, and the key keeps the spelling of the name: "am01 Bridge"
  // gives "am 01 ", which sorts after "Am 01 ".
  return std::string(s.substr(0, 2)) + " " + std::string(s.substr(2, 3));
}

// A prefix is five characters long, the length SaveCampaignKey reads and ListSaves cuts off.
// Nation 3 with mission 7 gives "Ru07 ", where the blank fills the fifth place. Missions 16 to 20
// take their code from the table, so nation 1 with mission 20 gives "Am12b".
std::string CampaignSavePrefix(int32_t nation, int32_t mission) {
  static constexpr std::array<const char*, 5> kNations{"Mp", "Am", "Ar", "Ru", "Ap"};
  static constexpr std::array<const char*, 5> kLateMissions{"12a", "13a", "14a", "15a", "12b"};
  if (nation <= 0 || nation >= static_cast<int32_t>(kNations.size()) || mission <= 0 || mission > 20) return {};
  std::string code;
  if (mission <= 15) {
    code = (mission < 10 ? "0" : "") + std::to_string(mission) + " ";
  } else {
    code = kLateMissions[static_cast<size_t>(mission - 16)];
  }
  return kNations[static_cast<size_t>(nation)] + code;
}

bool IsSafeSaveName(std::string_view name, std::string_view folder) {
  if (!foundation::IsPlainComponent(name)) return false;
  // This refuses "." and "..", and an empty name too, since the search finds nothing in it either.
  if (name.find_first_not_of('.') == std::string_view::npos) return false;
  namespace fs = std::filesystem;
  // lexically_normal works on the text alone and does not follow links, so a link lying directly
  // in the folder passes, whatever it points to.
  fs::path base = fs::path(platform::ResolveEnginePath(folder)).lexically_normal();
  // A path ending in a separator has an empty last part. It is dropped here, because parent_path
  // of the entry below comes without it and the two would never compare equal.
  if (base.filename().empty()) base = base.parent_path();
  const fs::path entry = fs::path(platform::ResolveEnginePath(std::string(folder) + std::string(name))).lexically_normal();
  return entry.parent_path() == base && entry.filename() != "." && entry.filename() != "..";
}

std::vector<TSaveEntry> ListSaves(std::string_view folder) {
  std::vector<TSaveEntry> entries;
  const std::string base = foundation::IncludeTrailingBackslash(folder);
  for (const platform::FolderEntry& f : platform::ListFolder(base)) {
    std::string name = f.name;
    if (!f.isFolder) {
      // The size test comes first so that substr cannot start before the name, and it also drops a
      // file called just ".qmp".
      if (name.size() <= kArchiveExtension.size() ||
          !foundation::SameText(name.substr(name.size() - kArchiveExtension.size()), kArchiveExtension))
        continue;
      name.resize(name.size() - kArchiveExtension.size());
    }
    // The test runs on the name without its extension, the same form that DeleteSaveFrom and the
    // form receive later.
    if (IsScratchSave(name) || !IsSafeSaveName(name, base)) continue;
    TSaveEntry e;
    e.name = name;
    e.key = SaveCampaignKey(name);
    // With a key, the first five characters are the prefix: "Am01 Bridge" is described as
    // "Bridge".
    e.description = e.key.empty() ? name : name.substr(5);
    e.time = f.modified;
    // A save is checked as the loader checks it; what does not read is damaged.
    try {
      session::CheckSavedGame(name);
    } catch (const std::exception&) {
      e.damaged = true;
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

// A plain exchange sort: each pass leaves the entry that belongs first at position i. Entries that
// compare equal are not swapped with each other, but a swap with a third one can still change
// their order. Text is compared by character value, so capitals come before small letters.
void SortSaves(std::vector<TSaveEntry>& entries, int32_t mode) {
  const auto after = [mode](const TSaveEntry& a, const TSaveEntry& b) {
    switch (mode) {
      case kSortByDescription: return a.description > b.description;
      case kSortByCampaign: return a.key > b.key;
      // An older time counts as coming after, which puts the newest save on top.
      default: return a.time < b.time;
    }
  };
  for (size_t i = 0; i < entries.size(); ++i)
    for (size_t j = i + 1; j < entries.size(); ++j)
      if (after(entries[i], entries[j])) std::swap(entries[i], entries[j]);
}

// "Am01 Bridge" becomes "Am 01 #60 {Am01 }Bridge", and a name without a key such as "Test" becomes
// five blanks, "#60 " and "Test".
std::u16string SaveListLine(const TSaveEntry& entry) {
  std::u16string line = entry.key.empty() ? std::u16string(5, u' ') : SaveListWide(entry.key);
  line += kColumnMark;
  if (entry.key.empty())
    line += SaveListWide(entry.name);
  else
    line += u"{" + SaveListWide(entry.name.substr(0, 5)) + u"}" + SaveListWide(entry.name.substr(5));
  if (entry.damaged) line += kDamagedMark;
  return line;
}

bool DeleteSaveFrom(std::string_view folder, std::string_view name) {
  const std::string base = foundation::IncludeTrailingBackslash(folder);
  if (!IsSafeSaveName(name, base)) return false;
  const std::string path = base + std::string(name);
  const platform::FileStatus archive = platform::GetFileStatus(path + std::string(kArchiveExtension));
  // The archive is tried first, so if a folder of the same name exists too, it stays. isLink is
  // tested beside exists so that a link is removed even when its target is not reported as
  // existing.
  if (archive.exists || archive.isLink) return platform::DeleteFile(path + std::string(kArchiveExtension));
  const platform::FileStatus tree = platform::GetFileStatus(path);
  // A link in the save's place goes itself; what it points to stays.
  if (tree.isLink) return platform::DeleteFile(path);
  if (!tree.isFolder) return false;
  foundation::DeleteFolderTree(path);
  // DeleteFolderTree's outcome is not used here; success is judged by looking whether the folder
  // is gone.
  return !platform::GetFileStatus(path).exists;
}

// --- The preview ---

void TLoadImg::Init() {
  TDXControl::Init();
  Picture = toolkit::NewControl<toolkit::TDXImage>(this, 0, 0, Width, Height, u"Load Preview");
}

// --- The form ---

void TLoadForm::FormCreate() {
  using namespace toolkit;
  // The controls start with no size or place; Layout gives them their positions at the first
  // showing.
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Load:window|Win");
  CaptionLabel = NewControl<TDXLabel>(this, 0, 0, 0, 0, u"LoadForm:|Caption");
  CaptionLabel->UseStyle = false;
  SaveList = NewControl<TDXImageListBox>(this, 0, 0, 0, 0, u"Load listbox:window|Lst");
  const auto button = [this](const char* element, int32_t command, const char16_t* suffix) {
    auto* b = NewControl<TDXImageButton>(this, 0, 0, 0, 0,
                                         u"Load:" + SaveListWide(element) + u"|" + foundation::GetText(command) + suffix);
    b->SetCommand(command);
    return b;
  };
  OkButton = button("load", kSaveListOk, u"$Ok");
  DeleteButton = button("delete", kSaveListDelete, u"$Delete");
  CancelButton = button("back", kSaveListCancel, u"$Cancel");
  const auto box = [this](const char* element, int32_t text, const char16_t* suffix) {
    return NewImageCheckbox(this, 0, 0, 0, 0, u"Load:" + SaveListWide(element) + u"|", foundation::GetText(text), suffix);
  };
  SortByDescriptionBox = box("sort by description", 611, u"$1");
  SortByCampaignBox = box("sort by campaign&mission", 613, u"$2");
  SortByDateBox = box("sort by date", 612, u"$3");
  Preview = NewControl<TLoadImg>(this, 0, 0, 0, 0, u"LoadPreviewImage");
  NameEdit = NewControl<TDXImageEdit>(this, 0, 0, 0, 0, u"Load edit:window|Edit");
  NameEdit->Forbidden = std::u16string(kRefusedSaveChars);
  SaveList->OnChange = [this](TDXControl*, int32_t) { UpdateSelection(); };
  SaveList->OnDblClick = [this](TDXControl*) { Accept(); };
  NameEdit->OnChange = [this](TDXControl*) { UpdateOkButton(); };
  NameEdit->OnEnter = [this](TDXControl*, int32_t) { Accept(); };
  // Newest first until the player picks another order.
  SortMode = kSortByDate;
  // Ticked before its OnChange is set below, so the sort handler cannot run while the form is
  // still being built.
  SortByDateBox->SetChecked(true);
  SortByDescriptionBox->OnChange = [this](TDXControl*) { SortBoxChanged(SortByDescriptionBox, kSortByDescription); };
  SortByCampaignBox->OnChange = [this](TDXControl*) { SortBoxChanged(SortByCampaignBox, kSortByCampaign); };
  SortByDateBox->OnChange = [this](TDXControl*) { SortBoxChanged(SortByDateBox, kSortByDate); };
}

// ChooseSave must set the flag before ShowModal, because FormShow picks the caption and the focus
// by it.
bool TLoadForm::SaveMode() const { return NameEdit->Enabled; }

void TLoadForm::Layout() {
  using namespace toolkit;
  const auto at = [](const char* element) {
    OElement e;
    GetTemplateElement("Load", element, e);
    return e;
  };
  SetBounds(Left, Top, Frame->Width, Frame->Height);
  const OElement list = at("listbox");
  SaveList->Left = list.X, SaveList->Top = list.Y;
  if (SaveList->Items.Count() > 0) SaveList->ItemIndex = 0;
  const OElement picture = at("picture");
  Preview->SetBounds(picture.X, picture.Y, picture.Width, picture.Height);
  Preview->Picture->SetBounds(0, 0, picture.Width, picture.Height);
  Preview->Picture->Stretched = true;
  const OElement caption = at("caption");
  // A template without a caption height gets 24.
  CaptionLabel->SetBounds(caption.X, caption.Y, caption.Width, caption.Height > 0 ? caption.Height : 24);
  CaptionLabel->Canvas->Font = graphics::GetUIColor(caption.TextStyle, CaptionLabel->Colour);
  CaptionLabel->TextFlags = kSaveListCaptionFlags;
  const OElement edit = at("edit");
  NameEdit->Left = edit.X, NameEdit->Top = edit.Y;
  // Remembered so that FormShow lays out again only when the interface type has changed. The
  // initial -1 is there to force the first layout.
  LaidOutType = graphics::DisplayState.UIType;
}

void TLoadForm::FormShow() {
  // Edit and preview are reset first, because UpdateSelection leaves both as they are when no line
  // is selected.
  NameEdit->SetText(u"");
  Preview->Hide();
  FillList();
  if (graphics::DisplayState.UIType != LaidOutType) Layout();
  SetBounds(Left, Top, Frame->Width, Frame->Height);
  CenterInViewArea();
  CaptionLabel->SetCaption(foundation::GetText(SaveMode() ? 591 : 590));
  UpdateSelection();
  // Needed although UpdateSelection calls it too: with no line selected that method returns before
  // reaching the button.
  UpdateOkButton();
  if (SaveMode())
    NameEdit->SetFocus();
  else
    SaveList->SetFocus();
}

void TLoadForm::FillList() {
  const TSaveEntry* selected = SelectedEntry();
  // The name is copied, since the pointer leads into Entries, which is replaced below. It also has
  // to be read before the list is cleared.
  const std::string remembered = selected ? selected->name : std::string();
  SaveList->Clear();
  Entries = ListSaves(session::GameSavesFolder());
  SortSaves(Entries, SortMode);
  int32_t select = -1;
  for (size_t i = 0; i < Entries.size(); ++i) {
    SaveList->Items.Add(SaveListLine(Entries[i]));
    if (!remembered.empty() && Entries[i].name == remembered) select = static_cast<int32_t>(i);
  }
  // A name left by the last save takes precedence over the remembered line and is used for one
  // filling only.
  if (!NameToSelect.empty()) {
    for (size_t i = 0; i < Entries.size(); ++i)
      if (Entries[i].name == NameToSelect) {
        select = static_cast<int32_t>(i);
        break;
      }
    NameToSelect.clear();
  }
  SaveList->ItemIndex = select;
  SaveList->Resized();
}

const TSaveEntry* TLoadForm::SelectedEntry() const {
  const int32_t i = SaveList ? SaveList->ItemIndex : -1;
  // The pointer is valid only until the next FillList. The range check covers both -1 and a line
  // beyond Entries.
  return i >= 0 && i < static_cast<int32_t>(Entries.size()) ? &Entries[static_cast<size_t>(i)] : nullptr;
}

void TLoadForm::UpdateSelection() {
  const TSaveEntry* entry = SelectedEntry();
  if (!entry) {
    DeleteButton->Hide();
    return;
  }
  DeleteButton->Show();
  // Load mode returns this name, because the description in the edit may lack the campaign prefix.
  SelectedName = entry->name;
  ShowPreview(*entry);
  // The edit shows the description; the full name stays in SelectedName.
  NameEdit->SetText(SaveListWide(entry->description));
  UpdateOkButton();
}

void TLoadForm::ShowPreview(const TSaveEntry& entry) {
  Preview->Hide();
  if (entry.damaged) return;
  const std::string profile = foundation::WideToAnsi(foundation::GetProfilePath());
  const std::string link = "UserProfiles\\" + profile + "\\GameSaves\\" + entry.name;
  std::string picture = link + "\\preview.tga";
  bool linked = false;
  if (platform::FileExists(session::GameSavesFolder() + entry.name + std::string(kArchiveExtension)) &&
      foundation::DataChain.gamePak) {
    // An archived save is attached to the game's pak for the moment, so its picture is found by
    // the bare member name. A folder save is read by its path under the profile.
    foundation::DataChain.gamePak->AddPakFile(link, false, -1);
    linked = true;
    picture = "preview.tga";
  }
  try {
    if (foundation::DataFileExists(picture, false)) {
      Preview->Picture->SetPicture("|" + picture, -1);
      if (Preview->Picture->Picture) Preview->Picture->Picture->Activate(true);
      Preview->Show();
    }
  } catch (const std::exception&) {
    // A preview that does not read is not shown; the save itself was checked.
    Preview->Hide();
  }
  // Reached after a failed read as well, because the exception is caught above; otherwise the
  // archive would stay attached. The picture is set and activated before this point.
  if (linked) foundation::DataChain.gamePak->UnlinkPakFile(link);
}

void TLoadForm::SortBoxChanged(toolkit::TDXImageCheckbox* box, int32_t mode) {
  if (box->Checked) {
    // Set before the other boxes are cleared: going from date to campaign makes the mode 2, so the
    // date box's handler, called with 3, does nothing.
    SortMode = mode;
    for (toolkit::TDXImageCheckbox* other : {SortByDescriptionBox, SortByCampaignBox, SortByDateBox})
      if (other != box && other->Checked) other->SetChecked(false);
    FillList();
    UpdateSelection();
    Invalidate();
  } else if (mode == SortMode) {
    // Clicking the active box would leave no order ticked, so it is ticked again.
    box->SetChecked(true);
  }
}

void TLoadForm::UpdateOkButton() {
  const std::u16string text = NameEdit->Text;
  // The button's visibility doubles as the permission to accept: Accept, reached by Enter and
  // double-click, tests it.
  OkButton->SetVisible(!text.empty() && text != SaveListWide(session::kInterruptName));
}

void TLoadForm::Accept() {
  UpdateOkButton();
  if (OkButton->Visible) Command(kSaveListOk);
}

void TLoadForm::KeyDown(uint16_t Key, uint8_t) {
  if (Key == kSaveListEnter) Accept();
  if (Key == kSaveListEscape) Command(kSaveListCancel);
}

void TLoadForm::DeleteSave(std::string_view name) {
  DeleteSaveFrom(session::GameSavesFolder(), name);
  // The interrupt save is never in the list, so removing it needs no new filling.
  if (name == session::kInterruptName) return;
  FillList();
  UpdateSelection();
  Invalidate();
}

void TLoadForm::Command(int32_t Id) {
  for (toolkit::TDXImageButton* b : {OkButton, CancelButton, DeleteButton}) b->Hover = false;
  switch (Id) {
    case kSaveListOk: {
      if (!SaveMode()) {
        // The selected save's full name; a line picked and then edited keeps it.
        NameEdit->SetText(SaveListWide(SelectedName));
        ModalResult = kSaveListOk;
        break;
      }
      // Trailing blanks are cut so that names differing only in them do not become separate saves.
      const std::u16string typed = TrimTrailingBlanks(NameEdit->Text);
      NameEdit->SetText(typed);
      // Typing "Bridge" in nation 1, mission 1 gives "Am01 Bridge". Picking "Ru07 Bridge" there
      // gives the same, as the edit holds only "Bridge". Outside a campaign the prefix is empty.
      const std::string full =
          CampaignSavePrefix(session::MissionFolders.campaign_number, session::MissionFolders.mission_number) +
          foundation::WideToAnsi(typed);
      SelectedName = full;
      // The name is checked again here, whatever the edit let through.
      if (!IsSafeSaveName(full, session::GameSavesFolder()) ||
          full.find_first_of(foundation::WideToAnsi(std::u16string(kRefusedSaveChars))) != std::string::npos) {
        // ModalResult stays unset, so the dialog remains open for another name.
        TellSaveListResult(623);
        break;
      }
      // Case is ignored in the comparison, but the listed spelling is kept, so the deletion gets
      // the name as it stands on the disk.
      std::string existing;
      for (const TSaveEntry& e : Entries)
        if (foundation::UpperCase(e.name) == foundation::UpperCase(full)) existing = e.name;
      if (!existing.empty()) {
        if (!AskSaveListQuestion(619)) {
          NameToSelect = foundation::WideToAnsi(NameEdit->Text);
          break;
        }
        DeleteSave(existing);
      }
      // Name and selection are set after DeleteSave on purpose: its refill clears NameToSelect,
      // and its UpdateSelection can put another save's description into the edit.
      NameEdit->SetText(SaveListWide(full));
      NameToSelect = full;
      ModalResult = kSaveListOk;
      break;
    }
    case kSaveListCancel:
      ModalResult = kSaveListCancel;
      break;
    case kSaveListDelete: {
      const TSaveEntry* entry = SelectedEntry();
      if (!entry || !AskSaveListQuestion(618)) break;
      // A copy is passed because DeleteSave refills Entries, after which entry must not be used.
      DeleteSave(std::string(entry->name));
      TellSaveListResult(620);
      break;
    }
    default:
      break;
  }
}

TLoadForm* SavedGameList() {
  TLoadForm*& form = ScreensState.SavedGameList.Form;
  // form is a reference into ScreensState, so the assignment stores the new form there for later
  // calls.
  if (!form) form = toolkit::NewControl<TLoadForm>(toolkit::ToolkitState.Desktop, 0, 0, 0, 0, u"LoadForm");
  return form;
}

std::string ChooseSave(bool saveMode) {
  TLoadForm* form = SavedGameList();
  form->NameEdit->Enabled = saveMode;
  if (form->ShowModal() != kSaveListOk) return {};
  // In both modes Command has put the full name into the edit before closing with Ok.
  return foundation::WideToAnsi(form->NameEdit->Text);
}

void DestroySavedGameList() { toolkit::FreeControl(ScreensState.SavedGameList.Form); }

}  // namespace screens
