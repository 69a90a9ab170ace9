/*
 * Runs the campaign window, which draws the tree of campaign saves, lets the player pick a save,
 * set the difficulty or delete a branch, and plays what follows a save. FormShow scans the saves,
 * picks the current one and adds a placeholder node for its next mission; clicks in the tree move
 * both. PlayMission asks MissionRoadFrom what comes next and hands over to the mission, a video or
 * a sequence screen. The current save and the placeholder live in GameShellState, and the
 * placeholder has to go before the window is left. Drawing the tree marks the used rows, whose
 * mission names are then written beside it.
 */
#include "game/campaign_window.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "foundation/archive/data_chain.h"
#include "foundation/archive/pak.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/process_helpers.h"
#include "foundation/text/language_texts.h"
#include "game/game_shell_state.h"
#include "game/main_menu.h"
#include "game/player_profiles.h"
#include "game/sequences/sequence_screens.h"
#include "game/sequences/sequences_hooks.h"
#include "game/sequences/sequences_state.h"
#include "game/shell_dialogs.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/opengl/tga_pictures.h"
#include "media/media_state.h"
#include "media/music_control.h"
#include "platform/files.h"
#include "platform/host_files.h"
#include "screens/saved_game_list.h"
#include "session/campaign_structure.h"
#include "session/mission_folders.h"
#include "session/saved_games.h"
#include "session/synchronised/session_values.h"
#include "toolkit/frame_parts.h"
#include "toolkit/plain_controls.h"
#include "toolkit/screen_clip.h"
#include "toolkit/template_controls.h"
#include "session/ingame_dialogs.h"

namespace game {

using namespace toolkit;

namespace {

// The order matters: the entries are indexed by picture slot, and the drawing code computes slots,
// such as kPicM1 + i for medals or one common offset from V1, V2 and V4 to their shadow pictures.
// A new picture must not split such a run.
constexpr std::array<const char*, kTreePictureCount> kTreePictureFiles = {
    "M1.tga",  "M2.tga",  "M3.tga",  "Star.tga", "Red.tga", "Yellow.tga", "Green.tga", "Empty.tga",
    "First.tga", "Act.tga", "Shadow.tga", "V1.tga", "V2.tga", "V4.tga",  "H1.tga",    "H2.tga",
    "H4.tga",  "V1s.tga", "V2s.tga", "V4s.tga",  "H1s.tga", "H2s.tga",    "H4s.tga",   "LT.tga",
    "RT.tga",  "T.tga",   "LTs.tga", "RTs.tga",  "Ts.tga",  "camera.tga", "question.tga"};

// Edge scrolling moves the bars this far a frame.
constexpr int32_t kEdgeScroll = 10;
// The mark of a placeholder node's difficulty.
constexpr uint8_t kPlaceholderMark = 255;

// The word is also the first folder of the tree's picture paths. Types from 1 up repeat in threes,
// so 1 and 4 both give "Amer" and 3 gives "Arab"; 0 and below give "Alien".
std::string NationWord() {
  const int32_t type = graphics::DisplayState.UIType;
  if (type <= 0) return "Alien";
  static constexpr std::array<const char*, 3> kNations = {"Amer", "Rus", "Arab"};
  return kNations[static_cast<size_t>((type - 1) % 3)];
}

// Returns a reference, so assigning to Current() or Placeholder() writes the shared shell state
// itself.
session::tcampsave*& Current() { return GameShellState.campaignSave; }
session::tcampsave*& Placeholder() { return GameShellState.campaignPlaceholder; }

// The number is clamped, so one outside the campaign yields the first or last record instead of
// reading past the array.
const session::TCampaignMission& MissionRecord(int32_t m) {
  return session::Campaign.campaign.missions[static_cast<size_t>(std::clamp(m, 0, session::kCampaignMissions - 1))];
}

// The shared pointer is cleared before the node is deleted, so nothing can reach the node through
// it afterwards. Does nothing when there is no placeholder.
void DeletePlaceholder() {
  if (!Placeholder()) return;
  session::delete_campaign_save(std::exchange(Placeholder(), nullptr));
}

// Keeps at most one placeholder by deleting the old one first. None is made without a current save
// or when its mission has no next one.
void CreatePlaceholder() {
  DeletePlaceholder();
  if (Current() && MissionRecord(Current()->mission).next_count > 0)
    Placeholder() = session::new_campaign_save(Current());
}

// The names of the node's subtree, the placeholder left out.
void CollectBranch(const session::tcampsave* node, std::vector<std::string>& names, bool siblings) {
  // The top call passes siblings as false, so only that node and what lies below it are taken;
  // deeper calls pass true to walk whole rows of children. For A with children B and C and a
  // sibling D, the result is A, B, C.
  for (; node; node = siblings ? node->next_sibling : nullptr) {
    if (node != Placeholder()) names.push_back(node->name);
    CollectBranch(node->first_child, names, true);
  }
}

// The text of a saved game's description.txt (archive or folder); empty when none.
std::string SaveDescription(const std::string& folder, const platform::FolderEntry& entry) {
  // The entry's name carries no folder, so it is joined here; the folder passed in must already
  // end with a backslash.
  const std::string path = folder + entry.name;
  try {
    if (entry.isFolder) {
      platform::HostFile file;
      if (!file.Open(path + "\\description.txt", platform::HostFile::Mode::Read)) return {};
      std::string text(static_cast<size_t>(std::max<int64_t>(file.Size(), 0)), '\0');
      // A read that returns fewer bytes than the size counts as no description, so half a text is
      // never searched for save names.
      if (!text.empty() && file.ReadAt(0, text.data(), text.size()) != static_cast<int64_t>(text.size())) return {};
      return text;
    }
    foundation::TPak pak(foundation::TPakOptions{.label = "campaignbranch",
                                                 .quietBuild = true,
                                                 .damagedIsError = true,
                                                 .archiveName = "|" + foundation::ChangeFileExt(path, "")});
    int64_t size = 0;
    const foundation::PakBuffer bytes = pak.ReadFile("description.txt", size);
    if (!bytes || size < 0) return {};
    return std::string(bytes->begin(), bytes->end());
  } catch (const std::exception& e) {
    // One unreadable saved game must not stop the search through the others, so the error is
    // logged and the game counts as having no description.
    foundation::WriteLog(1, "Campaign window: " + path + " not read: " + e.what());
    return {};
  }
}

// The text with every "%s" replaced by the number.
std::u16string WithNumber(std::u16string text, size_t number) {
  const std::u16string value = foundation::AnsiToWide(std::to_string(number));
  // The search goes on behind the inserted number, so the new text is not scanned again.
  for (size_t at = text.find(u"%s"); at != std::u16string::npos; at = text.find(u"%s", at + value.size()))
    text.replace(at, 2, value);
  return text;
}

// Splits at spaces and control characters and drops double quotes, so CAMPAIGN "AM01" gives
// CAMPAIGN and AM01.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // The added space ends the last word, which would otherwise never be pushed.
  for (const char c : text + " ") {
    // The cast keeps characters above 127 from turning negative and being taken for separators.
    if (static_cast<unsigned char>(c) <= ' ') {
      if (!word.empty()) words.push_back(std::exchange(word, std::string()));
    } else if (c != '"') {
      word.push_back(c);
    }
  }
  return words;
}

}  // namespace

// The slot is not checked here, so it must lie in 0..kTreePictureCount - 1.
std::string TreePictureFile(int32_t slot) { return kTreePictureFiles[static_cast<size_t>(slot)]; }

// Columns can be fractional, as a node may stand between two whole columns, so the position is
// rounded to the nearest pixel.
int32_t TreeNodeX(const session::tcampsave& node) {
  return static_cast<int32_t>(std::lround(node.column * kTreeColumn + kTreeMargin));
}
int32_t TreeNodeY(const session::tcampsave& node) { return node.row * kTreeRow + kTreeMargin; }

// Takes a point in the tree's own coordinates, with the scroll position already added. The column
// stays fractional for the lookup while the row is cut to a whole number; the result may be null,
// which callers treat as a click on empty ground.
session::tcampsave* NodeAtTreePoint(int32_t x, int32_t y) {
  const double column = static_cast<double>(x) / kTreeColumn;
  const int32_t row = (y - 3) / kTreeRow;
  return session::campsave_at(row, column);
}

// The first existing file wins, in the order videos folder, first language folder, second language
// folder. When none exists the plain Videos path is returned unchecked, so a result does not prove
// that the file is there.
std::string ResolveBriefing(const std::string& name) {
  const foundation::TProcessState& p = foundation::ProcessState;
  std::vector<std::string> candidates = {p.videosFolder + name, "Videos" + p.mediaLangSuffix + name};
  // Equal suffixes would only check the same path twice.
  if (p.mediaLangSuffix2 != p.mediaLangSuffix) candidates.push_back("Videos" + p.mediaLangSuffix2 + name);
  for (const std::string& c : candidates)
    if (foundation::IsSafeDataName(c) && foundation::DataFileExists(c, false)) return c;
  return "Videos\\" + name;
}

// Decides what follows a save without changing anything. The tests run from the most specific data
// to the least: a video file, a mission without a briefing, a named briefing, the opening
// sequence, the fixed interludes, and last the mission or the window alone.
TMissionRoad MissionRoadFrom(const session::tcampsave& save) {
  TMissionRoad road;
  const int32_t m = save.mission;
  const bool hasNext = MissionRecord(m).next_count > 0;
  const bool nextExists = m + 1 < session::kCampaignMissions;
  // Null after the last mission; every later use of next is guarded by this or by a briefing name,
  // which is empty when next is null.
  const session::TCampaignMission* next = nextExists ? &MissionRecord(m + 1) : nullptr;
  const std::string briefing = next ? next->video_name : std::string();
  // The first two letters of the save's name tell the campaigns apart, in capitals so that the
  // case of the name does not matter. A shorter name is used whole.
  const std::string prefix = foundation::UpperCase(save.name.substr(0, std::min<size_t>(2, save.name.size())));
  // The default for all roads; the sequence helper overwrites it with its own value.
  road.startsMission = hasNext;
  const auto sequence = [&](const std::string& file, TSeqLook look, bool startsMission) {
    road.kind = TMissionRoad::Sequence;
    road.file = ResolveBriefing(file);
    road.look = static_cast<int32_t>(look);
    road.startsMission = startsMission;
  };
  // Needs both the video flag and an .avi name. The campaign's name prefix plays no part here,
  // unlike for sequences.
  if (!briefing.empty() && next->video && foundation::LowerCase(briefing).find(".avi") != std::string::npos) {
    road.kind = TMissionRoad::VideoScreen;
    road.file = ResolveBriefing(briefing);
    return road;
  }
  // A next mission without the video flag has nothing to play first, even if it names a briefing,
  // so the road is returned before that name is looked at.
  if (hasNext && next && !next->video) return road;
  if (!briefing.empty()) {
    // AM briefings fill the screen. AR ones use the mail look when the next mission is flagged for
    // it and the receiver otherwise, which is also the look for the remaining campaigns.
    const TSeqLook look = prefix == "AM"   ? TSeqLook::FullScreen
                          : prefix == "AR" ? (next->email ? TSeqLook::EMail : TSeqLook::Receiver)
                                           : TSeqLook::Receiver;
    sequence(briefing, look, hasNext);
    return road;
  }
  // A save without a parent is the start of the tree, so it gets the campaign's first sequence;
  // the mission follows whatever next_count says.
  if (!save.parent && (prefix == "AM" || prefix == "RU")) {
    sequence(prefix == "AM" ? "AM\\HMV1.seq" : "Ru\\HMV1.seq", prefix == "AM" ? TSeqLook::FullScreen : TSeqLook::Receiver,
             true);
    return road;
  }
  // An interlude fits when both the name prefix and the save's mission number match.
  struct TInterlude {
    const char* campaign;
    int32_t mission;
    const char* file;
    bool startsMission;
  };
  // A false in the last field ends at the campaign window instead of a mission: an RU save at
  // mission 15 plays HMV5 and goes back to the tree, while one at mission 7 plays HMV3 and starts
  // the next mission if there is one.
  static constexpr std::array<TInterlude, 10> kInterludes = {{{"RU", 4, "Ru\\HMV2.seq", true},
                                                              {"RU", 7, "Ru\\HMV3.seq", true},
                                                              {"RU", 11, "Ru\\HMV4.seq", true},
                                                              {"RU", 15, "Ru\\HMV5.seq", false},
                                                              {"RU", 19, "Ru\\HMV6.seq", false},
                                                              {"AM", 3, "AM\\HMV2.seq", true},
                                                              {"AM", 8, "AM\\HMV3.seq", true},
                                                              {"AM", 11, "AM\\HMV4.seq", true},
                                                              {"AM", 15, "AM\\HMV5.seq", false},
                                                              {"AM", 19, "AM\\HMV6.seq", false}}};
  for (const TInterlude& i : kInterludes) {
    if (prefix != i.campaign || m != i.mission) continue;
    // Both must agree: the table may forbid the mission, and a save without a next mission cannot
    // start one.
    sequence(i.file, prefix == "AM" ? TSeqLook::FullScreen : TSeqLook::Receiver, i.startsMission && hasNext);
    return road;
  }
  // No film or sequence fits, so the mission starts at once, or the tree is shown when nothing
  // follows.
  road.kind = hasNext ? TMissionRoad::StartMission : TMissionRoad::ShowWindow;
  return road;
}

// Finds the saved games whose description names one of the given campaign saves. Archives come
// back without their extension and folders under their full name, as DeleteBranch passes them on
// for deletion.
std::vector<std::string> SavedGamesOfBranch(const std::vector<std::string>& saveNames) {
  const std::string folder = foundation::IncludeTrailingBackslash(session::GameSavesFolder());
  std::vector<std::string> found;
  for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
    const bool archive = entry.isFile && foundation::SameText(foundation::ExtractFileExt(entry.name), ".qmp");
    if (!archive && !entry.isFolder) continue;
    const std::vector<std::string> words = Words(SaveDescription(folder, entry));
    bool belongs = false;
    for (size_t i = 0; i + 1 < words.size() && !belongs; ++i) {
      if (!foundation::SameText(words[i], "CAMPAIGN")) continue;
      // The save's name may be either of the two words after CAMPAIGN, so in "CAMPAIGN x AM01"
      // both x and AM01 are compared, regardless of case. The second bound covers a description
      // that ends early.
      for (size_t j = i + 1; j <= i + 2 && j < words.size(); ++j)
        for (const std::string& name : saveNames) belongs = belongs || foundation::SameText(words[j], name);
    }
    if (belongs) found.push_back(archive ? foundation::ChangeFileExt(entry.name, "") : entry.name);
  }
  return found;
}

// A press inside the box is consumed even when no OnPress is set. The coordinates handed on are
// relative to the box and do not include scrolling.
bool TCampBox::HandleEvent(TDXEvent& event) {
  if (event.Kind == event_kind::LeftDown && event.X >= 0 && event.Y >= 0 && event.X < Width && event.Y < Height) {
    if (OnPress) OnPress(event.X, event.Y);
    return true;
  }
  return TDXImage::HandleEvent(event);
}

// --- The difficulty radio -----------------------------------------------------------------------

void TRad::Init() {
  TDXControl::Init();
  Image = NewControl<TDXImage2>(this, 0, 0, 0, 0, u"CampaignRadio radioimg");
  for (int32_t i = 0; i < 3; ++i) {
    Boxes[static_cast<size_t>(i)] =
        NewImageCheckbox(this, 0, 0, 0, 0, u"CampaignRadio:check|", foundation::GetText(camp_command::Easy + i),
                         u"$" + foundation::AnsiToWide(std::to_string(i + 1)));
    // Ticking a box reports the difficulty and lets Select untick the others. Those changes can
    // call back here, but Selected already holds the new index by then, so the unticked boxes
    // simply return.
    Boxes[static_cast<size_t>(i)]->OnChange = [this, i](TDXControl*) {
      TDXImageCheckbox* box = Boxes[static_cast<size_t>(i)];
      if (!box->Checked) {
        // Unticking the selected box ticks it again.
        if (i == Selected) box->SetChecked(true);
        return;
      }
      // Boxes count from 0 and difficulties from 1. Form is set only after the radio has been
      // created, so it may still be null.
      if (Form) Form->SetDifficulty(i + 1);
      Select(i);
    };
  }
}

// Stacks the three boxes one background height apart: with a height of 30 they stand at check.Y,
// check.Y + 30 and check.Y + 60, and the radio is 90 high. It must run before the frame picture
// can be placed, because Select uses the element size stored here.
void TRad::LayOut() {
  OElement podklad, check;
  GetTemplateElement("CampaignRadio", "podklad", podklad);
  GetTemplateElement("CampaignRadio", "check", check);
  ElementWidth = podklad.Width;
  ElementHeight = podklad.Height;
  int32_t widest = podklad.Width;
  for (int32_t i = 0; i < 3; ++i) {
    TDXImageCheckbox* box = Boxes[static_cast<size_t>(i)];
    OElement at = check;
    at.X = check.X;
    at.Y = check.Y + i * podklad.Height;
    box->ApplyElement(at, true);
    widest = std::max(widest, box->Width);
  }
  SetBounds(Left, Top, widest, 3 * podklad.Height);
  // Puts the frame picture in its place again with the new element size.
  Select(Selected);
}

void TRad::Select(int32_t n) {
  // Set before any box is touched, since the boxes' change handlers compare themselves with it.
  Selected = std::clamp(n, 0, 2);
  for (int32_t i = 0; i < 3; ++i) {
    TDXImageCheckbox* box = Boxes[static_cast<size_t>(i)];
    // Only boxes in the wrong state are changed, which ends the chain of calls between Select and
    // the handlers.
    if (box->Checked != (i == Selected)) box->SetChecked(i == Selected);
  }
  static constexpr std::array<const char*, 3> kRects = {"\\Tree\\RectGreen.tga", "\\Tree\\RectYellow.tga",
                                                        "\\Tree\\RectRed.tga"};
  // A picture that fails to load is logged, and the selection still moves.
  try {
    Image->SetPicture(NationWord() + kRects[static_cast<size_t>(Selected)], -1);
  } catch (const std::exception& e) {
    foundation::WriteLog(1, std::string("Campaign window: ") + e.what());
  }
  // Moves the frame by whole elements: selection 2 with a height of 30 puts it at 60.
  const int32_t step = Selected * (Horizontal ? ElementWidth : ElementHeight);
  Image->SetBounds(Horizontal ? step : 0, Horizontal ? 0 : step, ElementWidth, ElementHeight);
  Invalidate();
}

// --- The window -------------------------------------------------------------------------------

TCampForm::~TCampForm() = default;

// Builds the controls with empty bounds; their places are set in FormShow, because they depend on
// the interface type at that time.
void TCampForm::FormCreate() {
  ScreenMode = 1;
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Campaign:window|wind");
  const auto button = [this](const char* element, int32_t command, const char16_t* suffix) {
    auto* b = NewControl<TDXImageButton>(this, 0, 0, 0, 0,
                                         u"Campaign:" + foundation::AnsiToWide(element) + u"|" +
                                             foundation::GetText(command) + suffix);
    b->SetCommand(command);
    return b;
  };
  OpenButton = button("open", camp_command::Open, u"$1");
  DeleteButton = button("delete", camp_command::Delete, u"$2");
  CancelButton = button("cancel", camp_command::Cancel, u"$3");
  CancelButton->IsCancel = true;
  Legend = NewControl<TDXLabel>(this, 0, 0, 0, 0, u"Campaign");
  Legend->UseStyle = false;
  Legend->TextFlags = graphics::kTextWrap;
  Legend->SetCaption(foundation::GetText(kTextLegend1) + u"\r" + foundation::GetText(kTextLegend2) + u"\r" +
                     foundation::GetText(kTextLegend3));
  Radio = NewControl<TRad>(this, 0, 0, 0, 0, u"Radioplace");
  Radio->Form = this;
  // The difficulty panel draws nothing; its place comes from ui.txt when the
  // interface has it.
  const auto& parameters = ToolkitState.UIParameters;
  if (std::any_of(parameters.begin(), parameters.end(),
                  [](const TUIParameterEntry& p) { return p.name == "CampFormDiffPanel"; }))
    DiffPanel = NewControl<TDXControl>(this, u"CampFormDiffPanel");
  Tree = NewControl<TCampBox>(this, 0, 0, 0, 0, u"CampFormBox");
  Tree->SetScrollBars(true, true);
  Text = NewControl<TCampBox>(this, 0, 0, 0, 0, u"CampFormText");
  Text->SetScrollBars(true, false);
  // The box reports points relative to itself, so the scroll position is added to get tree
  // coordinates.
  Tree->OnPress = [this](int32_t x, int32_t y) { ClickTree(x + Tree->HPos, y + Tree->VPos); };
  Difficulty = 2;
  // Differs from the interface types in use, so the first FormShow lays the window out.
  LastInterfaceType = -1;
  // The campaign is read when the window first shows (the loose campaign
  // folders join the data chain then).
  PendingCampaign = session::kDefaultCampaign;
}

// Runs at every show, since the nation's folder may have changed. The surfaces are kept and loaded
// anew, and a missing or failing picture is shrunk to 1 by 1, the sign by which DrawPicture skips
// it.
void TCampForm::LoadPictures() {
  const std::string folder = NationWord() + "\\Tree\\";
  for (int32_t slot = 0; slot < kTreePictureCount; ++slot) {
    auto& picture = Pictures[static_cast<size_t>(slot)];
    if (!picture) picture = std::make_unique<graphics::TSurf>("CampTree/" + TreePictureFile(slot), this);
    try {
      if (!foundation::DataFileExists(graphics::interface_path(folder + TreePictureFile(slot)), false)) {
        // Shrinking also drops the size of a picture loaded earlier for another nation.
        picture->SetSize(1, 1);
        continue;
      }
      picture->SetPicture(folder + TreePictureFile(slot));
      picture->Activate(true);
    } catch (const std::exception& e) {
      foundation::WriteLog(1, std::string("Campaign window: ") + e.what());
      picture->SetSize(1, 1);
    }
  }
  // These two stand for the whole set: without them AfterDrawChildren draws neither tree nor
  // names.
  PicturesLoaded = Pictures[kPicCamera]->width > 1 && Pictures[kPicQuestion]->width > 1;
}

void TCampForm::FormShow() {
  media::Media.music.menuMusicFlag = false;
  Tree->HPos = Tree->VPos = Text->VPos = 0;
  // The places come from the interface's templates, so they are read again only when the interface
  // type has changed.
  if (LastInterfaceType != graphics::DisplayState.UIType) {
    LastInterfaceType = graphics::DisplayState.UIType;
    OElement e;
    GetTemplateElement("Campaign", "window", e);
    SetBounds(Left, Top, std::max(Frame->Width, 1), std::max(Frame->Height, 1));
    GetTemplateElement("Campaign", "radio", e);
    Radio->SetBounds(e.X, e.Y, Radio->Width, Radio->Height);
    Radio->LayOut();
    GetTemplateElement("Campaign", "kecy", e);
    if (!e.TextStyle.empty()) Legend->Canvas->Font = graphics::GetUIColor(e.TextStyle, Legend->Colour);
    Legend->SetBounds(e.X, e.Y, std::max(e.Width, 1), std::max(e.Height, 1));
    GetTemplateElement("Campaign", "texttree", e);
    Text->SetBounds(e.X, e.Y, std::max(e.Width, 1), std::max(e.Height, 1));
    GetTemplateElement("Campaign", "tree", e);
    Tree->SetBounds(e.X, e.Y, std::max(e.Width, 1), std::max(e.Height, 1));
    CenterOnScreen();
  }
  Radio->Select(Difficulty - 1);
  if (!PendingCampaign.empty()) {
    // Comes before the campaign is selected, so that one from a loose folder can be found.
    session::OpenLooseMissionFolders();
    try {
      // The name is emptied before the selection runs, so a campaign that fails to load is
      // reported once and not tried again at the next show.
      session::select_campaign(std::exchange(PendingCampaign, std::string()));
    } catch (const std::exception& e) {
      SayShellLine(std::string("the campaign did not load: ") + e.what());
    }
  }
  // Forgets the old node before the scan; CreatePlaceholder would otherwise delete it after the
  // saves have been read again.
  Placeholder() = nullptr;
  session::tcampsave* selected = session::ScanCampaignSaves();
  // A save without a difficulty of 1 to 3 leaves the player's last choice standing.
  if (selected && selected->difficulty >= 1 && selected->difficulty <= 3) {
    Difficulty = selected->difficulty;
    Radio->Select(Difficulty - 1);
  }
  // Falls back from the scanned save to the node at the top of the tree and then to the root, so
  // Current is null only when the campaign has no nodes to offer.
  Current() = selected ? selected : session::campsave_at(0, 0.5);
  if (!Current()) Current() = session::Campaign.root;
  if (Current()) CreatePlaceholder();
  UpdateButtons();
  LoadPictures();
  const bool played = Current() && Current()->first_child && Current()->first_child->mission != 0;
  OpenButton->ApplyTemplateElement("Campaign", "open",
                                   foundation::GetText(played ? camp_command::Open : camp_command::Start));
  // Comes after the placeholder is made, because that node counts in the size of the tree.
  Layout();
  std::string line = "campaign window of " + session::Campaign.short_name + " at " +
                     (Current() ? Current()->name : std::string("-"));
  // Gives the node's place on the screen: the box's corner plus the place in the tree, less the
  // scrolling.
  if (const session::tcampsave* next = Placeholder())
    line += ", the next mission at " + std::to_string(Tree->ScreenLeft() + TreeNodeX(*next) - Tree->HPos) + "," +
            std::to_string(Tree->ScreenTop() + TreeNodeY(*next) - Tree->VPos);
  SayShellLine(line);
}

// Both buttons act on the current save, so neither works after a click on empty ground or a
// deletion.
void TCampForm::UpdateButtons() {
  OpenButton->Enabled = Current() != nullptr;
  DeleteButton->Enabled = Current() != nullptr;
  OpenButton->Invalidate();
  DeleteButton->Invalidate();
}

// Sizes the scrolled area to the furthest node plus room for its picture: nodes reaching 400 and
// 300 give 450 by 400. It has to run again whenever nodes, the placeholder included, come or go.
void TCampForm::Layout() {
  int32_t largestX = 0, largestY = 0;
  for (const auto& node : session::Campaign.nodes) {
    largestX = std::max(largestX, TreeNodeX(*node));
    largestY = std::max(largestY, TreeNodeY(*node));
  }
  Tree->Picture->SetSize(largestX + 50, largestY + 100);
  Tree->Resized();
  // Has the same height as the tree's picture, so that one vertical scroll position fits both
  // boxes.
  Text->Picture->SetSize(std::max(Text->Width, 1), largestY + 100);
  // The names follow the tree's scrolling in Tick, so their own bars stay hidden.
  if (Text->HScroll) Text->HScroll->Hide();
  if (Text->VScroll) Text->VScroll->Hide();
  Invalidate();
}

// Leaves the radio alone; callers move it themselves, which keeps the radio's own handler from
// going round in a circle.
void TCampForm::SetDifficulty(int32_t value) {
  Difficulty = std::clamp(value, 1, 3);
  Invalidate();
}

void TCampForm::Command(int32_t Id) {
  switch (Id) {
    case camp_command::Cancel:
      // The placeholder is no real save and must not stay in the tree once the window is closed.
      DeletePlaceholder();
      Hide();
      if (Caller) Caller->Show();
      break;
    case camp_command::Open:
      // Stored before the mission starts, so that the session has the difficulty chosen in this
      // window.
      session::SessionValues.game_difficulty = Difficulty;
      // Depends on the interface's nation, not on the campaign being shown.
      if (NationWord() == "Amer") AllowRussianCampaign();
      PlayMission(Current());
      break;
    case camp_command::Easy:
    case camp_command::Normal:
    case camp_command::Hard:
      // Relies on the three commands being consecutive: Hard gives difficulty 3 here and radio
      // index 2 below.
      SetDifficulty(Id - camp_command::Easy + 1);
      Radio->Select(Id - camp_command::Easy);
      break;
    case camp_command::Delete:
      DeleteBranch();
      break;
    default:
      break;
  }
}

void TCampForm::Tick() {
  if (!Visible) return;
  const TPoint cursor = GetMousePos();
  // A bar that is missing or hidden is left alone, so a tree that fits its box does not scroll.
  const auto scroll = [](TDXImageScrollBar* bar, int32_t by) {
    if (bar && bar->Visible) bar->SetPosition(bar->Position + by);
  };
  // Compares with the outermost pixel of the window, so the cursor has to touch the edge itself.
  // In a corner both directions scroll.
  if (cursor.x == 0) scroll(Tree->HScroll, -kEdgeScroll);
  if (cursor.x == Width - 1) scroll(Tree->HScroll, kEdgeScroll);
  if (cursor.y == 0) scroll(Tree->VScroll, -kEdgeScroll);
  if (cursor.y == Height - 1) scroll(Tree->VScroll, kEdgeScroll);
  // Copied on each tick, so the names keep level with the tree however it was scrolled.
  Text->VPos = Tree->VPos;
}

void TCampForm::ClickTree(int32_t x, int32_t y) {
  session::tcampsave* node = NodeAtTreePoint(x, y);
  // The placeholder stands for the mission after the current save, so the current save is played,
  // not the placeholder.
  if (node && node == Placeholder()) {
    session::SessionValues.game_difficulty = Difficulty;
    PlayMission(Current());
    return;
  }
  // Has to come before Current changes. The clicked node stays valid, as it was just found not to
  // be the placeholder.
  DeletePlaceholder();
  // A click on empty ground sets null, which clears the choice and disables the buttons.
  Current() = node;
  bool goesOn = false;
  if (node && MissionRecord(node->mission).next_count > 0) {
    CreatePlaceholder();
    goesOn = true;
  }
  OpenButton->ApplyTemplateElement("Campaign", "open",
                                   foundation::GetText(goesOn ? camp_command::Open : camp_command::Start));
  // The old placeholder is gone and a new one may stand elsewhere, so the size of the tree can
  // have changed.
  Layout();
  if (node && node->difficulty >= 1 && node->difficulty <= 3) {
    Difficulty = node->difficulty;
    Radio->Select(Difficulty - 1);
  }
  Invalidate();
  UpdateButtons();
}

void TCampForm::DeleteBranch() {
  session::tcampsave* current = Current();
  if (!current) return;
  std::vector<std::string> names;
  // Collected before anything is deleted, for the count in the question and for finding the saved
  // games.
  CollectBranch(current, names, false);
  const std::u16string question =
      names.size() == 1 ? foundation::GetText(kTextDeleteOneSave)
                        : WithNumber(foundation::GetText(kTextDeleteSaves), names.size());
  // Answer 0 goes on and any other leaves. Both questions come before the first deletion, so
  // refusing the second one keeps the campaign saves too.
  if (AskQuery(question, session::standard_answers(session::kYesNoAnswers), true) != 0) return;
  const std::vector<std::string> saved = SavedGamesOfBranch(names);
  if (!saved.empty()) {
    const std::u16string also = WithNumber(foundation::GetText(kTextDeleteSavedGames), saved.size());
    if (AskQuery(also, session::standard_answers(session::kYesNoAnswers), true) != 0) return;
    for (const std::string& name : saved) screens::DeleteSaveFrom(session::GameSavesFolder(), name);
  }
  // Deleted on its own first, so that no pointer to it is left when the branch goes.
  DeletePlaceholder();
  session::delete_campaign_save_tree(current);
  // The node no longer exists; until the player clicks another or the window is shown again,
  // nothing is current.
  Current() = nullptr;
  Tree->HPos = Tree->VPos = Text->VPos = 0;
  if (Tree->HScroll) Tree->HScroll->SetPosition(0);
  if (Tree->VScroll) Tree->VScroll->SetPosition(0);
  Layout();
  UpdateButtons();
}

// Hands over to whatever follows the save. The screens used for a video or sequence get either a
// mission to start or this window to return to, never both.
void TCampForm::PlayMission(session::tcampsave* save) {
  if (!save) return;
  media::TMusicState& music = media::Media.music;
  if (music.currentMood == 5) music.currentMood = 0;
  music.menuMusicFlag = true;
  media::update_music(true);
  Current() = save;
  SequencesState.campaignSave = save->name;
  SequencesState.sequenceResult = 1;
  // The placeholder goes before the mission starts (its node is no save).
  const std::string saveName = save->name;
  // Worked out first, as everything below depends on it; it only reads the save.
  const TMissionRoad road = MissionRoadFrom(*save);
  DeletePlaceholder();
  // A mission started from here comes back to this window instead of the menu.
  GameShellState.returnFromMission = ReturnToCampaignWindow;
  HideDesktopBackground();
  // Empty when no mission follows the film; the cases below then use this window as the next form.
  const std::string mission = road.startsMission ? saveName : std::string();
  SayShellLine("campaign plays " + saveName + ": " +
               (road.kind == TMissionRoad::StartMission ? std::string("the mission")
                : road.kind == TMissionRoad::ShowWindow ? std::string("the campaign window")
                                                        : road.file));
  switch (road.kind) {
    case TMissionRoad::StartMission:
      SequencesState.sequenceResult = 1;
      Hide();
      if (SequencesHooks.start_campaign_mission) SequencesHooks.start_campaign_mission(saveName);
      return;
    case TMissionRoad::VideoScreen: {
      Hide();
      TVideoForm_Base* video = SequencesState.videoScreen;
      // Without a screen to play on, the road ends at the campaign window below.
      if (!video) break;
      video->FileName = road.file;
      video->Mission = mission;
      video->NextForm = mission.empty() ? this : nullptr;
      video->Show();
      return;
    }
    case TMissionRoad::Sequence: {
      TPrcSeqForm* screen = SequenceScreen(static_cast<TSeqLook>(road.look));
      Hide();
      if (!screen) break;
      screen->LoadSequence(road.file);
      screen->Mission = mission;
      screen->NextForm = mission.empty() ? this : nullptr;
      screen->Show();
      return;
    }
    case TMissionRoad::ShowWindow:
      break;
  }
  // Reached when there is nothing to play or its screen is missing. The background hidden above is
  // brought back before the window is shown.
  Hide();
  ShowDesktopBackground();
  Show();
}

// --- Drawing ----------------------------------------------------------------------------------

void TCampForm::DrawPicture(int32_t slot, int32_t x, int32_t y) {
  // A width of 1 marks a picture that could not be loaded, so it is skipped. A surface that is not
  // there is activated on first use.
  graphics::TSurf* picture = Pictures[static_cast<size_t>(slot)].get();
  if (!picture || picture->width <= 1 || !graphics::DisplayState.OGL) return;
  if (!picture->surface()) picture->Activate();
  if (graphics::TOGL_Surface* s = picture->surface()) s->Draw(static_cast<float>(x), static_cast<float>(y));
}

// Builds the line from pieces 4, 2 and 1 pixels long, the longest that fits first: a length of 7
// takes 4, 2 and 1. The end y1 is not covered, and a length of zero or less draws nothing.
void TCampForm::DrawVertical(int32_t x, int32_t y0, int32_t y1, bool shadow) {
  for (int32_t y = y0; y < y1;) {
    const int32_t left = y1 - y;
    const int32_t piece = left >= 4 ? 4 : left >= 2 ? 2 : 1;
    DrawPicture((piece == 4 ? kPicV4 : piece == 2 ? kPicV2 : kPicV1) + (shadow ? kPicV1s - kPicV1 : 0), x, y);
    y += piece;
  }
}

// Works like DrawVertical: a width of 11 takes pieces of 4, 4, 2 and 1.
void TCampForm::DrawHorizontal(int32_t x0, int32_t x1, int32_t y, bool shadow) {
  for (int32_t x = x0; x < x1;) {
    const int32_t left = x1 - x;
    const int32_t piece = left >= 4 ? 4 : left >= 2 ? 2 : 1;
    DrawPicture((piece == 4 ? kPicH4 : piece == 2 ? kPicH2 : kPicH1) + (shadow ? kPicH1s - kPicH1 : 0), x, y);
    x += piece;
  }
}

// Draws a node, its lines and then its children, in one of two passes. The shadow pass uses the
// same geometry moved 2 pixels right and down, with shadow pictures and without marks.
void TCampForm::DrawNode(const session::tcampsave& node, bool shadow) {
  const int32_t originX = Tree->ScreenLeft() - Tree->HPos + (shadow ? 2 : 0);
  const int32_t originY = Tree->ScreenTop() - Tree->VPos + (shadow ? 2 : 0);
  const int32_t x = originX + TreeNodeX(node), y = originY + TreeNodeY(node);
  // Tells DrawTextBox which rows have a node and so need a mission name.
  if (node.row >= 0 && node.row < static_cast<int32_t>(usedRows_.size())) usedRows_[static_cast<size_t>(node.row)] = true;
  if (shadow) {
    DrawPicture(kPicShadow, x - 15, y - 10);
  } else {
    // The current save and the placeholder are drawn 2 pixels up and left, so they stand out from
    // the rest.
    const bool raised = &node == Current() || &node == Placeholder();
    // The start picture needs both no parent and no difficulty; a first node that has a difficulty
    // gets that difficulty's colour.
    const int32_t picture = node.parent == nullptr && node.difficulty == 0 ? kPicFirst
                            : node.difficulty == 1                         ? kPicGreen
                            : node.difficulty == 2                         ? kPicYellow
                            : node.difficulty == 3                         ? kPicRed
                                                                           : kPicEmpty;
    DrawPicture(picture, x - 17 - (raised ? 2 : 0), y - 12 - (raised ? 2 : 0));
    if (&node == Current()) DrawPicture(kPicAct, x - 17 - 2, y - 12 - 2);
    if (node.difficulty >= 1 && node.difficulty <= 3) {
      // At most three medals are drawn, 9 pixels apart, at x - 13, x - 4 and x + 5.
      for (int32_t i = 0; i < std::min<int32_t>(node.medals, 3); ++i) DrawPicture(kPicM1 + i, x + 9 * i - 13, y - 9);
      if (node.clean_run) DrawPicture(kPicStar, x - 6, y + 7);
    }
  }
  // The lines to the children.
  std::vector<const session::tcampsave*> children;
  for (const session::tcampsave* c = node.first_child; c; c = c->next_sibling) children.push_back(c);
  // The line runs straight down at the parent's x, which takes a single child to stand in the same
  // column.
  if (children.size() == 1) {
    DrawVertical(x, y + 13, originY + TreeNodeY(*children[0]) - 12, shadow);
  } else if (children.size() > 1) {
    // Starts from the parent's own x, so the bar also reaches the parent when all children lie to
    // one side. A parent at 100 with children at 60 and 140 gets a bar from 60 to 140.
    int32_t left = x, right = x;
    for (const session::tcampsave* c : children) {
      left = std::min(left, originX + TreeNodeX(*c));
      right = std::max(right, originX + TreeNodeX(*c));
    }
    // A short stem leads to the bar at y + 17; the lines down to the children start at y + 20,
    // below the bar.
    DrawVertical(x, y + 13, y + 17, shadow);
    DrawHorizontal(left, right, y + 17, shadow);
    // The three joint pictures share one offset to their shadow versions.
    const int32_t s = shadow ? kPicLTs - kPicLT : 0;
    DrawPicture(kPicLT + s, left, y + 17);
    DrawPicture(kPicRT + s, right - 2, y + 17);
    DrawPicture(kPicT + s, x - 2, y + 17);
    for (const session::tcampsave* c : children)
      DrawVertical(originX + TreeNodeX(*c), y + 20, originY + TreeNodeY(*c) - 12, shadow);
  }
  for (const session::tcampsave* c : children) DrawNode(*c, shadow);
}

void TCampForm::DrawTree(bool shadow) {
  if (session::Campaign.root) DrawNode(*session::Campaign.root, shadow);
}

// Writes the mission names level with the tree's rows. It needs the row marks set by DrawNode in
// the same frame.
void TCampForm::DrawTextBox() {
  const TScreenClip clip(Text->ScreenLeft(), Text->ScreenTop(), Text->Width, Text->Height);
  foundation::TDXFont* font = nullptr;
  int32_t colour = 0xFFFFFF;
  font = graphics::GetUIColor("Campaign Map List Text", colour);
  graphics::TSurf* back = Canvas->Surface();
  const int32_t cameraWidth = Pictures[kPicCamera] ? Pictures[kPicCamera]->width : 0;
  for (int32_t i = 0; i < static_cast<int32_t>(usedRows_.size()); ++i) {
    // Row i leads to mission i + 1, so the last row has no record to show and is skipped.
    if (!usedRows_[static_cast<size_t>(i)] || i + 1 >= session::kCampaignMissions) continue;
    const session::TCampaignMission& mission = MissionRecord(i + 1);
    const int32_t rowTop = Text->ScreenTop() + kTreeRow * i - Text->VPos + 5;
    if (mission.video) DrawPicture(kPicCamera, Text->ScreenLeft() + 10, rowTop);
    if (mission.question_flag) DrawPicture(kPicQuestion, Text->ScreenLeft() + 10, rowTop);
    // Without a surface or font the marks are still drawn and only the name is left out.
    if (!back || !font) continue;
    // The surface's font is swapped for this one line and put back, since the surface is used by
    // other drawing too.
    foundation::TDXFont* own = back->font;
    back->font = font;
    // Leaves room for the camera picture and a quarter more: a width of 20 puts the text 35 pixels
    // from the box's left edge, also in rows without a mark.
    const int32_t textLeft = Text->ScreenLeft() + static_cast<int32_t>(std::lround(cameraWidth * 1.25)) + 10;
    // The same formula as TreeNodeY, so half the font height above it centres the name on the
    // row's nodes.
    const int32_t rowY = Text->ScreenTop() + kTreeRow * i - Text->VPos + kTreeMargin;
    back->TextOut(textLeft, rowY - FontHeight(font) / 2, 0, colour, colour, mission.name, 0, 0,
                  Text->ScreenLeft() + Text->Width);
    back->font = own;
  }
}

void TCampForm::AfterDrawChildren() {
  if (!PicturesLoaded || !graphics::DisplayState.OGL) return;
  // Cleared every frame, as the rows in use change with the tree.
  usedRows_.fill(false);
  {
    // The block ends the tree's clip before the text box sets its own. All shadows are drawn
    // before the nodes, so no shadow falls on a node or line.
    const TScreenClip clip(Tree->ScreenLeft(), Tree->ScreenTop(), Tree->Width, Tree->Height);
    DrawTree(true);
    DrawTree(false);
  }
  DrawTextBox();
}

// --- The window's life ---------------------------------------------------------------------------

session::tcampsave* CurrentCampaignSave() { return Current(); }
session::tcampsave* CampaignPlaceholder() { return Placeholder(); }

// Creates the window once and then returns the same one. The result is null while there is no
// desktop to hold it, which callers have to check.
TCampForm* CreateCampaignWindow() {
  if (!GameShellState.campaignWindow && toolkit::ToolkitState.Desktop)
    GameShellState.campaignWindow =
        NewControl<TCampForm>(toolkit::ToolkitState.Desktop, graphics::DisplayState.VirtualScreenWidth,
                              graphics::DisplayState.VirtualScreenHeight);
  return GameShellState.campaignWindow;
}

// Only forgets the two save pointers and deletes no saves; the window itself is freed.
void DestroyCampaignWindow() {
  Current() = nullptr;
  Placeholder() = nullptr;
  toolkit::FreeControl(GameShellState.campaignWindow);
}

void ShowCampaignWindow(const std::string& campaign, toolkit::TDXForm* caller) {
  TCampForm* window = CreateCampaignWindow();
  if (!window) return;
  // Set before Show, because FormShow reads it. An empty name keeps the campaign that is already
  // selected.
  window->PendingCampaign = campaign;
  window->Caller = caller;
  window->Show();
}

void GoOnFromCampaignSave(const std::string& saveName) {
  TCampForm* window = CreateCampaignWindow();
  if (!window) return;
  session::tcampsave* save = session::find_campaign_save(saveName);
  // A name not found in the loaded tree shows the window, where the player can choose.
  if (!save) {
    window->Show();
    return;
  }
  window->PlayMission(save);
}

void ReturnToCampaignWindow() {
  TCampForm* window = CreateCampaignWindow();
  if (!window) return;
  // The flag is read and cleared in one step, so the rejection sequence plays once. With no
  // mission set, the sequence leads on to the campaign window; without a sequence screen the
  // window is shown directly.
  if (std::exchange(GameShellState.rejected, false)) {
    if (TPrcSeqForm* screen = SequenceScreen(TSeqLook::FullScreen)) {
      screen->LoadSequence(ResolveBriefing("AM\\reject.seq"));
      screen->Mission.clear();
      screen->NextForm = window;
      screen->Show();
      return;
    }
  }
  ShowDesktopBackground();
  window->Show();
}

}  // namespace game
