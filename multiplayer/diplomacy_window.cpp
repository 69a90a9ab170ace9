/*
 * Shows a row for the sides in play, where the player picks an attitude to each and ticks who
 * reads the chat. FormShow lays the rows out by team, or in one list when no side has a team.
 * Attitudes are not written here directly: choices go into the command queue, and Tick reads the
 * attitude table back into the lists. Chat ticks take another path and are copied to the session
 * when OK is pressed. The Filling flags keep values set by code from being taken as the player's
 * choices.
 */
#include "multiplayer/diplomacy_window.h"

#include <algorithm>

#include "foundation/game_tables.h"
#include "foundation/multi_def.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/lobby_window.h"
#include "multiplayer/start_window.h"
#include "multiplayer/window_parts.h"
#include "session/command_queue.h"
#include "session/synchronised/session_values.h"
#include "toolkit/frame_parts.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"
#include "toolkit/ui_colours.h"

namespace multiplayer {

using namespace toolkit;

namespace {

constexpr const char* kDiplomacy = "Diplomacie";
constexpr const char* kRow = "Diplomacie player";
constexpr int32_t kTeamGap = 5;

std::string Digits4(int32_t n) {
  std::string text = std::to_string(n);
  return std::string(text.size() < 4 ? 4 - text.size() : 0, '0') + text;
}

// The three attitude texts behind their colour prefix, in item order.
std::vector<std::u16string> AttitudeItems() {
  return {u"#2 " + TextOr(674, u"Friend"), u"#2 " + TextOr(675, u"Neutral"), u"#2 " + TextOr(676, u"Enemy")};
}

int32_t AttitudeOf(int32_t a, int32_t b) {
  if (a < 0 || a > 8 || b < 0 || b > 8) return kAttitudeNeutral;
  return foundation::GameTables.AttitudeTable[static_cast<size_t>(a)][static_cast<size_t>(b)];
}

// The shown text of an item: its text without the colour prefix, which only
// the drop-down list reads.
std::u16string ItemCaption(int32_t item) {
  // The prefix "#2 " is three characters, so the text starts at 3. An item outside 0..2 gives an
  // empty caption.
  const std::vector<std::u16string> items = AttitudeItems();
  return item >= 0 && item < 3 ? items[static_cast<size_t>(item)].substr(3) : u"";
}

// The list's text in the interface colour of its attitude ("Friend", "Neutral", "Enemy").
void ColourItem(TDXImageComboBox* combo, int32_t item) {
  static constexpr const char* kColours[] = {"Friend", "Neutral", "Enemy"};
  if (combo->CaptionText && item >= 0 && item < 3) combo->CaptionText->Colour = GetNamedColor(kColours[item]);
}

void ShowItem(TDXImageComboBox* combo, int32_t item) {
  if (combo->ItemIndex == item) return;
  combo->ItemIndex = item;
  combo->SetText(ItemCaption(item));
  ColourItem(combo, item);
}

void FillAttitudes(TDXImageComboBox* combo) {
  combo->List->Clear();
  for (const std::u16string& item : AttitudeItems()) combo->List->Items.Add(item);
  combo->List->Resized();
  // No item is chosen yet, so the first ShowItem sees a difference and sets text and colour.
  combo->ItemIndex = -1;
}

}  // namespace

// Tick 500 with sides 1 and 3 and value 2 gives "500>+0001 0003 0002 ". When a and b are the same
// side, the value is that side's own flag, as SetOwnFlag sends it.
std::string AttitudeCommand(int32_t tick, int32_t a, int32_t b, int32_t value) {
  return std::to_string(tick) + ">+" + Digits4(a) + " " + Digits4(b) + " " + Digits4(value) + " ";
}

// Turns an attitude into its list position, 0 friend, 1 neutral, 2 enemy; an unknown value shows
// as neutral. ItemAttitude goes the other way, and both must keep the order of AttitudeItems.
int32_t AttitudeItem(int32_t attitude) {
  return attitude == kAttitudeFriend ? 0 : attitude == kAttitudeEnemy ? 2 : 1;
}

int32_t ItemAttitude(int32_t item) { return item == 0 ? kAttitudeFriend : item == 2 ? kAttitudeEnemy : kAttitudeNeutral; }

// --- a row ------------------------------------------------------------------------

TDiplomacyPlayer::TDiplomacyPlayer(TDXControl* parent, TDiplomacyForm& window, int32_t side)
    : TDXForm(parent, 0, 0, 0, 0, u"Diplomacy player " + Wide(std::to_string(side))), Window(window), Side(side) {}

void TDiplomacyPlayer::FormCreate() {
  const std::u16string n = Wide(std::to_string(Side));
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Diplomacie player:window|wind" + n);
  OwnAttitude = NewControl<TDXImageComboBox>(this, 0, 0, 0, 0, u"Diplomacie combobox:combobox|DCC1 " + n);
  PlaceAt(OwnAttitude, kRow, "dip1");
  FillAttitudes(OwnAttitude);
  OwnAttitude->OnChange = [this](TDXControl*) {
    // Follow sets Filling while it writes the table's values; without this test they could go back
    // out as commands.
    if (Filling || OwnAttitude->ItemIndex < 0) return;
    OwnAttitude->SetText(ItemCaption(OwnAttitude->ItemIndex));
    ColourItem(OwnAttitude, OwnAttitude->ItemIndex);
    Window.SetAttitude(Side, ItemAttitude(OwnAttitude->ItemIndex));
  };
  TheirAttitude = NewControl<TDXImageComboBox>(this, 0, 0, 0, 0, u"Diplomacie combobox:combobox|DCC2 " + n);
  PlaceAt(TheirAttitude, kRow, "dip2");
  FillAttitudes(TheirAttitude);
  TheirAttitude->SetLocked(true);
  Name = TemplateText(this, kRow, "name", u"DName" + n, false);
  MessageBox = NewImageCheckbox(this, 0, 0, 0, 0, u"Diplomacie player:msgto|", u"", u"$DPCH" + n);
  MessageBox->OnChange = [this](TDXControl*) {
    // Only the own side's row queues a command. Ticks on other rows just wait in the box until OK
    // reads them.
    if (!Filling && !Window.Filling && Side == Window.OwnSide) Window.SetOwnFlag(MessageBox->Checked);
  };
  SetBounds(0, 0, Frame->Width + 25, Frame->Height);
}

void TDiplomacyPlayer::Arrange(bool lists, bool message_box) {
  OwnAttitude->SetVisible(lists);
  TheirAttitude->SetVisible(lists);
  MessageBox->SetVisible(message_box);
  const foundation::TMultiSide& s = foundation::MultiDef.Colors[static_cast<size_t>(Side)];
  Name->SetText(Wide(s.names));
}

void TDiplomacyPlayer::Follow(int32_t own_side) {
  if (!OwnAttitude->Visible) return;
  Filling = true;
  ShowItem(TheirAttitude, AttitudeItem(AttitudeOf(Side, own_side)));
  ShowItem(OwnAttitude, AttitudeItem(AttitudeOf(own_side, Side)));
  Filling = false;
}

// --- the window -------------------------------------------------------------------

void TDiplomacyForm::FormCreate() { MakeControls(); }

// Makes the controls for the current interface type and notes that type for EnsureControls. Team
// labels and rows start hidden, since FormShow decides which sides appear and where. Slot 0 of
// both arrays stays empty, so the index is the team or side number.
void TDiplomacyForm::MakeControls() {
  BuiltForType = graphics::DisplayState.UIType;
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Diplomacie:window|Wind");
  OkButton = TemplateButton(this, kDiplomacy, "ok", TextOr(diplomacy_command::Ok, u"OK"), u"Ok", diplomacy_command::Ok);
  OkButton->IsDefault = true;
  Check = NewImageCheckbox(this, 0, 0, 0, 0, u"Diplomacie:check|", TextOr(680, u"Shared vision"), u"$Check");
  Check->OnChange = [this](TDXControl*) {
    if (!Filling) SetOwnFlag(Check->Checked);
  };
  static constexpr const char* kButtons[] = {"b1", "b2", "b3", "b4", "b5"};
  static constexpr const char16_t* kFallbacks[] = {u"All", u"Friends", u"Team", u"Own side", u"None"};
  for (size_t i = 0; i < Buttons.size(); ++i) {
    const int32_t command = diplomacy_command::MarkAll + static_cast<int32_t>(i);
    Buttons[i] = TemplateButton(this, kDiplomacy, kButtons[i], TextOr(command, kFallbacks[i]),
                                u"Bt" + Wide(std::to_string(i + 1)), command);
  }
  Caption = TemplateText(this, kDiplomacy, "caption", u"Diplomacie nadpis", false);
  Hint = TemplateText(this, kDiplomacy, "hint", u"Diplomacie hint", true);
  SendLabel = TemplateText(this, kDiplomacy, "send", u"Diplomacie send", false);
  YourLabel = TemplateText(this, kDiplomacy, "your attitude", u"Diplomacie YE", false);
  TheirLabel = TemplateText(this, kDiplomacy, "their attitude", u"Diplomacie TA", false);
  for (int32_t t = 1; t <= 8; ++t) {
    TeamLabels[static_cast<size_t>(t)] =
        TemplateText(this, kDiplomacy, "team", u"Team Name" + Wide(std::to_string(t)), false);
    TeamLabels[static_cast<size_t>(t)]->Hide();
  }
  for (int32_t s = 1; s <= 8; ++s) {
    Rows[static_cast<size_t>(s)] = NewControl<TDiplomacyPlayer>(this, *this, s);
    Rows[static_cast<size_t>(s)]->Hide();
  }
}

// Rebuilds the controls when the interface type differs from the one they were made for. Otherwise
// it does nothing, so a second call in a row costs only the test.
void TDiplomacyForm::EnsureControls() {
  if (BuiltForType != graphics::DisplayState.UIType) {
    while (!Children.empty()) Children.back()->Free();
    // Clears the pointers to the freed children. MakeControls does not remake the side icons, so a
    // pointer left behind there would be used by FormShow, which tests for null.
    Frame = nullptr;
    OkButton = nullptr;
    Check = nullptr;
    Buttons.fill(nullptr);
    Caption = Hint = SendLabel = YourLabel = TheirLabel = nullptr;
    TeamLabels.fill(nullptr);
    Rows.fill(nullptr);
    SideIcons.fill(nullptr);
    MakeControls();
  }
}

void TDiplomacyForm::FormShow() {
  EnsureControls();
  Filling = true;
  const foundation::TMultiDef& def = foundation::MultiDef;
  OwnSide = foundation::GameTables.PlayerSide;
  Caption->SetText(TextOr(673, u"Diplomacy"));
  Hint->SetText(TextOr(686, u"Choose your attitude to each side and who reads your chat."));
  SendLabel->SetText(TextOr(685, u"Chat"));
  YourLabel->SetText(TextOr(683, u"You"));
  TheirLabel->SetText(TextOr(684, u"They"));
  OElement row_place, team_place, icon_place;
  GetTemplateElement(kDiplomacy, "players", row_place);
  GetTemplateElement(kDiplomacy, "team", team_place);
  GetTemplateElement(kRow, "icon", icon_place);
  const bool icons = !icon_place.Name.empty() || !icon_place.Kind.empty();  // the skin has a place for them
  // The last showing may have had other sides or teams, so everything placed is hidden first. Slot
  // 0 is null, hence the tests.
  for (screens::TSideIcon* icon : SideIcons)
    if (icon) icon->Hide();
  for (TDiplomacyPlayer* row : Rows)
    if (row) row->Hide();
  for (TDXImageText* label : TeamLabels)
    if (label) label->Hide();
  const auto side_has_members = [&](int32_t s) { return def.Colors[static_cast<size_t>(s)].memberCount > 0; };
  const int32_t own_members = OwnSide >= 1 && OwnSide <= 8 ? def.Colors[static_cast<size_t>(OwnSide)].memberCount : 0;
  // The team names of the map, when the lobby read them.
  const TCreateJoinRetunForm* start = MultiplayerModule.start_window;
  const TMultiMap* map = start && start->Lobby ? &start->Lobby->Description : nullptr;
  // Stays -1 until the own side is found with members; one side with members and a team above 0 is
  // enough for the team layout.
  int32_t own_team = -1;
  bool teams = false;
  for (int32_t s = 1; s <= 8; ++s) {
    if (!side_has_members(s)) continue;
    if (def.Colors[static_cast<size_t>(s)].team > 0) teams = true;
    if (s == OwnSide) own_team = def.Colors[static_cast<size_t>(s)].team;
  }
  // Running top edge: place_row and place_team put their control at y and move it down by the
  // control's height.
  int32_t y = row_place.Y;
  const auto place_row = [&](int32_t s, bool lists, bool box) {
    TDiplomacyPlayer* row = Rows[static_cast<size_t>(s)];
    row->Arrange(lists, box);
    row->SetBounds(row_place.X, y, row->Width, row->Height);
    // Shows the marks the session holds now; without a session the box is empty.
    row->MessageBox->SetChecked(MultiplayerModule.session && MultiplayerModule.session->chat_sides[static_cast<size_t>(s)] != 0);
    row->Show();
    if (screens::TSideIcon* icon = SideIcons[static_cast<size_t>(s)]; icon && icons) {
      icon->SetBounds(row_place.X + icon_place.X, y + icon_place.Y, icon->Width, icon->Height);
      icon->Show();
      icon->BringToFront();  // over its row, which came to the front as it showed
    }
    y += row->Height;
  };
  const auto place_team = [&](int32_t team) {
    TDXImageText* label = TeamLabels[static_cast<size_t>(team)];
    std::u16string name = u"Team " + Wide(std::to_string(team));
    if (map && map->teams[static_cast<size_t>(team)].defined) name = map->teams[static_cast<size_t>(team)].name;
    label->SetText(name);
    label->SetBounds(team_place.X, y, label->Width, label->Height);
    label->Show();
    y += label->Height;
  };
  if (teams) {
    // The own team first, its rows without lists; then every other team.
    std::vector<int32_t> order;
    // Own team 3 gives the order 3, 1, 2, 4 to 8.
    if (own_team > 0) order.push_back(own_team);
    for (int32_t t = 1; t <= 8; ++t)
      if (t != own_team) order.push_back(t);
    int32_t own_team_sides = 0;
    for (int32_t team : order) {
      std::vector<int32_t> sides;
      // The own side heads its team; the loop below skips it so that it isn't placed twice.
      if (team == own_team && OwnSide >= 1) sides.push_back(OwnSide);
      for (int32_t s = 1; s <= 8; ++s)
        if (s != OwnSide && side_has_members(s) && def.Colors[static_cast<size_t>(s)].team == team) sides.push_back(s);
      if (sides.empty()) continue;
      if (team == own_team) own_team_sides = static_cast<int32_t>(sides.size());
      place_team(team);
      for (int32_t s : sides) place_row(s, team != own_team, true);
      y += kTeamGap;
    }
    Buttons[2]->SetVisible(own_team_sides >= 2);
    Check->Hide();
  } else {
    Buttons[2]->Hide();
    if (OwnSide >= 1 && OwnSide <= 8) {
      // Chat to the own side needs a second player on it, so a lone player gets neither box nor
      // button.
      place_row(OwnSide, false, own_members >= 2);
      Buttons[3]->SetVisible(own_members >= 2);
    }
    for (int32_t s = 1; s <= 8; ++s)
      if (s != OwnSide && side_has_members(s)) place_row(s, true, true);
    Check->Show();
    Check->SetChecked(OwnSide >= 0 && OwnSide <= 8 && foundation::GameTables.AttitudeFlags[static_cast<size_t>(OwnSide)]);
  }
  for (TDiplomacyPlayer* row : Rows)
    if (row && row->Visible) row->Follow(OwnSide);
  SetBounds(0, 0, Frame->Width, Frame->Height);
  CenterOnScreen();
  Filling = false;
}

// The attitude table can change while the window is open, so the lists are refreshed from it. The
// table decides what is shown, not the last click.
void TDiplomacyForm::Tick() {
  for (TDiplomacyPlayer* row : Rows)
    if (row && row->Visible && row->Side != OwnSide) row->Follow(OwnSide);
}

// Queues the change under the current tick instead of writing the table. The own side is refused,
// because a command naming one side twice is the form SetOwnFlag uses for the flag.
void TDiplomacyForm::SetAttitude(int32_t side, int32_t attitude) {
  if (OwnSide < 0 || OwnSide > 8 || side == OwnSide) return;
  session::QueueCommandLine(AttitudeCommand(session::SessionValues.current_tick, OwnSide, side, attitude), false);
}

void TDiplomacyForm::SetOwnFlag(bool on) {
  if (OwnSide < 0 || OwnSide > 8) return;
  session::QueueCommandLine(AttitudeCommand(session::SessionValues.current_tick, OwnSide, OwnSide, on ? 1 : 0), false);
}

void TDiplomacyForm::Command(int32_t Id) {
  const foundation::TMultiDef& def = foundation::MultiDef;
  // Runs mark on the other sides whose row and box are both showing.
  const auto each_other = [&](auto&& mark) {
    for (int32_t s = 1; s <= 8; ++s) {
      TDiplomacyPlayer* row = Rows[static_cast<size_t>(s)];
      if (row->Visible && row->MessageBox->Visible && s != OwnSide) mark(s, row);
    }
  };
  switch (Id) {
    case diplomacy_command::Ok:
      if (MultiplayerModule.session) {
        for (int32_t s = 1; s <= 8; ++s) {
          TDiplomacyPlayer* row = Rows[static_cast<size_t>(s)];
          // Writes all eight sides: a hidden row or box gives 0, so an old mark doesn't linger for
          // a side no longer shown.
          MultiplayerModule.session->chat_sides[static_cast<size_t>(s)] =
              row->Visible && row->MessageBox->Visible && row->MessageBox->Checked ? 1 : 0;
        }
      }
      ModalResult = diplomacy_command::Ok;
      break;
    case diplomacy_command::MarkAll:
      each_other([](int32_t, TDiplomacyPlayer* row) { row->MessageBox->SetChecked(true); });
      break;
    case diplomacy_command::MarkFriends:
      each_other([&](int32_t s, TDiplomacyPlayer* row) {
        if (AttitudeOf(OwnSide, s) == kAttitudeFriend) row->MessageBox->SetChecked(true);
      });
      break;
    case diplomacy_command::MarkTeam: {
      const int32_t own_team = OwnSide >= 1 && OwnSide <= 8 ? def.Colors[static_cast<size_t>(OwnSide)].team : -1;
      for (int32_t s = 1; s <= 8; ++s) {
        TDiplomacyPlayer* row = Rows[static_cast<size_t>(s)];
        if (row->Visible && own_team > 0 && def.Colors[static_cast<size_t>(s)].team == own_team) row->MessageBox->SetChecked(true);
      }
      break;
    }
    case diplomacy_command::MarkOwnSide:
      if (OwnSide >= 1 && OwnSide <= 8 && def.Colors[static_cast<size_t>(OwnSide)].memberCount > 1)
        Rows[static_cast<size_t>(OwnSide)]->MessageBox->SetChecked(true);
      break;
    case diplomacy_command::MarkNone:
      // Clears the own side and hidden rows too, unlike each_other.
      for (TDiplomacyPlayer* row : Rows)
        if (row) row->MessageBox->SetChecked(false);
      break;
    default:
      break;
  }
}

void ForgetDiplomacyLayout() {
  // No rebuild happens here; the -1 makes EnsureControls do it at the next opening.
  if (MultiplayerModule.diplomacy_window) MultiplayerModule.diplomacy_window->BuiltForType = -1;
}

void ShowDiplomacyWindow() {
  TDiplomacyForm*& window = MultiplayerModule.diplomacy_window;
  if (window == nullptr) window = NewControl<TDiplomacyForm>(ToolkitState.Desktop);
  // Must come before the icons are made: a rebuild frees every child of the window, and left to
  // FormShow it would free the new icons too. FormShow's own call then finds nothing to do.
  window->EnsureControls();
  window->SideIcons = screens::CreateDebriefingSideIcons(window);
  window->ShowModal();
  // The icons exist just for this showing and are made anew for the next.
  screens::FreeDebriefingSideIcons(window->SideIcons);
}

}  // namespace multiplayer
