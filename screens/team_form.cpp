/*
 * Runs the team selection dialog: people stand in four face panels, groups 2 to 5, and the player
 * moves them between group 4 (available) and group 3 (the team). ShowTeamSelection fills the form
 * from a TTeamSelection, runs it modally and writes the groups back into the same object. Buttons,
 * double clicks and drops end in Command, which moves the current face, sorts the receiving panel
 * and validates again. Validate turns the limits into text lines, and the first of these also
 * decides whether OK is accepted. Current, the panel holding the selected face, is shared by the
 * class changes, the dragged face and the button visibility.
 */
#include "screens/team_form.h"

#include <algorithm>

#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "screens/campaign_screens_state.h"
#include "screens/face_images.h"
#include "screens/team_face_panel.h"
#include "screens/team_info_panel.h"
#include "screens/team_screen_parts.h"
#include "session/ingame_dialogs.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/object_table.h"
#include "simulation/task_services.h"
#include "toolkit/floating_hints.h"
#include "toolkit/frame_parts.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"

namespace screens {

using namespace toolkit;

namespace {

constexpr int32_t kTeamTextCaption = 715, kTeamTextMyTeam = 719, kTeamTextToMyTeam = 720, kTeamTextQuit = 600;
constexpr int32_t kTeamTextYes = 483, kTeamTextNo = 484;
// The limit lines' texts.
constexpr int32_t kTextTooFew = 721, kTextTooMany = 722, kTextClassTooFew = 723, kTextClassTooMany = 724,
                  kTextClassBetween = 725, kTextClassNone = 726, kTextClassExactly = 727, kTextExactly = 728,
                  kTextBetween = 729;
// The sort boxes' hints by key (combat, engineering, mechanics, science, class)
// and the class buttons' hints (texts 731..737).
constexpr int32_t kTeamSortHints[5] = {647, 648, 650, 649, 755};
constexpr int32_t kTeamClassHintFirst = 731;
// Indexed by button, not by class number: button i stands for class kClassButtonClasses[i], and
// the hint texts above follow the same button order.
constexpr char kTeamClassElements[7][10] = {"vojak", "inzenyr", "mechanik", "vedec", "sniper", "mortarer", "bazuker"};
// Index 0 belongs to group 2 and index 3 to group 5, the same offset of 2 that Panels uses.
constexpr char kTeamGroupElements[kTeamGroups][18] = {"non-unselectable", "selected", "selectable", "unselectable"};
constexpr char kTeamSortElements[5][6] = {"sold", "eng", "mech", "sci", "prof"};
constexpr int32_t kDragFaceWidth = 40, kDragFaceHeight = 50;

std::u16string TeamNum(int32_t n) { return foundation::AnsiToWide(std::to_string(n)); }

// The right and bottom edges are outside, so touching controls never both match. The point is
// compared with Left and Top directly and must therefore be relative to the control's parent, here
// the form.
bool OverTeamControl(const TDXControl* c, int32_t x, int32_t y) {
  return c && c->Visible && x >= c->Left && x < c->Left + c->Width && y >= c->Top && y < c->Top + c->Height;
}

}  // namespace

// Puts the values into the "%s" places from left to right: "%s to %s" with 2 and 5 gives "2 to 5".
// Values beyond the last place are dropped, and places without a value stay in the text.
std::u16string FillPlaces(std::u16string text, const std::vector<std::u16string>& values) {
  size_t from = 0;
  for (const std::u16string& v : values) {
    const size_t at = text.find(u"%s", from);
    if (at == std::u16string::npos) break;
    text.replace(at, 2, v);
    // Searching goes on behind the inserted value, so a "%s" inside a value is not taken for a
    // place.
    from = at + v.size();
  }
  return text;
}

// Returns one line for each broken limit, the team's total first and then the classes in number
// order; an empty result means that all limits are kept. The order matters because Command shows
// the first line when it refuses OK.
std::vector<std::u16string> TeamLimitLines(int32_t n, int32_t min, int32_t max,
                                           const std::array<int32_t, kTeamClasses + 1>& counts,
                                           const std::array<int32_t, kTeamClasses + 1>& cmins,
                                           const std::array<int32_t, kTeamClasses + 1>& cmaxs) {
  std::vector<std::u16string> lines;
  const auto line = [&lines](int32_t text, std::vector<std::u16string> values) {
    lines.push_back(FillPlaces(foundation::GetText(text), values));
  };
  // At most one line comes from the total. With min 3 and max 6, both n = 2 and n = 8 give the
  // "between" text with 3 and 6; with min 0 and max 6, n = 8 gives "too many" with 6. An equal min
  // and max is tested first so that it names one number instead of a range.
  if (min == max && n != min)
    line(kTextExactly, {TeamNum(max)});
  else if (n < min)
    max >= kNoMaximum ? line(kTextTooFew, {TeamNum(min)}) : line(kTextBetween, {TeamNum(min), TeamNum(max)});
  else if (n > max)
    min > 0 ? line(kTextBetween, {TeamNum(min), TeamNum(max)}) : line(kTextTooMany, {TeamNum(max)});
  // Stops once kLimitLines lines exist, since the form has that many labels; broken limits of
  // later classes then go unlisted, but the first line is still there to block OK.
  for (int32_t c = 1; c <= kTeamClasses && lines.size() < kLimitLines; ++c) {
    const auto i = static_cast<size_t>(c);
    const int32_t count = counts[i], cmin = cmins[i], cmax = cmaxs[i];
    const std::u16string name = simulation::Definitions.people_names[i];
    // The same choice per class, with a text of its own for a class that is not allowed at all
    // (both limits 0). A cmax of kNoMaximum or more counts as open: cmin 2 without a maximum and
    // count 1 gives "too few" with 2, while cmax 4 gives "between" with 2 and 4.
    if (cmin == cmax && cmin != 0 && count != cmin)
      line(kTextClassExactly, {TeamNum(cmin), name});
    else if (cmin == 0 && cmax == 0 && count > 0)
      line(kTextClassNone, {name});
    else if (cmin > 0 && count < cmin)
      cmax < kNoMaximum ? line(kTextClassBetween, {TeamNum(cmin), TeamNum(cmax), name}) : line(kTextClassTooFew, {TeamNum(cmin), name});
    else if (cmax < kNoMaximum && count > cmax)
      cmin > 0 ? line(kTextClassBetween, {TeamNum(cmin), TeamNum(cmax), name}) : line(kTextClassTooMany, {TeamNum(cmax), name});
  }
  return lines;
}

// --- The dragged face ---

TFace::~TFace() = default;

// Makes the scaled face once and keeps it until Surface is reset, which the drag handler does
// whenever a new drag starts. If there is no face or the scaling fails, Surface stays empty and
// Draw shows nothing.
void TFace::Paint() {
  if (Object > 0 && !Surface && graphics::DisplayState.OGL) {
    tfaceimage* face = UnitFace(Object);
    // The face's pixels may not be there yet, and they are needed before scaling.
    if (face && face->pixels.empty()) RebuildUnitFace(Object);
    if (!face || !GetScaledFaceSurface(*face, kDragFaceWidth, kDragFaceHeight, Surface)) Surface.reset();
  }
  Width = kDragFaceWidth;
  Height = kDragFaceHeight;
  if (Parent && Parent->Parent) Parent->Parent->Invalidate();
}

void TFace::Draw() {
  if (Object > 0 && Surface) Surface->Draw(static_cast<float>(ScreenLeft()), static_cast<float>(ScreenTop()));
}

// --- The form ---

void TTeamForm::FormCreate() {
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"TeamForm");
  for (size_t i = 0; i < ClassButtons.size(); ++i) {
    ClassButtons[i] = NewControl<TDXImageButton>(this, 0, 0, 0, 0, u"TeamForm:|$S" + TeamNum(static_cast<int32_t>(i) + 1));
    // The command carries the class number, which Command compares with kClassCommandBase plus
    // each button class.
    ClassButtons[i]->SetCommand(kClassCommandBase + kClassButtonClasses[i]);
  }
  OkButton = NewControl<TDXImageButton>(this, 0, 0, 0, 0, u"TeamForm:|" + foundation::GetText(kTeamOk) + u"$2");
  OkButton->SetCommand(kTeamOk);
  HireButton = NewControl<TDXImageButton>(this, 0, 0, 0, 0, u"TeamForm:|$Hire");
  HireButton->SetCommand(kTeamHire);
  RemoveButton = NewControl<TDXImageButton>(this, 0, 0, 0, 0, u"TeamForm:|$Remo");
  RemoveButton->SetCommand(kTeamRemove);
  CancelButton = NewControl<TDXImageButton>(this, 0, 0, 0, 0, u"TeamForm:|" + foundation::GetText(kTeamCancel) + u"$3");
  CancelButton->SetCommand(kTeamCancel);
  for (size_t i = 0; i < LimitLabels.size(); ++i) {
    LimitLabels[i] = NewControl<TDXLabel>(this, 0, 0, 1, 1, u"TeamForm Test" + TeamNum(static_cast<int32_t>(i) + 1));
    LimitLabels[i]->UseStyle = false;
  }
  Info = NewControl<TInfo>(this, 0, 0, 1, 1, u"TeamFormInfoPanel");
  for (int32_t g = 2; g <= 5; ++g) {
    TFacePanel* panel = NewControl<TFacePanel>(this, 0, 0, 1, 1, u"TeamFormPanel" + TeamNum(g));
    // The Visible test keeps selections made while the form is hidden from changing buttons and
    // limit lines; FormShow selects nothing at its end anyway.
    panel->OnSelect = [this, panel](int32_t) {
      if (Visible) SelectEntry(panel);
    };
    // Called with the dragged face's screen place for as long as the drag lasts, and with shown
    // false to take the face away.
    panel->OnDrag = [this](int32_t x, int32_t y, bool shown) {
      if (!shown) {
        DropFace->Hide();
        return;
      }
      // The object is taken from Current only when the face appears, not at every move. Dropping
      // the old surface makes Paint build the new person's face.
      if (!DropFace->Visible) {
        DropFace->Object = Current && Current->CurrentIndex >= 0
                               ? Current->Entries[static_cast<size_t>(Current->CurrentIndex)].object
                               : 0;
        DropFace->Surface.reset();
        DropFace->Show();
        DropFace->BringToFront();
      }
      // Screen place to form place: with the form at 200, 100 a face at 350, 260 gets Left 150 and
      // Top 160.
      DropFace->Left = x - ScreenLeft();
      DropFace->Top = y - ScreenTop();
      DropFace->Invalidate();
    };
    Panels[static_cast<size_t>(g - 2)] = panel;
  }
  for (TDXLabel** label : {&Caption, &HintLabel, &MyTeam, &ToMyTeam}) {
    const char16_t* name = label == &Caption ? u"TeamFormCaption" : label == &HintLabel ? u"TeamFormHint"
                           : label == &MyTeam ? u"MyTeam" : u"ToMyTeam";
    *label = NewControl<TDXLabel>(this, 0, 0, 1, 1, name);
    (*label)->UseStyle = false;
  }
  for (size_t i = 0; i < SortBoxes.size(); ++i) {
    const std::u16string suffix = (i < 5 ? u"$M" : u"$A") + TeamNum(static_cast<int32_t>(i % 5) + 1);
    SortBoxes[i] = NewImageCheckbox(this, 0, 0, 0, 0, u"TeamForm:|", u"", suffix);
    SortBoxes[i]->OnChange = [this, i](TDXControl*) { SortBoxChanged(i); };
  }
  DropFace = NewControl<TFace>(this, 0, 0, kDragFaceWidth, kDragFaceHeight, u"DropFace");
  DropFace->Hide();
  LayoutStamp = -1;
  SortGuard = false;
  // Must come after the panels are made, since ClearTeam calls each of them without a null test.
  ClearTeam();
}

// Empties the groups and sets every limit to "none": minimum 0, maximum kNoMaximum, no class open
// for change. Current has to go too, because its index would point into a cleared panel.
void TTeamForm::ClearTeam() {
  for (TFacePanel* p : Panels) p->Clear();
  Current = nullptr;
  if (Info) Info->Clear();
  ClassMinimum.fill(0);
  ClassMaximum.fill(kNoMaximum);
  ClassChange.fill(false);
  TeamMinimum = 0;
  TeamMaximum = kNoMaximum;
}

// Drops an entry without complaint when its object is 0, its group is outside 2 to 5 or TeamPerson
// finds nobody. ShowTeamSelection rebuilds the member list from the panels, so a dropped member is
// also missing from the result.
void TTeamForm::AddCandidate(int32_t group, int32_t object, bool classChange, bool movable) {
  if (object == 0 || group < 2 || group > 5 || !TeamPerson(object)) return;
  TFaceEntry entry;
  entry.object = object;
  entry.classChangeAllowed = classChange;
  entry.movable = movable;
  Group(group)->Add(entry);
}

// Places all controls from the "Teamform" template. The window comes first because the form takes
// its size from the frame and is centred with that size.
void TTeamForm::Layout() {
  const std::string t = TeamTemplatePrefix() + "Teamform";
  const auto element = [&t](const char* name) {
    OElement e;
    GetTemplateElement(t, name, e);
    return e;
  };
  OElement window = element("window");
  Frame->ApplyElement(window, true);
  SetBounds(Left, Top, std::max(Frame->Width, 1), std::max(Frame->Height, 1));
  CenterOnScreen();
  HireButton->ApplyElement(element("select"), true);
  RemoveButton->ApplyElement(element("unselect"), true);
  OkButton->ApplyElement(element("ok"), true);
  CancelButton->ApplyElement(element("cancel"), true);
  for (size_t i = 0; i < ClassButtons.size(); ++i) ClassButtons[i]->ApplyElement(element(kTeamClassElements[i]), true);
  const OElement info = element("info");
  Info->SetBounds(info.X, info.Y, std::max(info.Width, 1), std::max(info.Height, 1));
  Info->SkillsMode = false;
  PlaceTeamLabel(HintLabel, element("hint"), graphics::kTextCentre);
  const OElement why = element("why");
  // All limit labels start on the same spot; Validate stacks the ones in use below each other.
  for (TDXLabel* l : LimitLabels) PlaceTeamLabel(l, why, graphics::kTextWrapWide);
  for (size_t g = 0; g < Panels.size(); ++g) {
    const OElement e = element(kTeamGroupElements[g]);
    Panels[g]->SetBounds(e.X, e.Y, std::max(e.Width, 1), std::max(e.Height, 1));
  }
  PlaceTeamLabel(Caption, element("caption"), graphics::kTextCentre | graphics::kTextWrapWide);
  Caption->SetCaption(foundation::GetText(kTeamTextCaption));
  PlaceTeamLabel(MyTeam, element("selected_people"), graphics::kTextCentre);
  MyTeam->SetCaption(foundation::GetText(kTeamTextMyTeam));
  PlaceTeamLabel(ToMyTeam, element("to_select"), graphics::kTextCentre);
  ToMyTeam->SetCaption(foundation::GetText(kTeamTextToMyTeam));
  for (size_t i = 0; i < SortBoxes.size(); ++i)
    SortBoxes[i]->ApplyElement(element(((i < 5 ? "sortmyteam " : "sortapeople ") + std::string(kTeamSortElements[i % 5])).c_str()),
                               true);
  // Only groups 3 and 4 are linked for dragging and react to double clicks; faces in groups 2 and
  // 5 can be selected but not moved this way.
  TFacePanel *team = Group(3), *available = Group(4);
  team->OnDoubleClick = [this](TFacePanel*) { Command(kTeamRemove); };
  available->OnDoubleClick = [this](TFacePanel*) { Command(kTeamHire); };
  // A panel's OnDrop reports its own face landing on the linked panel, so it means the same as a
  // double click there: leave the team, or join it. The handlers are copied, so OnDoubleClick has
  // to be set before this.
  team->OnDrop = team->OnDoubleClick;
  available->OnDrop = available->OnDoubleClick;
  team->LinkForDrag(true, available);
  available->LinkForDrag(true, team);
  LayoutStamp = graphics::DisplayState.VirtualScreenWidth * graphics::DisplayState.UIType;
}

// Brings the form to a known start: no current face, both groups sorted by key 1, buttons and
// limit lines fresh. The panels must already be filled, as sorting and validating work on their
// entries.
void TTeamForm::FormShow() {
  const int32_t width = std::max(graphics::DisplayState.VirtualScreenWidth, 1);
  if (LayoutStamp / width != graphics::DisplayState.UIType) Layout();
  Info->Show();
  CampaignScreensState.currentInfo = Info;
  for (TFacePanel* p : Panels) {
    p->CurrentIndex = -1;
    p->Relayout();
  }
  // With SortGuard set, SortBoxChanged keeps boxes and keys in step but does not sort; the two
  // sorts below then run once each.
  SortGuard = true;
  SortBoxes[0]->SetChecked(true);
  SortBoxes[5]->SetChecked(true);
  SortGuard = false;
  SortKeyTeam = SortKeyAvailable = 1;
  SortTeam();
  SortAvailable();
  SelectEntry(nullptr);
}

// Makes the panel's current face the form's selection, or clears the selection when the panel is
// null or has no current face. It also serves as the refresh after a class change.
void TTeamForm::SelectEntry(TFacePanel* panel) {
  Current = panel && panel->CurrentIndex >= 0 ? panel : nullptr;
  const TFaceEntry* entry = Current ? &Current->Entries[static_cast<size_t>(Current->CurrentIndex)] : nullptr;
  // A class button needs both permissions: the person may change class, and the class is open in
  // this selection.
  for (size_t i = 0; i < ClassButtons.size(); ++i)
    ClassButtons[i]->SetVisible(entry && entry->classChangeAllowed &&
                                ClassChange[static_cast<size_t>(kClassButtonClasses[i])]);
  if (Current) {
    if (std::find(Panels.begin(), Panels.end(), Current) == Panels.end())
      foundation::WriteLog(1, "Team selection: the current face is in no group");
    else
      Current->ForgetSurface(Current->CurrentIndex);
  }
  // Hiring applies to group 4 and removing to group 3, so at most one of the two buttons is
  // visible.
  HireButton->SetVisible(entry && Current == Group(4) && entry->movable);
  RemoveButton->SetVisible(entry && Current == Group(3) && entry->movable);
  Validate();
}

// Moves the current entry of one panel to the end of the other and makes it current there. Does
// nothing without a valid current index, for example when the panel is empty.
void TTeamForm::MoveCurrent(TFacePanel* from, TFacePanel* to) {
  if (from->CurrentIndex < 0 || from->CurrentIndex >= static_cast<int32_t>(from->Entries.size())) return;
  // A copy, not a reference: RemoveAt below takes the original out of the list.
  const TFaceEntry entry = from->Entries[static_cast<size_t>(from->CurrentIndex)];
  to->Add(entry);
  to->CurrentIndex = static_cast<int32_t>(to->Entries.size()) - 1;
  from->RemoveAt(from->CurrentIndex);
  to->Relayout();
  from->Relayout();
}

// Recounts the classes and rewrites all limit lines. It must run after every change to a group or
// a class, because OK relies on LimitTexts being up to date.
void TTeamForm::Validate() {
  std::array<int32_t, kTeamClasses + 1> counts{};
  // Class limits count groups 2 and 3 together, while the total further down counts group 3 alone.
  for (int32_t g : {2, 3})
    for (const TFaceEntry& e : Group(g)->Entries)
      if (const simulation::TQMHuman* p = TeamPerson(e.object); p && p->class_ >= 1 && p->class_ <= kTeamClasses) ++counts[p->class_];
  const std::vector<std::u16string> lines = TeamLimitLines(static_cast<int32_t>(Group(3)->Entries.size()), TeamMinimum,
                                                           TeamMaximum, counts, ClassMinimum, ClassMaximum);
  for (size_t i = 0; i < kLimitLines; ++i) {
    // Labels beyond the last line are emptied too, or an old message would remain and, in the
    // first place, still block OK.
    LimitTexts[i] = i < lines.size() ? lines[i] : std::u16string();
    TDXLabel* label = LimitLabels[i];
    label->SetCaption(LimitTexts[i]);
    if (LimitTexts[i].empty()) continue;
    // As high as its wrapped lines, under the line before it.
    const int32_t width = std::max(label->Width, 1);
    // Rounds up to whole rows: a text 250 wide in a label 100 wide gives (250 + 99) / 100 = 3
    // rows.
    const int32_t rows = std::max(1, (label->Canvas->TextWidth(LimitTexts[i]) + width - 1) / width);
    const int32_t top = i == 0 ? label->Top : LimitLabels[i - 1]->Top + LimitLabels[i - 1]->Height + 2;
    label->SetBounds(label->Left, top, width, std::max(label->Canvas->FontHeight(), 1) * rows);
  }
}

// Writes the class to the person at once rather than keeping it in the entry until OK, then
// selects the same face again to renew its picture, the buttons and the limit lines.
void TTeamForm::ChangeClass(int32_t human_class) {
  if (!Current || Current->CurrentIndex < 0) return;
  simulation::TQMHuman* p = TeamPerson(Current->Entries[static_cast<size_t>(Current->CurrentIndex)].object);
  if (!p) return;
  simulation::SetHumanClass(p, static_cast<uint8_t>(human_class));
  SelectEntry(Current);
  Invalidate();
}

// Sorts in place, best first: keys 1 to 4 by that skill, falling, and any other key by class
// number, rising. The skill total, falling, breaks ties.
void TTeamForm::Sort(TFacePanel* panel, int32_t key) {
  const auto ranksBefore = [key](const simulation::TQMHuman* a, const simulation::TQMHuman* b) {
    if (!a || !b) return false;
    if (key >= 1 && key <= 4) {
      const auto k = static_cast<size_t>(key);
      return a->skill[k] > b->skill[k] || (a->skill[k] == b->skill[k] && SkillTotal(a) > SkillTotal(b));
    }
    return a->class_ < b->class_ || (a->class_ == b->class_ && SkillTotal(a) > SkillTotal(b));
  };
  const auto count = static_cast<int32_t>(panel->Entries.size());
  // Both loops run over the full range on purpose: after pass i the entries 0 to i are in order.
  // Skills 1, 3, 2 stay as they are in pass 0, become 3, 1, 2 in pass 1 and 3, 2, 1 in pass 2.
  // Starting j at i + 1 with this comparison would reverse the order. Exchange takes the surfaces
  // and the current index along.
  for (int32_t i = 0; i < count; ++i)
    for (int32_t j = 0; j < count; ++j)
      if (ranksBefore(TeamPerson(panel->Entries[static_cast<size_t>(i)].object),
                      TeamPerson(panel->Entries[static_cast<size_t>(j)].object)))
        panel->Exchange(i, j);
  Invalidate();
}

// Makes each row of five boxes act as radio buttons. Boxes 0 to 4 sort the team and 5 to 9 the
// available people; box 7 gives key 7 % 5 + 1 = 3 for the available people.
void TTeamForm::SortBoxChanged(size_t box) {
  const bool team = box < 5;
  const int32_t k = static_cast<int32_t>(box % 5) + 1;
  int32_t& key = team ? SortKeyTeam : SortKeyAvailable;
  TDXImageCheckbox* changed = SortBoxes[box];
  if (changed->Checked) {
    // The key has to change before the other boxes are cleared. Clearing the old box comes back
    // here through OnChange, and with the old key still in place the branch below would check it
    // again.
    key = k;
    // Saved and restored instead of simply cleared, so that a guard set by FormShow outlasts this
    // nested use.
    const bool guard = SortGuard;
    SortGuard = true;
    for (size_t other = team ? 0 : 5; other < (team ? 5u : 10u); ++other)
      if (other != box) SortBoxes[other]->SetChecked(false);
    SortGuard = guard;
    if (!SortGuard) team ? SortTeam() : SortAvailable();
  } else if (key == k) {
    const bool guard = SortGuard;
    SortGuard = true;
    changed->SetChecked(true);
    SortGuard = guard;
  }
}

void TTeamForm::Command(int32_t Id) {
  if (Id == kTeamOk) {
    // The first limit line is empty exactly when no limit is broken; otherwise its text is shown
    // and the form stays open.
    if (!LimitTexts[0].empty()) {
      session::query_dialog(LimitTexts[0], {foundation::GetText(kTeamOk)}, true);
      return;
    }
    ModalResult = kTeamOk;
  } else if (Id == kTeamCancel) {
    // Answer 0 is the first button, "yes"; with any other answer the selection goes on.
    if (session::query_dialog(foundation::GetText(kTeamTextQuit),
                              {foundation::GetText(kTeamTextYes), foundation::GetText(kTeamTextNo)}, false) == 0) {
      session::SessionValues.end_of_mission = kEndCancelledSelection;
      ModalResult = kTeamCancel;
    }
  } else if (Id == kTeamHire) {
    MoveCurrent(Group(4), Group(3));
    // Only the receiving group is sorted, since taking an entry out leaves the rest in order.
    // Validate follows the move because the counts have changed.
    SortTeam();
    Info->Refresh();
    Validate();
    if (Group(4)->Entries.empty()) HireButton->Hide();
  } else if (Id == kTeamRemove) {
    MoveCurrent(Group(3), Group(4));
    SortAvailable();
    Info->Refresh();
    Validate();
    if (Group(3)->Entries.empty()) RemoveButton->Hide();
  } else {
    for (const int32_t c : kClassButtonClasses)
      if (Id == kClassCommandBase + c) {
        ChangeClass(c);
        Info->Refresh();
      }
  }
}

// Clears the hint label on every mouse move, then shows a timed hint for the sort box or class
// button under the mouse. The event still goes on to the base form.
bool TTeamForm::HandleEvent(TDXEvent& event) {
  if (event.IsMouse && event.Kind == event_kind::Move) {
    HintLabel->SetCaption(u"");
    for (size_t i = 0; i < SortBoxes.size(); ++i)
      if (OverTeamControl(SortBoxes[i], event.X, event.Y)) ShowTimedHint(SortBoxes[i], foundation::GetText(kTeamSortHints[i % 5]));
    for (size_t i = 0; i < ClassButtons.size(); ++i)
      if (OverTeamControl(ClassButtons[i], event.X, event.Y))
        ShowTimedHint(ClassButtons[i], foundation::GetText(kTeamClassHintFirst + static_cast<int32_t>(i)));
  }
  return TDXForm::HandleEvent(event);
}

// --- Opening ---

TTeamForm* TeamScreen() {
  TTeamForm*& form = CampaignScreensState.team;
  if (!form && ToolkitState.Desktop) form = NewControl<TTeamForm>(ToolkitState.Desktop);
  return form;
}

void DestroyTeamScreen() { FreeControl(CampaignScreensState.team); }

// Fills the form, waits for the player and stores the outcome in the selection. ClearTeam has to
// come first, as it would wipe the limits and members set after it.
void ShowTeamSelection(duza::TTeamSelection& selection) {
  TTeamForm* form = TeamScreen();
  if (!form) return;
  form->ClearTeam();
  form->TeamMinimum = selection.minimum;
  form->TeamMaximum = selection.maximum;
  for (const duza::TTeamMember& m : selection.members)
    form->AddCandidate(m.group, m.person, m.change_class, m.changeable);
  for (const duza::TTeamClass& c : selection.classes) {
    if (c.class_ < 1 || c.class_ > kTeamClasses) continue;
    const auto i = static_cast<size_t>(c.class_);
    form->ClassChange[i] = true;
    // A negative limit means "not given" and leaves the default of ClearTeam: minimum 2 with
    // maximum -1 asks for at least two and sets no upper bound.
    if (c.minimum >= 0) form->ClassMinimum[i] = c.minimum;
    if (c.maximum >= 0) form->ClassMaximum[i] = c.maximum;
  }
  form->ShowModal();
  // The groups as the player left them, the chosen team first in its order.
  std::vector<duza::TTeamMember> members;
  for (int32_t g : {3, 2, 4, 5})
    for (const TFaceEntry& e : form->Group(g)->Entries) {
      duza::TTeamMember m;
      m.person = e.object;
      m.group = g;
      m.changeable = e.movable;
      m.change_class = e.classChangeAllowed;
      members.push_back(m);
    }
  // Written back whichever way the form was closed, since ModalResult is not looked at here.
  selection.members = std::move(members);
  CampaignScreensState.lastTeam.clear();
  for (const TFaceEntry& e : form->Group(3)->Entries) CampaignScreensState.lastTeam.push_back(e.object);
  CampaignScreensState.currentInfo = nullptr;
}

}  // namespace screens
