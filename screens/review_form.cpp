/*
 * Runs the modal review of the player's people, vehicles and buildings: three face panels on tabs,
 * filtered by category boxes, sorted by key and tied to the numbered unit groups. ShowReview fills
 * the panels and loads the groups before the form opens, and writes the groups back after it
 * closes. In between, the boxes rebuild a panel through Refill, and Tick rebuilds all three when
 * reviewRefresh is set. Panels hold their selection as entry indexes while groups hold object
 * numbers, so anything that reorders or refills a panel has to go through the numbers. FillGuard
 * and SortGuard stop box changes made by the code from starting another refill.
 */
#include "screens/review_form.h"

#include <algorithm>

#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "screens/campaign_screens_state.h"
#include "screens/team_face_panel.h"
#include "screens/team_info_panel.h"
#include "screens/team_screen_parts.h"
#include "session/hover_pass.h"
#include "session/local/local_state.h"
#include "session/order_input.h"
#include "session/selection.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/object_table.h"
#include "simulation/unit_attributes.h"
#include "toolkit/floating_hints.h"
#include "toolkit/frame_parts.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"

namespace screens {

using namespace toolkit;

namespace {

constexpr int32_t kReviewTextCaption = 634, kReviewTextGroupHint = 646;
constexpr int32_t kReviewTabHints[3] = {643, 644, 645};
// Per category box 1..16: its layout element, the tab it belongs to and its hint.
struct CategoryRow {
  const char* element;
  int32_t tab;
  int32_t hint;
};
// The order is a contract with CategoryOf, whose result minus 1 is the row: building kind 28 gives
// category 11, which is row 10, "show resources". FormCreate's picture names also rely on people
// at 1..8, buildings at 9..12 and vehicles at 13..16.
constexpr CategoryRow kCategories[kReviewCategories] = {
    {"show ape", kReviewPeople, 642},          {"show eng", kReviewPeople, 637},
    {"show mech", kReviewPeople, 636},         {"show sci", kReviewPeople, 638},
    {"show sold", kReviewPeople, 635},         {"show snip", kReviewPeople, 639},
    {"show mort", kReviewPeople, 641},         {"show baz", kReviewPeople, 640},
    {"show mainbldg", kReviewBuildings, 660},  {"show defence", kReviewBuildings, 661},
    {"show resources", kReviewBuildings, 662}, {"show special", kReviewBuildings, 663},
    {"show people", kReviewVehicles, 651},     {"show remote", kReviewVehicles, 652},
    {"show computer", kReviewVehicles, 653},   {"show apecar", kReviewVehicles, 654},
};
// Entry t - 1 belongs to tab t, and the tab number is also the kind of the face panel it shows.
constexpr const char* kTabElements[3] = {"zalozka lidi", "zalozka auta", "zalozka budovy"};
constexpr const char* kPeopleSortElements[kReviewPeopleSorts] = {"sort sold", "sort eng", "sort mech", "sort sci"};
// The hints follow the order of the boxes, not of the text numbers: key 3 has 650 and key 4 has
// 649.
constexpr int32_t kPeopleSortHints[kReviewPeopleSorts] = {647, 648, 650, 649};
// The position gives the key that VehicleKey reads, so a new entry or another order has to be
// matched there and in the hints.
constexpr const char* kVehicleSortElements[kReviewVehicleSorts] = {"sort speed", "sort defence", "sort sort",
                                                                   "sort veh", "sort bldg"};
constexpr int32_t kVehicleSortHints[kReviewVehicleSorts] = {655, 656, 657, 658, 659};
// The cursor the map keeps while the review is open.
constexpr uint8_t kReviewCursor = session::cursor_kind::ReviewScreen;

std::u16string ReviewNum(int32_t n) { return foundation::AnsiToWide(std::to_string(n)); }

bool OverReview(const TDXControl* c, int32_t x, int32_t y) {
  // The right and bottom edges are outside: Left 10 with Width 5 covers 10 to 14. A null control
  // is never hit, and whether the control is visible is not asked.
  return c && x >= c->Left && x < c->Left + c->Width && y >= c->Top && y < c->Top + c->Height;
}

// The vehicle's value of a sort key: speed, defence, the weapon's attack efficiencies 1..3.
int32_t VehicleKey(const simulation::TQMVehicle* v, int32_t key) {
  if (key == 1) return v->speed;
  if (key == 2) return v->armour;
  // Keys 3, 4 and 5 become efficiencies 1, 2 and 3.
  return simulation::weapon_eff(v, key - 2);
}

void HideButton(TDXImageButton* b) {
  // The hover mark goes too, so a button hidden under the pointer does not keep it for its next
  // showing.
  b->Hover = false;
  b->Hide();
}

void SetButtonShown(TDXImageButton* b, bool shown) {
  if (shown)
    b->Show();
  else
    HideButton(b);
}

// A timed hint over the control unless it already has the open one.
void HintOver(TDXControl* control, int32_t text) {
  // Without this, every pointer move over the same control would start its hint anew.
  if (ToolkitState.FloatingHint && ToolkitState.FloatingHint->Owner == control) return;
  ShowTimedHint(control, foundation::GetText(text));
}

}  // namespace

// Gives the category 1..16 of an object, counted as in kCategories, or 0 for one the review does
// not list: a missing object, an unlisted class or control, or a building kind outside the ranges
// below.
int32_t TReview::CategoryOf(int32_t number) {
  const simulation::PQMUnit o = TeamObject(number);
  if (!o) return 0;
  if (o->kind == simulation::kKindPerson) {
    switch (static_cast<const simulation::TQMHuman*>(o)->class_) {
      // Four classes share this one box; the other people boxes stand for one class each.
      case 12: case 15: case 16: case 17: return 1;
      case 2: return 2;
      case 3: return 3;
      case 4: return 4;
      case 1: return 5;
      case 5: return 6;
      case 8: return 7;
      case 9: return 8;
      default: return 0;
    }
  }
  if (o->kind == simulation::kKindVehicle) {
    switch (static_cast<const simulation::TQMVehicle*>(o)->control) {
      case 1: return 13;
      case 2: return 14;
      case 3: return 15;
      case 5: return 16;
      default: return 0;
    }
  }
  if (o->kind == simulation::kKindBuilding) {
    const int32_t kind = simulation::building_kind_of(o);
    // Kinds 9 to 25 and 35 fall through all four tests, so such buildings get 0 and Fill leaves
    // them out.
    if (kind >= 0 && kind <= 8) return 9;
    if (kind >= 31 && kind <= 33) return 10;
    if (kind >= 26 && kind <= 30) return 11;
    if (kind == 34 || kind == 36) return 12;
  }
  return 0;
}

// Creates the controls without real bounds; Layout places them from the template when the form is
// shown. The category boxes get their handlers here, while the tab and sort boxes get theirs in
// Layout.
void TReview::FormCreate() {
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"ReviewTeamForm");
  OkButton = NewControl<TDXImageButton>(this, 0, 0, 0, 0, u"ReviewTeamForm:|" + foundation::GetText(kReviewOk) + u"$1");
  OkButton->SetCommand(kReviewOk);
  OkButton->IsCancel = true;
  Caption = NewControl<TDXLabel>(this, 0, 0, 1, 1, u"ReviewTeamFormCaption");
  HintLabel = NewControl<TDXLabel>(this, 0, 0, 1, 1, u"ReviewTeamFormHint");
  Caption->UseStyle = HintLabel->UseStyle = false;
  for (int32_t kind = kReviewPeople; kind <= kReviewBuildings; ++kind) {
    TFacePanel* panel = NewControl<TFacePanel>(this, 0, 0, 1, 1, u"ReviewTeamFormPanel" + ReviewNum(kind));
    panel->Mode = kind;
    Panels[static_cast<size_t>(kind - 1)] = panel;
  }
  for (int32_t n = 1; n <= kReviewCategories; ++n) {
    // The numbering starts again in each family: box 3 is $Prof3, box 11 is $Build3 and box 15 is
    // $Cars3.
    const std::u16string suffix = n <= 8 ? u"$Prof" + ReviewNum(n) : n <= 12 ? u"$Build" + ReviewNum(n - 8) : u"$Cars" + ReviewNum(n - 12);
    TDXImageCheckbox* box = NewImageCheckbox(this, 0, 0, 0, 0, u"ReviewTeamForm:|", u"", suffix);
    const int32_t kind = kCategories[n - 1].tab;
    // The kind is captured by value, so each box refills the panel of its own tab.
    box->OnChange = [this, kind](TDXControl*) { CategoryChanged(kind); };
    CategoryBoxes[static_cast<size_t>(n - 1)] = box;
  }
  Info = NewControl<TInfo>(this, 0, 0, 1, 1, u"InfoPanelReviewTeamForm");
  for (int32_t t = 1; t <= 3; ++t)
    TabBoxes[static_cast<size_t>(t - 1)] = NewImageCheckbox(this, 0, 0, 0, 0, u"ReviewTeamForm:|", u"", u"$Z" + ReviewNum(t));
  for (int32_t k = 1; k <= kReviewPeopleSorts; ++k)
    PeopleSortBoxes[static_cast<size_t>(k - 1)] =
        NewImageCheckbox(this, 0, 0, 0, 0, u"ReviewTeamForm:|", u"", u"$SortLide" + ReviewNum(k));
  for (int32_t k = 1; k <= kReviewVehicleSorts; ++k)
    VehicleSortBoxes[static_cast<size_t>(k - 1)] =
        NewImageCheckbox(this, 0, 0, 0, 0, u"ReviewTeamForm:|", u"", u"$SortAuta" + ReviewNum(k));
  for (int32_t n = 0; n < kReviewGroups; ++n) {
    const auto i = static_cast<size_t>(n);
    Groups[i].clear();
    RecallButtons[i] = NewControl<TDXImageButton>(this, 0, 0, 0, 0, u"ReviewTeamForm:|$GD" + ReviewNum(n));
    StoreButtons[i] = NewControl<TDXImageButton>(this, 0, 0, 0, 0, u"ReviewTeamForm:|$GRD" + ReviewNum(n));
    StoreEmptyButtons[i] = NewControl<TDXImageButton>(this, 0, 0, 0, 0, u"ReviewTeamForm:|$GNRD" + ReviewNum(n));
  }
  // One more list behind the numbered groups, used by Refill to carry the selection over a
  // rebuild. AddToGroup, ClearGroups and StoreGroups do not touch it.
  Groups[kReviewSelectionMemory].clear();
  CtrlMode = false;
  UpdateGroupButtons();
  // No real layout gives a negative stamp, so this marks the form as not yet laid out.
  LayoutStamp = -1;
  // The pointer's hints come before the controls under it take the move.
  MouseHook = [this](TDXEvent& event) {
    if (event.IsMouse && event.Kind == event_kind::Move) PointerMoved(event.X, event.Y);
    return false;
  };
}

// --- The lists ---

void TReview::ClearPanel(int32_t kind) { Panel(kind)->Clear(); }

void TReview::ClearLists() {
  for (int32_t kind = kReviewPeople; kind <= kReviewBuildings; ++kind) ClearPanel(kind);
}

// Adds the player's placed objects of the asked kinds to their panels. Nothing is cleared here, so
// the caller has to empty the panels first or objects appear twice. With all three kinds the boxes
// are set anew from what exists, which drops the user's filter; with fewer kinds the boxes are the
// filter.
void TReview::Fill(bool people, bool vehicles, bool buildings) {
  const bool all = people && vehicles && buildings;
  // Checking a box runs CategoryChanged, which would refill the panel in the middle of this loop;
  // the guard makes it return at once.
  FillGuard = true;
  if (all)
    for (TDXImageCheckbox* box : CategoryBoxes) box->SetChecked(false);
  for (int32_t number = 1; number <= simulation::WorldState.ObjectTableCount; ++number) {
    const simulation::PQMUnit o = simulation::object_by_number(number);
    if (!o || !o->placed || !simulation::is_player_side(o)) continue;
    const int32_t kind = o->kind == simulation::kKindPerson    ? kReviewPeople
                         : o->kind == simulation::kKindVehicle  ? kReviewVehicles
                         : o->kind == simulation::kKindBuilding ? kReviewBuildings
                                                                : 0;
    if (kind == 0 || !(kind == kReviewPeople ? people : kind == kReviewVehicles ? vehicles : buildings)) continue;
    const int32_t category = CategoryOf(number);
    if (category == 0) continue;
    TDXImageCheckbox* box = CategoryBoxes[static_cast<size_t>(category - 1)];
    // With all kinds asked for, the first object of a category checks its box, so the test below
    // lets every listed object through.
    if (all) box->SetChecked(true);
    if (box->Checked) {
      TFaceEntry entry;
      entry.object = number;
      Panel(kind)->Add(entry);
    }
  }
  FillGuard = false;
  if (all)
    for (TDXImageCheckbox* box : CategoryBoxes) {
      // A category without objects loses its box. Enabled keeps that result for TabChanged, since
      // the user may uncheck a box later and it still has to be shown.
      box->SetVisible(box->Checked);
      box->Enabled = box->Checked;
    }
  // Buildings have no sort and stay in the order of the object table.
  if (people) Sort(kReviewPeople);
  if (vehicles) Sort(kReviewVehicles);
}

// Orders the people or vehicle panel by its current key, highest value first. Entries trade places
// through the panel's Exchange, and ranksBefore is strict, so equal entries are not swapped with
// each other.
void TReview::Sort(int32_t kind) {
  TFacePanel* panel = Panel(kind);
  const int32_t key = kind == kReviewPeople ? PeopleSortKey : VehicleSortKey;
  const auto ranksBefore = [kind, key](int32_t a, int32_t b) {
    if (kind == kReviewPeople) {
      const simulation::TQMHuman *p = TeamPerson(a), *q = TeamPerson(b);
      // The key indexes the skill array, so a value outside 1..4 leaves the order alone.
      if (!p || !q || key < 1 || key > 4) return false;
      const auto k = static_cast<size_t>(key);
      // Equal skills are decided by the total: skill 5 with total 12 comes before skill 5 with
      // total 9.
      return p->skill[k] > q->skill[k] || (p->skill[k] == q->skill[k] && SkillTotal(p) > SkillTotal(q));
    }
    const simulation::PQMUnit p = TeamObject(a), q = TeamObject(b);
    // The kind is tested before the casts below, because a number may stand for another object or
    // none.
    if (!p || !q || p->kind != simulation::kKindVehicle || q->kind != simulation::kKindVehicle) return false;
    return VehicleKey(static_cast<const simulation::TQMVehicle*>(p), key) >
           VehicleKey(static_cast<const simulation::TQMVehicle*>(q), key);
  };
  const auto count = static_cast<int32_t>(panel->Entries.size());
  // Both loops run over the full range, and that is what brings the best to the front. Speeds 3,
  // 5, 4 stay put for i = 0, become 5, 3, 4 for i = 1 and 5, 4, 3 for i = 2. Starting j at i + 1
  // with the same test would sort the other way round.
  for (int32_t i = 0; i < count; ++i)
    for (int32_t j = 0; j < count; ++j)
      if (ranksBefore(panel->Entries[static_cast<size_t>(i)].object, panel->Entries[static_cast<size_t>(j)].object))
        panel->Exchange(i, j);
}

// Turns object numbers into entry indexes of one panel. Numbers the panel does not list are passed
// over, so one mixed list can be given to both panels and each takes its own units.
void TReview::SelectFromList(int32_t kind, const std::vector<int32_t>& list) {
  TFacePanel* panel = Panel(kind);
  panel->Selection.clear();
  for (const int32_t object : list)
    for (size_t i = 0; i < panel->Entries.size(); ++i)
      if (panel->Entries[i].object == object) {
        panel->Selection.push_back(static_cast<int32_t>(i));
        break;
      }
}

// Moves the map's selection into the panels: a selected unit that is listed gets chosen in its
// panel and loses its mark on the map. Buildings take no part.
void TReview::SyncSelection() {
  Info->Clear();
  Panel(kReviewPeople)->Selection.clear();
  Panel(kReviewVehicles)->Selection.clear();
  bool deselected = false;
  for (int32_t number = 1; number <= simulation::WorldState.ObjectTableCount; ++number) {
    const simulation::PQMUnit o = simulation::object_by_number(number);
    if (!o || !o->placed || !simulation::is_player_side(o) || o->selected != 1) continue;
    const int32_t kind = o->kind == simulation::kKindPerson ? kReviewPeople : o->kind == simulation::kKindVehicle ? kReviewVehicles : 0;
    if (kind == 0) continue;
    TFacePanel* panel = Panel(kind);
    const auto at = std::find_if(panel->Entries.begin(), panel->Entries.end(),
                                 [number](const TFaceEntry& e) { return e.object == number; });
    // A unit without an entry, for instance one whose category is filtered out, leaves the loop
    // here and stays selected on the map.
    if (at == panel->Entries.end()) continue;
    panel->Selection.push_back(static_cast<int32_t>(at - panel->Entries.begin()));
    session::set_unit_selected(o, 0);
    deselected = true;
    // Info takes the first selected person in table order; a vehicle is not offered to it.
    if (kind == kReviewPeople && Info->Object == 0) Info->Object = number;
  }
  // The map's selection lost units: its main unit and what it spreads follow.
  if (deselected) {
    if (!session::is_selected(session::main_unit())) session::choose_selection_leader();
    session::selection_update();
  }
  TFacePanel* people = Panel(kReviewPeople);
  // With nobody selected, the top person of the sorted list is shown, so the panel is empty only
  // when no people are listed.
  if (Info->Object == 0 && !people->Entries.empty()) Info->Object = people->Entries.front().object;
  Info->Refresh();
}

// --- Groups ---

void TReview::StoreGroup(int32_t n) {
  // The upper bound lets in the memory slot, which Refill stores to, as well as the numbered
  // groups.
  if (n < 0 || n > kReviewSelectionMemory) return;
  std::vector<int32_t>& list = Groups[static_cast<size_t>(n)];
  // Storing replaces the group, so with nothing selected the group becomes empty.
  list.clear();
  for (int32_t kind : {kReviewPeople, kReviewVehicles}) {
    const TFacePanel* panel = Panel(kind);
    // Indexes that no longer fit the panel are dropped instead of being read past its entries.
    for (const int32_t index : panel->Selection)
      if (index >= 0 && index < static_cast<int32_t>(panel->Entries.size()))
        list.push_back(panel->Entries[static_cast<size_t>(index)].object);
  }
}

void TReview::RecallGroup(int32_t n) {
  if (n < 0 || n > kReviewSelectionMemory) return;
  // Both panels are set, the hidden one too, and a unit now missing from the lists is left out
  // without changing the group. The selection on the map is not touched.
  SelectFromList(kReviewPeople, Groups[static_cast<size_t>(n)]);
  SelectFromList(kReviewVehicles, Groups[static_cast<size_t>(n)]);
  Invalidate();
}

void TReview::AddToGroup(int32_t n, int32_t object) {
  // Only the numbered groups are accepted here, not the memory slot. A number already in the group
  // is not added again.
  if (n < 0 || n >= kReviewGroups || object < 0 || object > simulation::WorldState.ObjectTableCount) return;
  std::vector<int32_t>& list = Groups[static_cast<size_t>(n)];
  if (std::find(list.begin(), list.end(), object) == list.end()) list.push_back(object);
}

void TReview::ClearGroups() {
  for (int32_t n = 0; n < kReviewGroups; ++n) Groups[static_cast<size_t>(n)].clear();
}

void TReview::LoadGroups() {
  // The session's groups replace what the form still held from its last opening.
  ClearGroups();
  for (int32_t n = 0; n < kReviewGroups; ++n)
    for (const simulation::TObjectRef& ref : session::SelectionState.groups[static_cast<size_t>(n)].units)
      if (ref.get()) AddToGroup(n, ref.number);
}

// Writes the form's groups back to the session. Numbers that no longer give an object are dropped,
// and every group ends up inactive.
void TReview::StoreGroups() {
  for (int32_t n = 0; n < kReviewGroups; ++n) {
    session::TUnitGroup& group = session::SelectionState.groups[static_cast<size_t>(n)];
    std::vector<simulation::TObjectRef> units;
    for (const int32_t object : Groups[static_cast<size_t>(n)])
      if (const simulation::PQMUnit o = TeamObject(object)) units.emplace_back(o);
    group.units = std::move(units);
    group.active = false;
  }
}

void TReview::SelectAll() {
  for (int32_t kind : {kReviewPeople, kReviewVehicles}) {
    TFacePanel* panel = Panel(kind);
    // Only the panel on show is selected; on the buildings' tab both are hidden and nothing
    // changes.
    if (!panel->Visible) continue;
    panel->Selection.clear();
    for (int32_t i = 0; i < static_cast<int32_t>(panel->Entries.size()); ++i) panel->Selection.push_back(i);
  }
  Invalidate();
}

// Shows at most one of the three buttons that share a group's place. A filled group has its recall
// button, or its store button while Ctrl is held; an empty group has a button only with Ctrl held.
// On the buildings' tab all of them go.
void TReview::UpdateGroupButtons() {
  if (Panel(kReviewPeople)->Visible || Panel(kReviewVehicles)->Visible) {
    for (size_t n = 0; n < kReviewGroups; ++n) {
      const bool filled = !Groups[n].empty();
      SetButtonShown(RecallButtons[n], filled && !CtrlMode);
      SetButtonShown(StoreButtons[n], filled && CtrlMode);
      SetButtonShown(StoreEmptyButtons[n], !filled && CtrlMode);
    }
    return;
  }
  SetFocus();
  // While the buttons are hidden, focus and hover lie on the form, so neither is left on a button
  // that disappears.
  ToolkitState.HoverControl = this;
  for (size_t n = 0; n < kReviewGroups; ++n)
    for (TDXImageButton* b : {RecallButtons[n], StoreButtons[n], StoreEmptyButtons[n]}) HideButton(b);
  ToolkitState.HoverControl = nullptr;
}

// --- The boxes ---

void TReview::Refill(int32_t kind, bool resetCurrent) {
  // The selection has to be saved as object numbers before the panel is cleared, since a new
  // filter or order gives the entries other indexes. Once the panel is filled, the same units are
  // found again by number.
  StoreGroup(kReviewSelectionMemory);
  ClearPanel(kind);
  // A single kind is asked for, so Fill uses the boxes as the filter and does not reset them.
  Fill(kind == kReviewPeople, kind == kReviewVehicles, kind == kReviewBuildings);
  // The memory holds the units of both panels, but only the rebuilt one is set from it; the other
  // never lost its selection.
  if (kind != kReviewBuildings) SelectFromList(kind, Groups[kReviewSelectionMemory]);
  if (resetCurrent) Panel(kind)->CurrentIndex = -1;
  Panel(kind)->Relayout();
  Invalidate();
}

void TReview::CategoryChanged(int32_t kind) {
  // Changes made by Fill itself come through here too, and they must not start another refill.
  if (FillGuard) return;
  Refill(kind, false);
}

// Makes the sort boxes of a kind act as one choice. Checking a box takes its key and unchecks the
// rest; unchecking the box in force puts its check back.
void TReview::SortBoxChanged(int32_t kind, int32_t key) {
  const bool people = kind == kReviewPeople;
  int32_t& current = people ? PeopleSortKey : VehicleSortKey;
  TDXImageCheckbox* changed = people ? PeopleSortBoxes[static_cast<size_t>(key - 1)]
                                     : VehicleSortBoxes[static_cast<size_t>(key - 1)];
  if (changed->Checked) {
    // The key has to change before the others are unchecked. Their handlers come back here, and a
    // box whose key was still current would check itself again.
    current = key;
    const int32_t count = people ? kReviewPeopleSorts : kReviewVehicleSorts;
    for (int32_t k = 1; k <= count; ++k)
      if (k != key) (people ? PeopleSortBoxes[static_cast<size_t>(k - 1)] : VehicleSortBoxes[static_cast<size_t>(k - 1)])->SetChecked(false);
    // Sorting moves the entries, so the current one is dropped along with the refill.
    if (!SortGuard) Refill(kind, true);
  } else if (current == key) {
    // Putting the check back runs this handler once more, and the guard keeps that from refilling
    // an unchanged list. The old value is restored in case the guard was already set.
    const bool guard = SortGuard;
    SortGuard = true;
    changed->SetChecked(true);
    SortGuard = guard;
  }
}

// Switches between the three tabs in the manner of the sort boxes: the tab in force cannot be
// unchecked, and CurrentTab is set before the others lose their check.
void TReview::TabChanged(int32_t tab) {
  TDXImageCheckbox* changed = TabBoxes[static_cast<size_t>(tab - 1)];
  if (!changed->Checked) {
    if (CurrentTab == tab) changed->SetChecked(true);
    return;
  }
  CurrentTab = tab;
  for (int32_t t = 1; t <= 3; ++t)
    if (t != tab) TabBoxes[static_cast<size_t>(t - 1)]->SetChecked(false);
  for (int32_t n = 1; n <= kReviewCategories; ++n) {
    TDXImageCheckbox* box = CategoryBoxes[static_cast<size_t>(n - 1)];
    // Enabled comes from the last full Fill, so an unchecked box of a category that has objects
    // stays on show and can be checked again.
    box->SetVisible(kCategories[n - 1].tab == tab && box->Enabled);
  }
  for (TDXImageCheckbox* box : PeopleSortBoxes) box->SetVisible(tab == kReviewPeople);
  for (TDXImageCheckbox* box : VehicleSortBoxes) box->SetVisible(tab == kReviewVehicles);
  // This has to precede UpdateGroupButtons, which decides by the visibility of the panels.
  for (int32_t kind = kReviewPeople; kind <= kReviewBuildings; ++kind) Panel(kind)->SetVisible(kind == tab);
  // The group buttons belong to the people's and the vehicles' tabs.
  UpdateGroupButtons();
  Invalidate();
}

// --- Showing ---

void TReview::Layout() {
  // Places every control from the template of the current interface and sorts the people and
  // vehicle lists anew.
  const std::string t = TeamTemplatePrefix() + "Reviewteam";
  const auto element = [&t](const char* name) {
    OElement e;
    GetTemplateElement(t, name, e);
    return e;
  };
  Frame->ApplyElement(element("window"), true);
  // The form takes its size from the frame, so the frame's element is applied first.
  SetBounds(Left, Top, std::max(Frame->Width, 1), std::max(Frame->Height, 1));
  OkButton->ApplyElement(element("ok"), true);
  for (int32_t n = 1; n <= kReviewCategories; ++n)
    CategoryBoxes[static_cast<size_t>(n - 1)]->ApplyElement(element(kCategories[n - 1].element), true);
  for (int32_t i = 1; i <= 3; ++i) {
    TDXImageCheckbox* tab = TabBoxes[static_cast<size_t>(i - 1)];
    tab->ApplyElement(element(kTabElements[i - 1]), true);
    tab->OnChange = [this, i](TDXControl*) { TabChanged(i); };
  }
  for (int32_t k = 1; k <= kReviewPeopleSorts; ++k) {
    TDXImageCheckbox* box = PeopleSortBoxes[static_cast<size_t>(k - 1)];
    box->ApplyElement(element(kPeopleSortElements[k - 1]), true);
    box->OnChange = [this, k](TDXControl*) { SortBoxChanged(kReviewPeople, k); };
  }
  for (int32_t k = 1; k <= kReviewVehicleSorts; ++k) {
    TDXImageCheckbox* box = VehicleSortBoxes[static_cast<size_t>(k - 1)];
    box->ApplyElement(element(kVehicleSortElements[k - 1]), true);
    box->OnChange = [this, k](TDXControl*) { SortBoxChanged(kReviewVehicles, k); };
  }
  const OElement review = element("review");
  // All three panels share one rectangle; the tabs decide which of them is seen.
  for (TFacePanel* panel : Panels) panel->SetBounds(review.X, review.Y, std::max(review.Width, 1), std::max(review.Height, 1));
  const OElement current = element("current");
  Info->SetBounds(current.X, current.Y, std::max(current.Width, 1), std::max(current.Height, 1));
  Info->SkillsMode = false;
  Info->Clear();
  PlaceTeamLabel(Caption, element("caption"), graphics::kTextCentre | graphics::kTextWrapWide);
  Caption->SetCaption(foundation::GetText(kReviewTextCaption));
  PlaceTeamLabel(HintLabel, element("hint"), graphics::kTextCentre | graphics::kTextWrapWide);
  for (int32_t n = 0; n < kReviewGroups; ++n) {
    const auto i = static_cast<size_t>(n);
    OElement g = element(("g" + std::to_string(n)).c_str());
    // The three buttons use one element and differ by style: group 3 gets "3def", "3redef" and
    // "3nredef".
    g.Style = std::to_string(n) + "def";
    RecallButtons[i]->ApplyElement(g, true);
    g.Style = std::to_string(n) + "redef";
    StoreButtons[i]->ApplyElement(g, true);
    g.Style = std::to_string(n) + "nredef";
    StoreEmptyButtons[i]->ApplyElement(g, true);
    RecallButtons[i]->SetCommand(kReviewRecallGroup + n);
    StoreButtons[i]->SetCommand(kReviewStoreGroup + n);
    // Both store buttons send the same command, so storing does not depend on whether the group
    // was filled.
    StoreEmptyButtons[i]->SetCommand(kReviewStoreGroup + n);
  }
  // FormShow divides this product by the width to get the interface type back: 1024 * 2 = 2048,
  // and 2048 / 1024 = 2.
  LayoutStamp = graphics::DisplayState.VirtualScreenWidth * graphics::DisplayState.UIType;
  CenterOnScreen();
  // Both lists again in the default order (combat skill, speed); the buildings
  // keep what the opening filled in.
  Panel(kReviewPeople)->Selection.clear();
  // Cleared beforehand, because the refill behind SortBoxChanged would otherwise carry the old
  // selection over.
  Panel(kReviewVehicles)->Selection.clear();
  PeopleSortBoxes[0]->SetChecked(true);
  // Called outright, so that the list is rebuilt even if the box was checked already and reports
  // no change.
  SortBoxChanged(kReviewPeople, 1);
  VehicleSortBoxes[0]->SetChecked(true);
  SortBoxChanged(kReviewVehicles, 1);
}

void TReview::FormShow() {
  // Showing a modal form paused the game; behind the review it goes on as it was.
  session::LocalSession.pause_flag = PauseBeforeOpening;
  CampaignScreensState.reviewVisible = true;
  session::OrderInput.cursor_kind = kReviewCursor;
  const int32_t width = std::max(graphics::DisplayState.VirtualScreenWidth, 1);
  // A stamp of 2048 at width 1024 gives 2: nothing is done for interface type 2, and the form is
  // laid out again for type 1.
  if (LayoutStamp / width != graphics::DisplayState.UIType) Layout();
  Info->Show();
  CampaignScreensState.currentInfo = Info;
  TFacePanel *people = Panel(kReviewPeople), *vehicles = Panel(kReviewVehicles), *buildings = Panel(kReviewBuildings);
  people->CurrentIndex = -1;
  people->Relayout();
  // Several people or vehicles can be chosen at once, as the groups need; the buildings' panel is
  // not given this.
  people->MultiSelect = true;
  vehicles->CurrentIndex = -1;
  vehicles->Mode = kReviewVehicles;
  vehicles->Relayout();
  vehicles->MultiSelect = true;
  buildings->CurrentIndex = -1;
  buildings->Mode = kReviewBuildings;
  buildings->Relayout();
  TabBoxes[0]->SetChecked(true);
  // Called outright like the sorting in Layout: a tab left checked at the last closing may report
  // no change, but the panels still have to be switched.
  TabChanged(kReviewPeople);
  UpdateGroupButtons();
  SetFocus();
  // This works on the filled panels, so it comes after the layout and its refills.
  SyncSelection();
}

void TReview::FormHide() {
  CampaignScreensState.reviewVisible = false;
  // A refresh still pending is dropped, since ShowReview rebuilds all lists at the next opening.
  CampaignScreensState.reviewRefresh = false;
  if (CampaignScreensState.currentInfo == Info) CampaignScreensState.currentInfo = nullptr;
  // The cursor and the info panel are given back only if they are still the review's own, so a
  // later owner keeps its setting.
  if (session::OrderInput.cursor_kind == kReviewCursor) session::OrderInput.cursor_kind = session::cursor_kind::Arrow;
}

void TReview::Tick() {
  // The game screen gets its frame tick from the toolkit while the review is
  // up, so the game goes on behind it without a second tick here.
  if (!CampaignScreensState.reviewRefresh) return;
  // Everything is rebuilt, because objects may have come or gone. Filling all three kinds also
  // resets the category boxes, so a filter set by the user ends here.
  ClearLists();
  Info->Clear();
  Fill(true, true, true);
  // A full Fill shows the filled categories of all three tabs, so the boxes are cut back to the
  // current tab.
  for (int32_t n = 1; n <= kReviewCategories; ++n)
    CategoryBoxes[static_cast<size_t>(n - 1)]->SetVisible(CategoryBoxes[static_cast<size_t>(n - 1)]->Checked &&
                                                          kCategories[n - 1].tab == CurrentTab);
  for (TFacePanel* panel : Panels) panel->Relayout();
  // The people's and vehicles' selection is taken anew from the map, so what had been chosen in
  // these lists alone is gone after a refresh.
  SyncSelection();
  CampaignScreensState.reviewRefresh = false;
  Invalidate();
}

void TReview::Command(int32_t Id) {
  if (Id == kReviewOk || Id == kReviewCancel) {
    ModalResult = Id;
  } else if (Id >= kReviewStoreGroup && Id < kReviewStoreGroup + kReviewGroups) {
    StoreGroup(Id - kReviewStoreGroup);
    // Storing may have filled or emptied the group, which changes the button that belongs in its
    // place. Recalling changes no group.
    UpdateGroupButtons();
  } else if (Id >= kReviewRecallGroup && Id < kReviewRecallGroup + kReviewGroups) {
    RecallGroup(Id - kReviewRecallGroup);
  }
}

bool TReview::HandleEvent(TDXEvent& event) {
  // Key releases go to Key as well, so that letting go of Ctrl ends CtrlMode and brings the recall
  // buttons back.
  if (event.IsMouse || (event.Kind != event_kind::KeyDown && event.Kind != event_kind::KeyUp))
    return TDXForm::HandleEvent(event);
  return Key(event.Key, event.Shift);
}

// A face panel with the focus passes the keys it does not take to the form.
void TReview::KeyDown(uint16_t key, uint8_t shift) { Key(key, shift); }

// Serves presses and releases alike. CtrlMode follows the shift state of the event, and the
// buttons are brought into line before the key itself is looked at.
bool TReview::Key(int32_t key, uint8_t shift) {
  bool used = false;
  if (shift & shift_flag::Ctrl) {
    CtrlMode = true;
    used = true;
    if (key == 'A') SelectAll();
  } else {
    CtrlMode = false;
  }
  UpdateGroupButtons();
  if (key == 27) {
    Command(kReviewOk);
    return true;
  }
  if (key >= '0' && key <= '9') {
    // The digit is the group number: Ctrl with '3' gives kReviewStoreGroup + 3, and '3' alone
    // gives kReviewRecallGroup + 3.
    Command((CtrlMode ? kReviewStoreGroup : kReviewRecallGroup) + key - '0');
    return true;
  }
  return used;
}

bool TReview::PointerMoved(int32_t x, int32_t y) {
  // On the people's and vehicles' tabs the form takes the focus back, so Ctrl and the digits reach
  // Key.
  if (!Panel(kReviewBuildings)->Visible && !IsFocused()) SetFocus();
  HintLabel->SetCaption(u"");
  bool overGroup = false;
  for (size_t n = 0; n < kReviewGroups && !overGroup; ++n)
    for (TDXImageButton* b : {RecallButtons[n], StoreButtons[n], StoreEmptyButtons[n]}) {
      // Hidden buttons count too, so the hint also appears at the place of an empty group that
      // shows no button.
      if (!OverReview(b, x, y)) continue;
      overGroup = true;
      if (!ToolkitState.FloatingHint)
        if (TDXHint* hint = ShowTimedHint(b, foundation::GetText(kReviewTextGroupHint))) hint->HideWithOwner = false;
      break;
    }
  if (overGroup) return false;
  // Such a hint does not go with its button, so it is closed here once the pointer is off the
  // groups. HideWithOwner tells it from the other hints.
  if (ToolkitState.FloatingHint && !ToolkitState.FloatingHint->HideWithOwner) HideFloatingHint();
  for (int32_t t = 0; t < 3; ++t)
    if (OverReview(TabBoxes[static_cast<size_t>(t)], x, y)) {
      HintOver(TabBoxes[static_cast<size_t>(t)], kReviewTabHints[t]);
      return false;
    }
  for (int32_t n = 1; n <= kReviewCategories; ++n) {
    TDXImageCheckbox* box = CategoryBoxes[static_cast<size_t>(n - 1)];
    // A hit by position alone would also find boxes that are not on show, so the box has to be
    // enabled and its tab's panel visible.
    if (box->Enabled && Panel(kCategories[n - 1].tab)->Visible && OverReview(box, x, y)) {
      HintOver(box, kCategories[n - 1].hint);
      return false;
    }
  }
  for (int32_t k = 1; k <= kReviewPeopleSorts; ++k)
    if (Panel(kReviewPeople)->Visible && OverReview(PeopleSortBoxes[static_cast<size_t>(k - 1)], x, y)) {
      HintOver(PeopleSortBoxes[static_cast<size_t>(k - 1)], kPeopleSortHints[k - 1]);
      return false;
    }
  for (int32_t k = 1; k <= kReviewVehicleSorts; ++k)
    if (Panel(kReviewVehicles)->Visible && OverReview(VehicleSortBoxes[static_cast<size_t>(k - 1)], x, y)) {
      HintOver(VehicleSortBoxes[static_cast<size_t>(k - 1)], kVehicleSortHints[k - 1]);
      return false;
    }
  return false;
}

// --- Opening ---

TReview* ReviewScreen() {
  TReview*& form = CampaignScreensState.review;
  // The form is made at the first call that finds a desktop and is kept for later openings; before
  // that the result is null.
  if (!form && ToolkitState.Desktop) form = NewControl<TReview>(ToolkitState.Desktop);
  return form;
}

void DestroyReviewScreen() { FreeControl(CampaignScreensState.review); }

void ShowReview() {
  TReview* form = ReviewScreen();
  if (!form) return;
  // Read before ShowModal, which pauses the game; FormShow then puts this value back.
  form->PauseBeforeOpening = session::LocalSession.pause_flag;
  form->ClearLists();
  // The panels have to be full before the form is shown, because FormShow looks up the map's
  // selected units among their entries.
  form->Fill(true, true, true);
  form->LoadGroups();
  form->ShowModal();
  // The groups reach the session only now, whichever way the form was closed; until then changes
  // stay inside the form.
  form->StoreGroups();
}

}  // namespace screens
