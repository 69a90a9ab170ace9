/*
 * Runs the multiplayer lobby window: it draws the session's shared lobby state into controls and
 * sends the player's choices to the server as requests through Send. Tick drives it; when the
 * player list, map or avatars have changed it calls ShowState, which loads a new map's
 * description, applies the options and composes the sides. The shared state is read under
 * lobby_mutex, in the larger methods as a copy that is then used without the lock. FormCreate
 * builds the controls and FormShow resets them for a new stay. Tick also ends the stay, going back
 * to ReturnWindow when the session is no longer joined or on to LaunchGame when the game state
 * says so.
 */
#include "multiplayer/lobby_window.h"

#include <algorithm>

#include "foundation/data_chain_state.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/multi_def.h"
#include "foundation/reg_tree.h"
#include "foundation/text/language_texts.h"
#include "foundation/tmutex.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/opengl/tga_pictures.h"
#include "foundation/text/dx_font.h"
#include "multiplayer/avatar_window.h"
#include "multiplayer/chat_lines.h"
#include "multiplayer/debug_window.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/multiplayer_hooks.h"
#include "multiplayer/online_services.h"
#include "multiplayer/online/utf8_text.h"
#include "multiplayer/start_window.h"
#include "multiplayer/wait_window.h"
#include "multiplayer/window_parts.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "toolkit/event_routing.h"
#include "toolkit/floating_hints.h"
#include "toolkit/frame_parts.h"
#include "toolkit/images.h"
#include "toolkit/keyboard_state.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"

namespace multiplayer {

using namespace toolkit;

namespace {

constexpr const char* kMulti = "Multi";
constexpr const char* kPlayer = "Player";
constexpr const char* kTeam = "MultiTeam";
constexpr const char* kMapGame = "MapGame";
constexpr const char* kServersPanel = "Servers";
constexpr const char* kKickPanel = "Kick";
constexpr const char* kClanPanel = "Clanbase";
constexpr uint32_t kLanQueryMs = 1000;
constexpr uint32_t kMasterRefreshMs = 3000;
constexpr uint32_t kServerListMs = 500;
constexpr uint32_t kChatCopyMs = 100;
constexpr int32_t kChatLinesKept = 3000;
// Side rows stand 18 in from the left edge of the players panel. A team's first row starts 24
// below the top of its header, and the same 24 is part of the header frame's height.
constexpr int32_t kRowLeft = 18;
constexpr int32_t kRowsBelowHeader = 24;
constexpr int32_t kChatColour = 0xE0E8FF;
constexpr int32_t kNoticeColour = 0xFFD080;

// The texts of the lobby's chat notices: joined, left, kicked, timed out.
int32_t LobbyMessageText(uint8_t kind) {
  switch (kind) {
    case kMessageJoined: return 885;
    case kMessageLeft: return 886;
    case kMessageKicked: return 888;
    case kMessageTimedOut: return 889;
    // Zero means that the kind has no notice; CopyChat then adds no line for the record.
    default: return 0;
  }
}

std::u16string Number(int32_t n) { return Wide(std::to_string(n)); }

// A combo box's items, its pick and shown text, without firing its change.
// The hint of an option list's item (a CHECKBOX list shows "Yes" for 1); empty
// for an item without one.
std::u16string ItemHint(const TMultiOption& o, int32_t item) {
  // The hints are stored by option value, while the list shows "Yes" first: item 0 reads hints[1]
  // and item 1 reads hints[0]. An item of -1, nothing chosen, turns into 2 here, so the range test
  // has to come after the swap.
  if (o.kind == TMultiOptionKind::CheckBox) item = 1 - item;
  return item >= 0 && item < static_cast<int32_t>(o.hints.size()) ? o.hints[static_cast<size_t>(item)] : u"";
}

void FillCombo(TDXImageComboBox* combo, const std::vector<std::u16string>& items, int32_t pick) {
  combo->List->Clear();
  for (const std::u16string& item : items) combo->List->Items.Add(item);
  combo->List->Resized();
  // A pick outside the items leaves nothing chosen, with index -1 and an empty text. Callers pass
  // -1 on purpose when a map or game type is not in the list.
  combo->ItemIndex = pick >= 0 && pick < static_cast<int32_t>(items.size()) ? pick : -1;
  combo->SetText(combo->ItemIndex >= 0 ? items[static_cast<size_t>(combo->ItemIndex)] : u"");
}

TDXControl* NewPanel(TDXControl* parent, const std::u16string& name) {
  OElement e;
  // Every panel made here takes its place and size from the same template element, so the tabs'
  // panels lie on top of each other and SelectTab has to show one at a time.
  GetTemplateElement(kMulti, "panel", e);
  return NewControl<TDXControl>(parent, e.X, e.Y, e.Width, e.Height, name);
}

// The lobby players as the side composition reads them.
TSideSetup SetupOf(const TLobbyState& lobby) {
  TSideSetup s;
  s.seed = lobby.def.gameSeed;
  s.own_index = lobby.def.ownIndex;
  // The count comes from the shared state, so the loop is also bounded by the size of the player
  // array.
  for (int32_t i = 0; i < lobby.def.playerCount && i < foundation::kMultiPlayers; ++i) {
    const foundation::TMultiPlayer& p = lobby.def.players[static_cast<size_t>(i)];
    const TLobbyPlayerNet& n = lobby.net[static_cast<size_t>(i)];
    TSidePlayer sp;
    sp.name = p.name;
    sp.team = p.team;
    sp.slot = p.sideSlot;
    sp.nation = p.nation;
    sp.position = p.position;
    sp.colour = p.colour;
    sp.side_value = p.sideValue;
    sp.spectator = p.spectator != 0;
    // A computer player has nobody to tick the ready box, so it counts as ready; otherwise its row
    // would show as not ready.
    sp.ready = n.ready != 0 || p.computer != 0;
    s.players.push_back(sp);
  }
  // The lobby numbers its teams from 1 and the setup counts from 0: the map slot of team 1 goes to
  // entry 0. RedrawPlayers reads it back with g - 1.
  for (int32_t t = 1; t <= kMultiTeams; ++t) s.team_map_slots[static_cast<size_t>(t - 1)] = lobby.team_map_slots[static_cast<size_t>(t)];
  s.random_positions = lobby.option_values[kOptionRandomPositions] > 0;
  s.random_colours = lobby.option_values[kOptionRandomColours] > 0;
  return s;
}

// The size of an interface picture ("|" + a data path for a file outside the
// interface folder); false when the data chain has no readable picture there.
bool PictureSize(const std::string& picture, int32_t& width, int32_t& height) {
  // Reading the header is enough to learn the size. A missing or damaged picture raises
  // EQuelError, which becomes false here, so callers hide the picture instead of failing; a width
  // or height of zero counts as unreadable too.
  try {
    const std::vector<uint8_t> bytes = graphics::ReadInterfacePicture(picture);
    const graphics::TgaHeader header = graphics::ReadTgaHeader(bytes, picture);
    width = header.width;
    height = header.height;
    return width > 0 && height > 0;
  } catch (const foundation::EQuelError&) {
    return false;
  }
}

// Whether the control and every control above it up to the form is shown.
bool Showing(const TDXControl* control, const TDXControl* form) {
  // The walk stops before the form, so the form's own Visible flag is not looked at. This is what
  // makes a control on a tab that is not selected count as hidden, since its panel is hidden.
  for (const TDXControl* c = control; c != nullptr && c != form; c = c->Parent)
    if (!c->Visible) return false;
  return control != nullptr;
}

// Whether the desktop point lies on the control.
bool Under(const TDXControl* control, int32_t x, int32_t y) {
  const int32_t left = control->ScreenLeft(), top = control->ScreenTop();
  // The right and bottom edges do not belong to the control: with left 10 and width 20, x from 10
  // to 29 hits and 30 does not.
  return x >= left && x < left + control->Width && y >= top && y < top + control->Height;
}

bool lobby_side_locked(const TSideSetup& setup, int32_t first_member) {
  (void)setup;
  // The lock mark is read from the live state under lobby_mutex, not from the copy that
  // RedrawPlayers draws, so a caller should not hold that mutex already. Without a session, or
  // with an index out of range, the side counts as unlocked.
  TMulti* multi = MultiplayerModule.session.get();
  if (!multi || first_member < 0 || first_member >= kMaxPlayers) return false;
  foundation::TMutexLock lock(multi->lobby_mutex);
  return multi->lobby.net[static_cast<size_t>(first_member)].side_locked != 0;
}

}  // namespace

// Places a label and a list for each height, going down a column and then on to the next. In a
// panel 400 wide and 300 high with 2 columns, start 8,8 and lists 20 high, one option takes 23 +
// 20 + 10 = 53. The labels stand at 8, 61, 114, 167 and 220; the sixth would stand at 273, past
// 250, and opens a new column at left 8 + 200 - 16 = 192.
std::vector<TOptionPlace> LayOutOptions(const std::vector<int32_t>& list_heights, int32_t panel_width,
                                        int32_t panel_height, int32_t columns, int32_t start_left, int32_t start_top) {
  // At least one column, so that the division below cannot be by zero. The number only sets the
  // column width; how many columns are filled follows from the heights.
  columns = std::max(columns, 1);
  const int32_t column_width = panel_width / columns;
  std::vector<TOptionPlace> places;
  int32_t left = start_left, top = start_top;
  for (int32_t height : list_heights) {
    // A label must start at least 50 above the panel's bottom edge, which leaves room for the
    // label and the list under it. The list's real height is not part of this test.
    if (top > panel_height - 50) {
      top = start_top;
      left += column_width - 2 * start_left;
    }
    TOptionPlace place;
    place.left = left;
    place.label_top = top;
    place.label_width = column_width - 14;
    top += 23;
    place.list_top = top;
    top += height + 10;
    places.push_back(place);
  }
  return places;
}

// --- side rows -----------------------------------------------------------------------

TStrana::TStrana(TDXControl* parent, TOPMultiForm& lobby, int32_t number)
    : TDXForm(parent, 0, 0, 0, 0, u"Strana" + multiplayer::Number(number)), Lobby(lobby), Number(number) {}

TStrana::~TStrana() = default;

void TStrana::SetStatus(int32_t state) {
  // RedrawPlayers sets the status at each redraw; this return keeps the picture file from being
  // read again while the state stays the same.
  if (state == StatusState) return;
  StatusState = state;
  static constexpr const char* kStatusPictures[] = {"server", "ready", "notready"};
  int32_t width = 0, height = 0;
  // States 1, 2 and 3 pick the server, ready and not-ready pictures. Any other state gives an
  // empty path, which hides the image below.
  const std::string picture =
      state >= 1 && state <= 3 ? std::string("Alien\\edit\\special\\") + kStatusPictures[state - 1] + ".tga" : std::string();
  if (picture.empty() || !PictureSize(picture, width, height)) {
    Status->Hide();
    return;
  }
  Status->SetPicture(picture, -1);
  // The image keeps its corner from the template and takes the picture's own size, since the three
  // pictures may differ.
  Status->SetBounds(Status->Left, Status->Top, width, height);
  Status->Show();
}

void TStrana::FormCreate() {
  const std::u16string n = multiplayer::Number(Number);
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Player:window|wind" + n);
  Names = TemplateText(this, kPlayer, "Nameteam", u"Player nameteam" + n, false);
  Status = NewControl<TDXImage2>(this, 0, 0, 0, 0, u"Player status image" + n);
  PlaceAt(Status, kPlayer, "status");
  Status->Hide();
  OElement avatar;
  GetTemplateElement(kPlayer, "avatar", avatar);
  Avatar = NewControl<TAvatarPicture>(this, avatar.X, avatar.Y, avatar.Width, avatar.Height, u"Player avatar image" + n);
  ColourList = NewControl<TDXImageComboBox>(this, 0, 0, 0, 0, u"Color combobox:combobox|CC" + n);
  PlaceAt(ColourList, kPlayer, "Color combo");
  PositionList = NewControl<TDXImageComboBox>(this, 0, 0, 0, 0, u"Position combobox:combobox|PC" + n);
  PlaceAt(PositionList, kPlayer, "Position combo");
  NationList = NewControl<TDXImageComboBox>(this, 0, 0, 0, 0, u"Nation combobox:combobox|NC" + n);
  PlaceAt(NationList, kPlayer, "Nation combo");
  JoinLeave = TemplateButton(this, kPlayer, "Join/Leave", TextOr(841, u"Join"), u"BT" + n, 0);
  LockBox = NewImageCheckbox(this, 0, 0, 0, 0, u"Player:Lock|", TextOr(828, u"Lock"), u"$CHL" + n);
  // Filling is set while RedrawPlayers writes the lists, so that a redraw does not go back to the
  // server as if the player had chosen something. Own keeps the player from sending changes made
  // on another side's row. The other handlers of the row test both for the same reasons.
  ColourList->OnChange = [this](TDXControl*) {
    if (!Filling && Own) Lobby.Send(lobby_request::Colour, std::max(0, ColourList->ItemIndex));
  };
  // The list holds only the positions open to the side, so the item number is not the position
  // number. With positions 2 and 5 open, PositionValues is 0, 2, 5 and picking item 2 sends 5.
  PositionList->OnChange = [this](TDXControl*) {
    const int32_t i = PositionList->ItemIndex;
    if (!Filling && Own && i >= 0 && i < static_cast<int32_t>(PositionValues.size()))
      Lobby.Send(lobby_request::Position, PositionValues[static_cast<size_t>(i)]);
  };
  // Item 0 is "?", items 1 to kMultiNations are nations, and the item after them is the spectator
  // entry. RedrawPlayers must build the list in this order.
  NationList->OnChange = [this](TDXControl*) {
    if (Filling || !Own) return;
    const int32_t i = NationList->ItemIndex;
    if (i == kMultiNations + 1) {  // the spectator entry
      Lobby.Send(lobby_request::Nation, 1);
      Lobby.Send(lobby_request::Spectator, 1);
      Lobby.Send(lobby_request::Colour, 0);
    } else {
      Lobby.Send(lobby_request::Nation, std::max(0, i));
      // Picking a nation also ends spectating, so this request goes out even when the player was
      // no spectator.
      Lobby.Send(lobby_request::Spectator, 0);
    }
  };
  LockBox->OnChange = [this](TDXControl*) {
    if (!Filling && Own) Lobby.Send(lobby_request::LockSide, LockBox->Checked ? 1 : 0);
  };
  // The row takes its frame's size; RedrawPlayers stacks the rows and sizes the team frames by
  // this height.
  SetBounds(0, 0, Frame->Width, Frame->Height);
}

bool TStrana::HandleEvent(TDXEvent& event) {
  // A click on the avatar opens the avatar window for its player; a player who
  // is not the host is first made not ready.
  if (event.Kind == toolkit::event_kind::LeftDown && AvatarSlot >= 0 && Avatar && Avatar->Visible &&
      event.X >= Avatar->Left && event.X < Avatar->Left + Avatar->Width && event.Y >= Avatar->Top &&
      event.Y < Avatar->Top + Avatar->Height) {
    if (!Lobby.IsHost() && Lobby.LockOrReady->Checked) Lobby.LockOrReady->SetChecked(false);
    ShowAvatarWindow(AvatarSlot);
    return true;
  }
  return TDXForm::HandleEvent(event);
}

void TStrana::Command(int32_t Id) {
  // The number carries the team and the slot as 100 * team + slot, as RedrawPlayers sets it on the
  // row's button: an offset of 203 means team 2, slot 3. This joins the side and asks for its
  // settings. Slots must stay below 100 for the split to work.
  if (Id >= lobby_command::SideBase && Id < lobby_command::AddComputer) {
    const int32_t rest = Id - lobby_command::SideBase;
    Lobby.RequestSide(rest / 100, rest % 100, true);
  } else if (Id >= lobby_command::TeamBase && Id < lobby_command::TeamBase + 100) {
    // Slot -1 names no particular slot, and the player's settings are not taken from another side.
    Lobby.RequestSide(Id - lobby_command::TeamBase, -1, false);
  }
}

// --- the lobby -------------------------------------------------------------------------

TOPMultiForm::~TOPMultiForm() = default;

TMulti* TOPMultiForm::Session() const { return MultiplayerModule.session.get(); }

bool TOPMultiForm::IsHost() const { return Session() && Session()->IsHostActive(); }

void TOPMultiForm::Send(uint8_t kind, int32_t value, const std::string& text, int32_t a, int32_t b) {
  // Without a joined session the request is dropped, so control handlers can call this at any
  // time. StartHosting and SwitchServer call the session directly instead and so pass by the
  // Joined test.
  if (TMulti* multi = Session(); multi && multi->Joined) multi->SendLobbyRequest(kind, value, text, a, b);
}

void TOPMultiForm::FormCreate() {
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Multi:window|Wind");
  StartButton = TemplateButton(this, kMulti, "start", TextOr(lobby_command::Start, u"Start"), u"Start", lobby_command::Start);
  LeaveButton = TemplateButton(this, kMulti, "leave", TextOr(lobby_command::Leave, u"Leave"), u"Leave", lobby_command::Leave);
  LockOrReady = NewImageCheckbox(this, 0, 0, 0, 0, u"Multi:lock|", TextOr(818, u"Ready"), u"$MCh1");
  RandomPositions = NewImageCheckbox(this, 0, 0, 0, 0, u"Multi:rndpositions|", TextOr(831, u"Random positions"), u"$MCh2");
  RandomColours = NewImageCheckbox(this, 0, 0, 0, 0, u"Multi:rndsidecol|", TextOr(835, u"Random colours"), u"$MCh4");
  SeveralPerSide = NewImageCheckbox(this, 0, 0, 0, 0, u"Multi:multiside|", TextOr(837, u"Shared sides"), u"$MCh5");
  ClanLeagueEnabled = OnlineServices.switches.clan_league;
  const std::array<std::u16string, 6> tab_names = {TextOr(852, u"Players"), TextOr(853, u"Options"),
                                                   TextOr(854, u"Map"),     TextOr(856, u"Kick"),
                                                   TextOr(855, u"Servers"), u"Clan league"};
  for (size_t t = 0; t < Tabs.size(); ++t) {
    Tabs[t] = NewImageCheckbox(this, 0, 0, 0, 0, u"Multi:zal" + Number(static_cast<int32_t>(t + 1)) + u"|", tab_names[t],
                               u"$Zal" + Number(static_cast<int32_t>(t + 1)));
    // The tab boxes act as a group with one box on. Clicking the current tab would switch its box
    // off, so it is switched on again. SelectTab sets CurrentTab before it touches the boxes, so a
    // change that comes from there finds nothing left to do.
    Tabs[t]->OnChange = [this, t](TDXControl*) {
      const int32_t tab = static_cast<int32_t>(t + 1);
      if (Tabs[t]->Checked && CurrentTab != tab) SelectTab(tab);
      else if (!Tabs[t]->Checked && CurrentTab == tab) Tabs[t]->SetChecked(true);
    };
  }
  Chat = NewControl<TDXImageColourListBox>(this, 0, 0, 0, 0, u"Chat listbox:window|$L1");
  PlaceAt(Chat, kMulti, "chat");
  Chat->NoHighlight = true;
  ChatEdit = NewControl<TDXImageEdit>(this, 0, 0, 0, 0, u"Chat edit:window|$E2");
  PlaceAt(ChatEdit, kMulti, "chatedit");
  ChatEdit->MaxLength = 375;
  ChatEdit->OnEnter = [this](TDXControl*, int32_t) { SendChatLine(); };
  NameEdit = NewControl<TDXImageEdit>(this, 0, 0, 0, 0, u"Name edit:window|$E1");
  PlaceAt(NameEdit, kMulti, "nameedit");
  NameEdit->MaxLength = 20;
  NameEdit->Forbidden = u";";
  // The name takes effect on Enter, in three places: the profile, the session and the server.
  // Semicolons and line breaks are removed here as well as being forbidden in the edit, and a name
  // that ends up empty changes nothing.
  NameEdit->OnEnter = [this](TDXControl*, int32_t) {
    std::string name = Narrow(NameEdit->Text);
    std::erase_if(name, [](char c) { return c == ';' || c == '\r' || c == '\n'; });
    if (name.empty()) return;
    if (foundation::GameTables.ProfileRegTree) foundation::GameTables.ProfileRegTree->WriteWideString(u"MultiPlayerName", Wide(name));
    if (Session()) Session()->SetPlayerName(name);
    Send(lobby_request::Name, 0, name);
  };
  Caption = TemplateText(this, kMulti, "caption", u"Caption", false);
  StatusLine = TemplateText(this, kMulti, "status", u"Status", true);
  JoinResult = TemplateText(this, kMulti, "joinresult", u"JoinResult", true);
  CounterLine = TemplateText(this, kMulti, "playernum", u"CounterLine", false);
  // The host's switches send their option when clicked.
  const auto option_switch = [this](TDXImageCheckbox* box, int32_t option) {
    // The inner handler outlives this call, so it holds box and option by value. In an Option
    // request the value argument is the option's index and the last argument is its new value.
    box->OnChange = [this, box, option](TDXControl*) {
      if (IsHost() && !Launched) Send(lobby_request::Option, option, {}, 0, box->Checked ? 1 : 0);
    };
  };
  option_switch(RandomPositions, kOptionRandomPositions);
  option_switch(RandomColours, kOptionRandomColours);
  option_switch(SeveralPerSide, kOptionSeveralPerSide);
  // One box serves two purposes: for the host it locks the game, for the other players it reports
  // them ready. FormShow sets the matching caption.
  LockOrReady->OnChange = [this](TDXControl*) {
    if (Launched) return;
    if (IsHost()) {
      Send(lobby_request::LockGame, LockOrReady->Checked ? 1 : 0);
      return;
    }
    // In a clan-league match only a logged-in player can be ready.
    bool clan_match = false;
    if (TMulti* multi = Session()) {
      // The lock ends with this block, so the mutex is not held while the message box below waits
      // for an answer.
      foundation::TMutexLock lock(multi->lobby_mutex);
      clan_match = multi->lobby.clan_match != 0;
    }
    // "NOID" is the login name of a player who has not logged in; FormShow and a failed ClanLogin
    // both set it. The box is cleared again and no Ready request is sent from here.
    if (LockOrReady->Checked && clan_match && ClanBase.LoginName == "NOID") {
      LockOrReady->SetChecked(false);
      platform::ShowMessageBox({.caption = "Clan league", .text = "You need to log into clanbase"});
      return;
    }
    Send(lobby_request::Ready, LockOrReady->Checked ? 1 : 0);
  };

  // The players panel: team headers and the pool of side rows.
  Players.Panel = NewPanel(this, u"Panel Players");
  // Team 0 stands for players without a team and gets no header, so its entry has no controls.
  // Loops over all of Players.Teams therefore test the pointers first.
  for (int32_t t = 1; t <= kMultiTeams; ++t) {
    TMTeam& h = Players.Teams[static_cast<size_t>(t)];
    const std::u16string n = Number(t);
    h.Frame = NewControl<TDXImageFrame>(Players.Panel, 0, 0, 0, 0, u"MultiTeam:window|MultiTeamWind" + n);
    h.Name = TemplateText(h.Frame, kTeam, "TeamName", u"MultiTeamName" + n, false);
    h.Count = TemplateText(h.Frame, kTeam, "TeamNum", u"MultiTeamPlayersnum" + n, false);
    h.JoinLeave = TemplateButton(h.Frame, kTeam, "J/L", TextOr(824, u"Join"), u"MultiTeamJ/L" + n, lobby_command::TeamBase + t);
    h.AddComputer = TemplateButton(h.Frame, kTeam, "AddComputer", u"Add Comp", u"MultiTeamAddComputer" + n,
                                   lobby_command::AddComputer + t);
    h.Frame->Hide();
  }
  // A shown row holds at least one player, so one row per possible player is enough for any split
  // into sides.
  for (int32_t r = 0; r < foundation::kMultiPlayers; ++r) {
    TStrana* row = NewControl<TStrana>(Players.Panel, *this, r + 1);
    row->Hide();
    Players.Rows[static_cast<size_t>(r)] = row;
  }
  // The options panel: a hidden label and list per option index.
  Options.Panel = NewPanel(this, u"Panel Options");
  // The controls are made once for every option index and stay hidden; LoadMapDescription fills,
  // places and shows those that the chosen map uses.
  for (int32_t i = 0; i < kMultiOptionCount; ++i) {
    auto* label = NewControl<TDXImageText>(Options.Panel, 0, 0, 160, 20, u"AdvPanelLB" + Number(i));
    label->Font = graphics::GetUIColor("Label text", label->Colour);
    label->Hide();
    auto* list = NewControl<TDXImageComboBox>(Options.Panel, 0, 0, 0, 0, u"Options combobox:combobox|combo" + Number(i));
    list->Hide();
    list->OnChange = [this, i, list](TDXControl*) {
      if (!IsHost() || Launched) return;
      // The option is looked up when the list changes, not when the handler is made, because
      // Description is replaced with each map.
      const TMultiOption& o = Description.options[static_cast<size_t>(i)];
      list->HintText = ItemHint(o, list->ItemIndex);
      // A CHECKBOX list has "Yes" as item 0 and "No" as item 1, while the option's value is 1 for
      // yes, hence 1 - item.
      const int32_t value = o.kind == TMultiOptionKind::CheckBox ? 1 - list->ItemIndex : list->ItemIndex;
      Send(lobby_request::Option, i, {}, 0, value);
    };
    Options.Labels[static_cast<size_t>(i)] = label;
    Options.Lists[static_cast<size_t>(i)] = list;
  }
  // The map panel.
  MapGame.Panel = NewPanel(this, u"Panel Map");
  MapGame.MapName = NewControl<TDXImageComboBox>(MapGame.Panel, 0, 0, 0, 0, u"MapName combobox:combobox|MP");
  PlaceAt(MapGame.MapName, kMapGame, "mapname");
  MapGame.GameType = NewControl<TDXImageComboBox>(MapGame.Panel, 0, 0, 0, 0, u"GameTyp combobox:combobox|GP");
  PlaceAt(MapGame.GameType, kMapGame, "gametyp");
  MapGame.Picture = NewControl<TDXImage>(MapGame.Panel, 0, 0, 0, 0, u"Obrazek mapy");
  PlaceAt(MapGame.Picture, kMapGame, "map");
  MapGame.Picture->Hide();
  MapGame.Content = TemplateText(MapGame.Panel, kMapGame, "content", u"Obsah", true);
  MapGame.MapName->OnChange = [this](TDXControl*) { ChooseMap(MapGame.MapName->ItemIndex); };
  MapGame.GameType->OnChange = [this](TDXControl*) { ChooseGameType(MapGame.GameType->ItemIndex); };

  // The kick panel.
  Kick.Panel = NewPanel(this, u"Panel Kick");
  Kick.Hint = TemplateText(Kick.Panel, kKickPanel, "hint1", u"Kick DescriptionOH1", false);
  Kick.Hint->SetText(TextOr(840, u"Kick"));
  Kick.Players = NewControl<TDXImageColourListBox>(Kick.Panel, 0, 0, 0, 0, u"Players listbox:window|Kick_Player_Lst");
  PlaceAt(Kick.Players, kKickPanel, "playerslst");
  Kick.KickButton = TemplateButton(Kick.Panel, kKickPanel, "kick", TextOr(lobby_command::Kick, u"Kick"), u"$Kick_button",
                                   lobby_command::Kick);
  // The servers panel.
  ServersPanel.Panel = NewPanel(this, u"Panel Servers");
  ServersPanel.Hint1 = TemplateText(ServersPanel.Panel, kServersPanel, "hint1", u"Servers DescriptionOH1", false);
  ServersPanel.Hint1->SetText(TextOr(847, u"Other games"));
  ServersPanel.Hint2 = TemplateText(ServersPanel.Panel, kServersPanel, "hint2", u"Servers DescriptionOH2", true);
  ServersPanel.Hint2->SetText(TextOr(846, u"Their players"));
  ServersPanel.Players =
      NewControl<TDXImageColourListBox>(ServersPanel.Panel, 0, 0, 0, 0, u"msplayers listbox:window|Servery");
  ServersPanel.Players->NoHighlight = true;
  ServersPanel.Servers =
      NewControl<TDXImageColourServerListBox>(ServersPanel.Panel, 0, 0, 0, 0, u"MSServers listbox:window|Server_Player_Lst");
  ServersPanel.Servers->NoFocusOnClick = true;
  // A click asks the chosen server for its current data. Rows that carry no server are passed
  // over.
  ServersPanel.Servers->OnClick = [this](TDXControl*, int32_t) {
    const TDXCIBData* data = ServersPanel.Servers->ItemData(ServersPanel.Servers->ItemIndex);
    if (data && data->server && Session()) Session()->QueryServer(data->server->address);
  };
  ServersPanel.JoinButton = TemplateButton(ServersPanel.Panel, kServersPanel, "join", TextOr(lobby_command::JoinServer, u"Join"),
                                           u"$servers join button", lobby_command::JoinServer);
  // The clan-league panel.
  if (ClanLeagueEnabled) {
    ClanBase.Panel = NewPanel(this, u"Panel ClanBase");
    ClanBase.MatchChoice = NewControl<TDXImageComboBox>(ClanBase.Panel, 0, 0, 0, 0, u"GameType combobox:combobox|MP");
    PlaceAt(ClanBase.MatchChoice, kClanPanel, "gametype");
    FillCombo(ClanBase.MatchChoice, {TextOr(1028, u"No match"), TextOr(1027, u"Clan-league match")}, 0);
    ClanBase.MatchChoice->OnChange = [this](TDXControl*) { ClanMatchChanged(); };
    ClanBase.Hint = TemplateText(ClanBase.Panel, kClanPanel, "hint1", u"Clanbase DescriptionOH1", true);
    ClanBase.Hint->SetText(TextOr(1026, u"A clan-league match"));
    ClanBase.Status = TemplateText(ClanBase.Panel, kClanPanel, "hint2", u"Clanbase status", false);
    ClanBase.User = NewControl<TDXImageEdit>(ClanBase.Panel, 0, 0, 0, 0, u"clanbase username:window|$User");
    PlaceAt(ClanBase.User, kClanPanel, "username");
    ClanBase.User->MaxLength = 32;
    ClanBase.User->SetText(TextOr(1033, u"user name"));
    ClanBase.Password = NewControl<TDXImageEdit>(ClanBase.Panel, 0, 0, 0, 0, u"clanbase password:window|$Password");
    PlaceAt(ClanBase.Password, kClanPanel, "password");
    ClanBase.Password->MaxLength = 32;
    ClanBase.Password->Masked = true;
    ClanBase.Password->SetText(TextOr(1034, u"password"));
    ClanBase.LoginButton = TemplateButton(ClanBase.Panel, kClanPanel, "login", TextOr(lobby_command::ClanLogin, u"Log in"),
                                          u"$clanbase login button", lobby_command::ClanLogin);
  }
}

void TOPMultiForm::FormShow() {
  TMulti* multi = Session();
  if (!multi) return;
  // Launched stops Tick and the lobby's handlers once a game has begun, so it must be cleared
  // before the window is used again after a game. StartPending hides the start button and is
  // cleared with it.
  Launched = false;
  StartPending = false;
  // The name, the store library's when it gives one, is the profile's from now on.
  const std::string name = ChooseMultiplayerName();
  NameEdit->SetText(Wide(name));
  multi->SetPlayerName(name);
  Send(lobby_request::Name, 0, name);
  if (foundation::GameTables.ProfileRegTree) foundation::GameTables.ProfileRegTree->WriteWideString(u"MultiPlayerName", Wide(name));
  SendOwnAvatar();
  MultiplayerModule.windows_active = true;
  TraceIfChanged(TracedButtons, "lobby buttons " + Narrow(StartButton->Caption) + " | " + Narrow(LeaveButton->Caption));
  SetBounds(0, 0, Frame->Width, Frame->Height);
  Maps = ListMultiplayerMaps(false);
  // The display names are read once and kept for later showings, while the list of maps is read
  // afresh each time.
  if (DisplayNames.empty()) DisplayNames = LoadMapDisplayNames();
  std::vector<std::u16string> names;
  for (const std::string& m : Maps) names.push_back(MapDisplayName(DisplayNames, Wide(m)));
  // No map is picked yet: the pick follows in FillMapLists when the lobby state names a map.
  FillCombo(MapGame.MapName, names, -1);
  // The host starts on the map tab, the others on the players tab.
  SelectTab(IsHost() ? 3 : 1);
  // An empty LoadedMap makes ShowState treat the next map as new, even if it is the one from the
  // last stay, so its lists and description are built again.
  LoadedMap.clear();
  Description = EmptyMultiMap();
  // As long as the session's versions are not -2, the next Tick sees a difference and draws the
  // whole state.
  SeenPlayerList = SeenMap = -2;
  // The chat box is emptied together with the counter, so CopyChat fills it from the session's
  // first message. Clearing one without the other would lose or repeat lines.
  ShownMessages = 0;
  Chat->ClearItems();
  ChatEdit->SetText(u"");
  LockOrReady->SetChecked(false);
  LockOrReady->SetCaption(IsHost() ? TextOr(817, u"Game locked") : TextOr(818, u"Ready"));
  MapGame.MapName->SetLocked(!IsHost());
  MapGame.GameType->SetLocked(!IsHost());
  Mods = ReadModList();
  PlaceAt(ServersPanel.Servers, kServersPanel, "serverslst");
  PlaceAt(ServersPanel.Players, kServersPanel, "playerslst");
  ServersPanel.Servers->ClearItems();
  ServersPanel.Players->ClearItems();
  // All three times are set back by 3000 ms, the longest of the periods, so the first ServersTick
  // queries the network, refreshes the internet list and fills the boxes at once.
  LastLanQuery = LastMasterRefresh = LastServerList = platform::TickCountMilliseconds() - kMasterRefreshMs;
  // The boxes count from 0 and the tabs from 1: Tabs[3] is tab 4, the kick panel, which SelectTab
  // also refuses to anyone but the host.
  Tabs[3]->SetVisible(IsHost());
  Tabs[5]->SetVisible(ClanLeagueEnabled);
  if (ClanLeagueEnabled) {
    // Each showing begins logged out, and the server is told so, which replaces a login name from
    // an earlier stay.
    ClanBase.LoginName = "NOID";
    ClanBase.LoginId = 0;
    Send(lobby_request::ClanLogin, 0, "NOID");
    ClanBase.MatchChoice->SetLocked(!IsHost());
    FillCombo(ClanBase.MatchChoice, {TextOr(1028, u"No match"), TextOr(1027, u"Clan-league match")}, 0);
    ClanMatchChanged();
    // The service's state: down, the match choice is hidden with the reason.
    TClanLeagueClient& league = ClanLeague();
    league.CheckClanLeagueStatus();
    if (league.state != 2) {
      ClanBase.MatchChoice->Hide();
      ClanBase.Status->SetText(TextOr(1030, u"Clan league:") + u" " +
                               (league.status_text.empty() ? std::u16string(u"the league's service is down.")
                                                           : Wide(league.status_text)));
    } else {
      ClanBase.MatchChoice->Show();
      ClanBase.Hint->SetText(TextOr(1026, u"A clan-league match"));
    }
  }
  CenterOnScreen();
  // Runs one tick straight away, so the window is filled before the next regular one.
  Tick();
}

void TOPMultiForm::SelectTab(int32_t tab) {
  // A tab that is unknown, or closed to this player, leaves the current tab as it is.
  if (tab < 1 || tab > 6 || (tab == 6 && !ClanLeagueEnabled) || (tab == 4 && !IsHost())) return;
  CurrentTab = tab;
  Players.Panel->SetVisible(tab == 1);
  Options.Panel->SetVisible(tab == 2);
  MapGame.Panel->SetVisible(tab == 3);
  Kick.Panel->SetVisible(tab == 4);
  ServersPanel.Panel->SetVisible(tab == 5);
  if (ClanBase.Panel) ClanBase.Panel->SetVisible(tab == 6);
  // Only boxes that differ are set, which keeps needless change events away from their handlers.
  for (size_t t = 0; t < Tabs.size(); ++t)
    if (Tabs[t]->Checked != (static_cast<int32_t>(t + 1) == tab)) Tabs[t]->SetChecked(static_cast<int32_t>(t + 1) == tab);
  TraceIfChanged(TracedTab, "lobby tab " + std::to_string(tab));
}

void TOPMultiForm::SetStartMessage(std::u16string_view text) {
  StartMessage = std::u16string(text);
  // Setting a message marks the game as not startable. UpdateSides corrects the flag right after
  // its call, so its order there matters, while the error paths leave it set. StartMessage keeps
  // the text for a press on Start after a hint has taken its place in the status line.
  NotStartable = true;
  if (StatusLine->Text != StartMessage) StatusLine->SetText(StartMessage);
}

std::u16string TOPMultiForm::HintAt(int32_t x, int32_t y, TDXControl*& control) {
  control = nullptr;
  const auto hit = [&](TDXControl* c) { return c != nullptr && Showing(c, this) && Under(c, x, y); };
  // The option lists: the hint of the chosen item (CHECKBOX lists show "Yes" for 1).
  for (int32_t index : Description.option_order) {
    TDXImageComboBox* list = Options.Lists[static_cast<size_t>(index)];
    if (!hit(list)) continue;
    control = list;
    return list->HintText;
  }
  for (TStrana* row : Players.Rows) {
    // Rows are reused between redraws, and hidden ones can still have old bounds, so they are
    // passed over.
    if (!Showing(row, this)) continue;
    const std::pair<TDXControl*, int32_t> parts[] = {
        {row->ColourList, 849}, {row->PositionList, 850}, {row->NationList, 851}, {row->LockBox, 829},
        {row->JoinLeave, row->Own ? 845 : 842}};
    for (const auto& [part, text] : parts)
      if (hit(part)) {
        control = part;
        return foundation::GetText(text);
      }
  }
  const std::pair<TDXControl*, int32_t> own[] = {
      {Chat, 862}, {ChatEdit, 861}, {RandomPositions, 832}, {SeveralPerSide, 834}, {RandomColours, 836},
      {LockOrReady, IsHost() ? 827 : 863}, {Tabs[0], 852}, {Tabs[1], 853}, {Tabs[2], 854}, {Tabs[3], 856},
      {Tabs[4], 855}};
  for (const auto& [part, text] : own)
    if (hit(part)) {
      control = part;
      return foundation::GetText(text);
    }
  return {};
}

void TOPMultiForm::ShowPointerHint() {
  TDXControl* control = nullptr;
  const std::u16string text = HintAt(ToolkitState.DesktopMouseX, ToolkitState.DesktopMouseY, control);
  // While the pointer stays on one control nothing is done, so the timed hint is not started anew
  // at each tick.
  if (control == HintedControl) return;
  // Only a hint that belongs to the control just left is taken down; one shown for another control
  // stays.
  if (HintedControl && ToolkitState.FloatingHint && ToolkitState.FloatingHint->Owner == HintedControl) HideFloatingHint();
  HintedControl = control;
  if (control && !text.empty()) ShowTimedHint(control, text);
  TraceIfChanged(TracedHint, "lobby hint " + Narrow(text));
}

void TOPMultiForm::ShowFocusedHint() {
  // An open list's drop-down holds the focus for its list.
  const TDXControl* focused = ToolkitState.FocusedControl;
  const auto* list = dynamic_cast<const TDXImageComboBox*>(focused);
  if (const auto* drop = dynamic_cast<const TDXImageListBox*>(focused)) list = drop->Combo;
  const std::u16string hint = list != nullptr ? list->HintText : std::u16string();
  if (!hint.empty()) {
    if (StatusLine->Text != hint) StatusLine->SetText(hint);
    // From here the status line holds a hint and no start message, which allows the branch below
    // to blank it once nothing has the focus. Clearing the flag does not open the start by itself,
    // because Command also asks Sides.startable.
    NotStartable = false;
  } else if (focused == nullptr && !NotStartable && !StatusLine->Text.empty()) {
    StatusLine->SetText(u"");
  }
  TraceIfChanged(TracedStatus, "lobby status " + Narrow(StatusLine->Text));
}

void TOPMultiForm::Tick() {
  TMulti* multi = Session();
  if (!multi || !Visible || Launched) return;
  FreeRetiredStartWindows();
  ShowPointerHint();
  ShowFocusedHint();
  // While a leave is under way the hints still work, but nothing below may touch the session.
  if (multi->leave_pending) return;
  // The wait window while the server is silent.
  TWaitFor& wait = WaitWindow();
  wait.ShowInState(1, multi->Joined && multi->server_silent);
  if (multi->ChatConnLost) {
    // The flag is a one-time signal: it is cleared when taken, so the notice is set once for each
    // lost connection.
    multi->ChatConnLost = false;
    wait.ShowInState(1, false);
    JoinResult->SetText(TextOr(873, u"The connection to the server was lost."));
  }
  if (multi->Joined) CopyChat();
  ServersTick(platform::TickCountMilliseconds());
  // The host's server carries the match numbers of its announcement.
  if (IsHost() && multi->server()) {
    multi->server()->match_number1 = OnlineServices.numbers.first.load();
    multi->server()->match_number2 = OnlineServices.numbers.second.load();
  }
  JoinResult->SetVisible(!multi->Joined);
  if (!multi->Joined) {
    // Kicked, refused or the server went: back to the start window.
    LoadedMap.clear();
    SeenPlayerList = SeenMap = -2;
    ShownMessages = 0;
    Chat->ClearItems();
    Hide();
    wait.ShowInState(1, false);
    MultiplayerModule.windows_active = false;
    multi->LeaveGame();
    if (ReturnWindow) ReturnWindow->Show();
    return;
  }
  int32_t list_version = 0, map_version = 0, players = 0, avatars = 0;
  {
    // The versions and counts are read under one lock, so they belong to the same state.
    foundation::TMutexLock lock(multi->lobby_mutex);
    list_version = multi->applied_player_list_version();
    map_version = multi->map_version();
    players = multi->lobby.def.playerCount;
    avatars = multi->avatars_taken();
  }
  // With no players the first list has not been applied yet, and the state is drawn at each tick
  // until it has. The avatars have a count of their own, because a new avatar need not change the
  // list's version.
  if (list_version != SeenPlayerList || map_version != SeenMap || players == 0 || avatars != SeenAvatars) {
    SeenAvatars = avatars;
    ShowState();
  }
  const bool host = IsHost();
  StartButton->SetVisible(host && !StartPending);
  for (TDXImageCheckbox* box : {RandomPositions, RandomColours, SeveralPerSide}) {
    // The boxes are repainted only when the role has changed, not at every tick.
    if (box->Enabled != host) {
      box->Enabled = host;
      box->Invalidate();
    }
  }
  // The state is read once, so both tests below judge the same value. LaunchGame ignores a second
  // call.
  const uint8_t state = multi->GameState;
  // A game that loads first is the game; one that starts at once the debug window.
  if (state == Load) LaunchGame(false);
  if (state == Game) LaunchGame(true);
}

void TOPMultiForm::ShowState() {
  TMulti& multi = *Session();
  TLobbyState lobby;
  {
    // The versions are noted under the same lock as the copy. A change that arrives while the copy
    // is being drawn then has a newer version, and the next Tick draws again.
    foundation::TMutexLock lock(multi.lobby_mutex);
    lobby = multi.lobby;
    SeenPlayerList = multi.applied_player_list_version();
    SeenMap = multi.map_version();
  }
  const std::string map = lobby.def.mapName;
  Caption->SetText(MapDisplayName(DisplayNames, Wide(MapFolderOf(map))) + u" - " +
                   MapDisplayName(DisplayNames, Wide(GameTypeOf(map))));
  // The description is loaded only when the map text changes. The host reports itself ready after
  // the load.
  if (!map.empty() && map != LoadedMap) {
    FillMapLists(map);
    LoadMapDescription(map);
    if (IsHost()) Send(lobby_request::Ready, 1);
  }
  // The host's lists are where the option values come from, so only the other players take them
  // over from the state.
  if (!IsHost()) ApplyOptions();
  // The other players' match choice follows the host's.
  if (ClanBase.Panel && !IsHost() && ClanBase.MatchChoice->ItemIndex != (lobby.clan_match ? 1 : 0)) {
    FillCombo(ClanBase.MatchChoice, {TextOr(1028, u"No match"), TextOr(1027, u"Clan-league match")},
              lobby.clan_match ? 1 : 0);
    ClanMatchChanged();
  }
  // The setup is marked as checked only when the sides compose and the game could start with them.
  if (UpdateSides()) multi.MarkSetupChecked();
  FillKickList(lobby);
}

void TOPMultiForm::FillKickList(const TLobbyState& lobby) {
  const int32_t selected = Kick.Players->ItemIndex;
  Kick.Players->ClearItems();
  // Player 0 is the host and cannot be kicked, so the list begins with player 1. Each row keeps
  // the player's id rather than the player's place in the list, since places can change before the
  // kick is sent.
  for (int32_t i = 1; i < lobby.def.playerCount && i < foundation::kMultiPlayers; ++i)
    Kick.Players->AddItem(Wide(lobby.def.players[static_cast<size_t>(i)].name), kChatColour,
                          lobby.net[static_cast<size_t>(i)].player_id, u"");
  Kick.Players->ItemIndex = selected < Kick.Players->Items.Count() ? selected : -1;
  Kick.Players->UpdateScroll();
  Kick.KickButton->SetVisible(IsHost() && lobby.def.playerCount >= 2);
}

void TOPMultiForm::ServersTick(uint32_t now) {
  TMulti& multi = *Session();
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to 0x00000100
  // it gives 0x200, which is 512 ms. The three timers run separately, each with its own period.
  if (now - LastLanQuery >= kLanQueryMs) {
    LastLanQuery = now;
    multi.QueryLan();
  }
  if (now - LastMasterRefresh >= kMasterRefreshMs) {
    LastMasterRefresh = now;
    MasterServer().Refresh();
  }
  if (now - LastServerList >= kServerListMs) {
    LastServerList = now;
    RefreshServerList(multi, ServersPanel.Servers, ServersPanel.Players, Mods);
  }
  // The IRC lobby stays connected while the lobby is shown.
  IrcLobby().Tick();
}

void TOPMultiForm::KickSelected() {
  if (!IsHost()) return;
  const TDXCIBData* d = Kick.Players->ItemData(Kick.Players->ItemIndex);
  if (d) Send(lobby_request::Kick, d->value);
}

void TOPMultiForm::SwitchServer() {
  TMulti& multi = *Session();
  const TDXCIBData* data = ServersPanel.Servers->ItemData(ServersPanel.Servers->ItemIndex);
  if (!data || !data->server) return;
  // The server is copied out of its row, so the steps below do not depend on a list that is
  // refilled while the lobby runs.
  const TListedServer server = *data->server;
  // The last password is cleared first, so that it is not used for a server it was not typed for.
  multi.SetJoinPassword("");
  TCreateJoinRetunForm* start = MultiplayerModule.start_window;
  if (server.summary.has_password != 0 && start && start->PasswordWindow) start->PasswordWindow->ShowModal();
  // This has to come before LeaveGame, while the session still counts as the host.
  if (IsHost()) AnnounceHostedGame(true, '0');
  multi.LeaveGame();
  {
    foundation::TMutexLock lock(multi.lobby_mutex);
    // Players and map of the old server are dropped before joining, so they cannot show up in the
    // new lobby.
    multi.lobby = TLobbyState{};
  }
  Hide();
  if (multi.JoinGame(server.address)) {
    multi.SendLobbyRequest(lobby_request::Name, 0, ChooseMultiplayerName(), 0, 0);
    SeenPlayerList = SeenMap = -2;
    // Show leads through a fresh start of the window, with the role this player has on the new
    // server.
    Show();
    return;
  }
  MultiplayerModule.windows_active = false;
  if (ReturnWindow) {
    // ReturnWindow may be another kind of window; only the start window can show why the join
    // failed.
    if (auto* window = dynamic_cast<TCreateJoinRetunForm*>(ReturnWindow)) {
      window->LastInterfaceType = -1;
      window->SetStatus(multi.StatusText());
    }
    ReturnWindow->Show();
  }
}

void TOPMultiForm::ClanMatchChanged() {
  if (!ClanBase.Panel) return;
  const bool match = ClanBase.MatchChoice->ItemIndex == 1;
  // The login controls make sense only for a match, so they follow the choice for the host and the
  // other players alike.
  for (TDXControl* c : std::initializer_list<TDXControl*>{ClanBase.User, ClanBase.Password, ClanBase.LoginButton, ClanBase.Status})
    c->SetVisible(match);
  if (!match) return;
  if (ClanBase.LoginName == "NOID")
    ClanBase.Status->SetText(TextOr(1030, u"Clan league:") + u" " + TextOr(1032, u"not logged in."));
  if (!IsHost()) return;
  Send(lobby_request::ClanMatch, match ? 1 : 0);
  // A clan-league match has no computer players.
  TMulti& multi = *Session();
  std::vector<uint16_t> computers;
  {
    // The ids are collected under the lock and the kicks are sent after it is released, so no
    // request goes out while the mutex is held. Player 0, the host, is left out.
    foundation::TMutexLock lock(multi.lobby_mutex);
    for (int32_t i = 1; i < multi.lobby.def.playerCount && i < foundation::kMultiPlayers; ++i)
      if (multi.lobby.def.players[static_cast<size_t>(i)].computer) computers.push_back(multi.lobby.net[static_cast<size_t>(i)].player_id);
  }
  for (uint16_t id : computers) Send(lobby_request::Kick, id);
  for (TMTeam& team : Players.Teams)
    if (team.AddComputer) team.AddComputer->Hide();
}

void TOPMultiForm::ClanLogin() {
  if (!ClanBase.Panel) return;
  std::string sid;
  int32_t uid = 0;
  const std::string status = ClanLeague().ClanLeagueLogin(ClanBase.User->Text, ClanBase.Password->Text, sid, uid);
  ClanBase.Password->SetText(u"");  // the password is kept nowhere
  // Any status other than "OK" is the reason for the failure and is shown as it comes.
  if (status != "OK") {
    ClanBase.Status->SetText(TextOr(1030, u"Clan league:") + u" " + Wide(status));
    ClanBase.LoginName = "NOID";
    return;
  }
  ClanBase.Status->SetText(TextOr(1030, u"Clan league:") + u" " + TextOr(1031, u"you are logged in."));
  ClanBase.LoginName = Narrow(ClanBase.User->Text).substr(0, 32);
  ClanBase.LoginId = uid;
  // The login is also kept outside the window: StartClanMatch later takes this player's session id
  // and number from here.
  OnlineServices.league_login = ClanBase.LoginName;
  OnlineServices.league_sid = sid;
  OnlineServices.league_id = uid;
  Send(lobby_request::ClanLogin, uid, ClanBase.LoginName);
  // After a successful login the fields are closed, so a second login cannot replace the first
  // during this stay.
  ClanBase.User->Enabled = false;
  ClanBase.Password->Enabled = false;
  ClanBase.LoginButton->Enabled = false;
  // Each line of statistics is cut to 120 characters before it goes to the chat.
  for (const std::string& line : ClanLeague().player_stats) Session()->SendChatToAll(line.substr(0, 120));
}

bool TOPMultiForm::StartClanMatch() {
  TMulti& multi = *Session();
  Chat->AddItem(u"Seting up match with Clanbase", kNoticeColour, 0, u"");
  TClanLeagueMatch match;
  TLobbyState lobby;
  {
    foundation::TMutexLock lock(multi.lobby_mutex);
    // The copy lets the match be put together without holding the mutex while the league's service
    // is called.
    lobby = multi.lobby;
  }
  match.own_index = lobby.def.ownIndex;
  match.map_name = lobby.def.mapName;
  match.test_mode = OnlineServices.switches.clan_test;
  for (int32_t i = 0; i < lobby.def.playerCount && i < foundation::kMultiPlayers; ++i) {
    const foundation::TMultiPlayer& p = lobby.def.players[static_cast<size_t>(i)];
    TClanLeaguePlayer c;
    c.name = Wide(p.name);
    // Only this player's own session id is known here. The others are sent with "NOID" and number
    // 0.
    c.sid = i == lobby.def.ownIndex ? OnlineServices.league_sid : "NOID";
    c.uid = i == lobby.def.ownIndex ? OnlineServices.league_id : 0;
    c.nation = p.nation;
    c.team = p.team;
    c.spectator = p.spectator != 0;
    c.computer = p.computer != 0;
    c.address = lobby.net[static_cast<size_t>(i)].address;
    // The composed sides list their members by player index, so the side is found by searching all
    // eight. A player in none of them, such as one without a side, keeps the default values.
    for (int32_t side = 1; side <= 8; ++side) {
      const foundation::TMultiSide& sd = Sides.sides[static_cast<size_t>(side)];
      for (int32_t m = 0; m < sd.memberCount && m < foundation::kMultiPlayers; ++m)
        if (sd.members[static_cast<size_t>(m)] == i) {
          c.side = side;
          c.side_position = sd.position;
        }
    }
    match.players.push_back(c);
  }
  // Anything but "OK" is shown to the host and returns false, on which Command does not ask for
  // the start.
  const std::string status = ClanLeague().SendGameInfo(match);
  if (status != "OK") {
    platform::ShowMessageBox({.caption = "Clan league", .text = status});
    return false;
  }
  Chat->AddItem(u"Starting Game", kNoticeColour, 0, u"");
  return true;
}

void TOPMultiForm::FillMapLists(const std::string& map_text) {
  const std::string folder = MapFolderOf(map_text);
  // The map may be missing from this player's list. Then nothing is picked, but the name still
  // appears because the text is set separately below.
  const auto it = std::find(Maps.begin(), Maps.end(), folder);
  MapGame.MapName->ItemIndex = it == Maps.end() ? -1 : static_cast<int32_t>(it - Maps.begin());
  MapGame.MapName->SetText(MapDisplayName(DisplayNames, Wide(folder)));
  MapGame.GameTypes = GameTypesOfMap(folder, false);
  std::vector<std::u16string> names;
  // A map can have a game type with an empty name; a dash makes it visible and keeps the item
  // numbers in step with GameTypes.
  for (const std::string& t : MapGame.GameTypes) names.push_back(t.empty() ? u"-" : MapDisplayName(DisplayNames, Wide(t)));
  const auto type = std::find(MapGame.GameTypes.begin(), MapGame.GameTypes.end(), GameTypeOf(map_text));
  FillCombo(MapGame.GameType, names,
            type == MapGame.GameTypes.end() ? -1 : static_cast<int32_t>(type - MapGame.GameTypes.begin()));
  ShowMapPicture(folder);
}

void TOPMultiForm::ShowMapPicture(const std::string& folder) {
  // The map folder's picture at its own size; without one the picture is hidden.
  int32_t width = 0, height = 0;
  const std::string name = folder.empty() ? std::string() : FirstMapFile({"mappic.tga"}, folder);
  // The leading "|" marks a path outside the interface folder, as PictureSize and the picture
  // control expect it. The name test below covers an empty folder, so the path is then not used.
  const std::string picture = "|" + std::string(kMultiplayerMapsFolder) + "\\" + folder + "\\" + name;
  if (name.empty() || !PictureSize(picture, width, height)) {
    MapGame.Picture->Hide();
    TraceIfChanged(TracedPicture, "lobby map picture none");
    return;
  }
  MapGame.Picture->SetPicture(picture, -1);
  MapGame.Picture->SetBounds(MapGame.Picture->Left, MapGame.Picture->Top, width, height);
  MapGame.Picture->Show();
  TraceIfChanged(TracedPicture, "lobby map picture " + folder + " " + std::to_string(width) + "x" + std::to_string(height));
}

void TOPMultiForm::ChooseMap(int32_t index) {
  if (!IsHost() || index < 0 || index >= static_cast<int32_t>(Maps.size())) return;
  // A new map starts with its first game type: a folder X with types A and B sends "X\A". Only a
  // request is sent; the lists and the description follow when the state returns with the new map.
  const std::vector<std::string> types = GameTypesOfMap(Maps[static_cast<size_t>(index)], false);
  Send(lobby_request::Map, 0, Maps[static_cast<size_t>(index)] + "\\" + (types.empty() ? std::string() : types.front()));
}

void TOPMultiForm::ChooseGameType(int32_t index) {
  if (!IsHost() || index < 0 || index >= static_cast<int32_t>(MapGame.GameTypes.size())) return;
  // The index counts in GameTypes, which FillMapLists filled for the loaded map, so the folder has
  // to come from LoadedMap and not from the map list's current pick.
  Send(lobby_request::Map, 0, MapFolderOf(LoadedMap) + "\\" + MapGame.GameTypes[static_cast<size_t>(index)]);
}

void TOPMultiForm::LoadMapDescription(const std::string& map_text) {
  // The name is noted before the load is tried. A damaged description is therefore not read again
  // at each ShowState, but only after the map has changed.
  LoadedMap = map_text;
  // Options of the last map are hidden first, because the new one may not have them.
  for (int32_t i = 0; i < kMultiOptionCount; ++i) {
    Options.Labels[static_cast<size_t>(i)]->Hide();
    Options.Lists[static_cast<size_t>(i)]->Hide();
  }
  try {
    Description = LoadMultiDesc(map_text, false);
  } catch (const foundation::EQuelError& e) {
    // A damaged description: the lobby says what and where, and the game
    // cannot start on it.
    Description = EmptyMultiMap();
    foundation::WriteLog(4, std::string("Multiplayer: ") + e.what());
    MapGame.Content->SetText(Wide(e.what()));
    SetStartMessage(Wide(e.what()));
    return;
  }
  // The options, in file order, flowing into the mod's number of columns from
  // the corner of the servers template's first hint.
  OElement start;
  start.X = start.Y = 8;
  GetTemplateElement("Servers", "hint1", start);
  std::vector<int32_t> heights;
  // The heights are gathered in file order, so places[k] below belongs to option_order[k].
  for (int32_t index : Description.option_order) heights.push_back(Options.Lists[static_cast<size_t>(index)]->Height);
  const std::vector<TOptionPlace> places = LayOutOptions(heights, Options.Panel->Width, Options.Panel->Height,
                                                         foundation::DataChain.modIni.OptionsColumns, start.X, start.Y);
  for (size_t k = 0; k < places.size(); ++k) {
    const int32_t index = Description.option_order[k];
    const TMultiOption& o = Description.options[static_cast<size_t>(index)];
    TDXImageText* label = Options.Labels[static_cast<size_t>(index)];
    TDXImageComboBox* list = Options.Lists[static_cast<size_t>(index)];
    const TOptionPlace& place = places[k];
    label->SetBounds(place.left, place.label_top, place.label_width, 20);
    label->SetText(o.caption);
    label->Show();
    list->SetBounds(place.left, place.list_top, list->Width, list->Height);
    if (o.kind == TMultiOptionKind::CheckBox)
      FillCombo(list, {TextOr(483, u"Yes"), TextOr(484, u"No")}, 1 - o.value);
    else
      FillCombo(list, o.items, o.value);
    list->HintText = ItemHint(o, list->ItemIndex);
    list->SetLocked(!IsHost());
    list->Show();
    // The host sends every option's default, so the server's values fit the new map and none
    // remain from the last one.
    if (IsHost()) Send(lobby_request::Option, index, {}, 0, o.value);
  }
  std::u16string text = Description.title;
  if (!Description.description.empty()) text += u"\r\n" + Description.description;
  if (!Description.rules.empty()) text += u"\r\n" + Description.rules;
  MapGame.Content->SetText(text);
  // The server checks positions and teams against the map.
  if (IsHost())
    if (TServer* server = Session()->server())
      server->SetMapLimits(Description.position_count, Description.team_count, Description.can_spectate);
}

void TOPMultiForm::ApplyOptions() {
  TMulti& multi = *Session();
  std::array<int32_t, kMultiOptionCount> values{};
  {
    foundation::TMutexLock lock(multi.lobby_mutex);
    values = multi.lobby.option_values;
  }
  for (int32_t index : Description.option_order) {
    const TMultiOption& o = Description.options[static_cast<size_t>(index)];
    TDXImageComboBox* list = Options.Lists[static_cast<size_t>(index)];
    // The same swap as in the option handler: value 1 is item 0, "Yes".
    const int32_t item = o.kind == TMultiOptionKind::CheckBox ? 1 - values[static_cast<size_t>(index)] : values[static_cast<size_t>(index)];
    // A value for which the list has no item is passed over and leaves the shown item alone. This
    // can happen while the values and the loaded description belong to different maps.
    if (item >= 0 && item < list->List->Items.Count() && item != list->ItemIndex) {
      list->ItemIndex = item;
      list->SetText(list->List->Items.Get(item));
      list->HintText = ItemHint(o, item);
    }
  }
  if (!IsHost()) {
    RandomPositions->Checked = values[kOptionRandomPositions] > 0;
    RandomColours->Checked = values[kOptionRandomColours] > 0;
    SeveralPerSide->Checked = values[kOptionSeveralPerSide] > 0;
    for (TDXImageCheckbox* box : {RandomPositions, RandomColours, SeveralPerSide}) box->Invalidate();
  }
}

bool TOPMultiForm::UpdateSides() {
  TMulti& multi = *Session();
  TLobbyState lobby;
  {
    foundation::TMutexLock lock(multi.lobby_mutex);
    lobby = multi.lobby;
  }
  const TSideSetup setup = SetupOf(lobby);
  // The rows are drawn before the sides are composed, so the players stay visible even when the
  // setup cannot be composed.
  RedrawPlayers(setup);
  try {
    Sides = ComposeSides(setup, Description);
  } catch (const foundation::EQuelError& e) {
    // The old sides are emptied, so Command cannot start on sides from an earlier setup.
    Sides = {};
    SetStartMessage(Wide(e.what()));
    return false;
  }
  std::u16string message = StartMessageText(Sides);
  // A message number without a text is shown as the number itself, for example "(12)", so the
  // status line is not left blank.
  if (message.empty()) message = u"(" + Number(Sides.message) + u")";
  SetStartMessage(message);
  // This must follow SetStartMessage, which sets the flag to true whatever the message says.
  NotStartable = !Sides.startable;
  int32_t rows = 0;
  // Visible is the row's own flag, so the rows are counted rightly even while another tab hides
  // their panel.
  for (TStrana* row : Players.Rows) rows += row->Visible;
  CounterLine->SetText(Number(rows) + u"/" + Number(Description.position_count));
  TraceIfChanged(TracedState, "lobby players " + std::to_string(setup.players.size()) + " rows " +
                                  std::to_string(rows) + " start " + std::to_string(Sides.message));
  std::string teams = "lobby teams";
  for (const TSidePlayer& p : setup.players) teams += " " + std::to_string(p.team);
  TraceIfChanged(TracedTeams, teams);
  // ShowState marks the setup as checked on this result.
  return Sides.startable;
}

void TOPMultiForm::RedrawPlayers(const TSideSetup& setup) {
  // A row is a form: showing it gives its first list the keyboard focus. The
  // list or line the player is in (an option's list, the chat line) keeps the
  // focus over a redraw of the players when it is still on the screen.
  TDXControl* const focused = ToolkitState.FocusedControl;
  for (TMTeam& h : Players.Teams)
    if (h.Frame) h.Frame->Hide();
  for (TStrana* row : Players.Rows) row->Hide();
  const int32_t own = setup.own_index;
  // -1 matches no team, so without an own player no header offers to leave.
  const int32_t own_team = own >= 0 && own < static_cast<int32_t>(setup.players.size()) ? setup.players[static_cast<size_t>(own)].team : -1;
  std::string avatars;  // each row's avatar text, for the test trace
  std::string headers;  // each shown header's join/leave caption as drawn, for the test trace
  const bool several = SeveralPerSide->Checked;
  int32_t top = 0;
  // The count runs on through all teams, so the pool of rows is handed out from the top and no row
  // is used twice in a redraw.
  size_t next_row = 0;
  for (int32_t g = 0; g <= kMultiTeams; ++g) {
    // Group 0 holds the players without a team and is drawn first, without a header. Teams the map
    // does not define are skipped, as are any players in them.
    if (g > 0 && !Description.teams[static_cast<size_t>(g)].defined) continue;
    TMTeam& header = Players.Teams[static_cast<size_t>(g)];
    int32_t row_top = g == 0 ? top : top + kRowsBelowHeader;
    int32_t rows = 0;
    // A row stands for one pair of team and slot, and players with the same pair share it. Two
    // players in slot 0 and one in slot 2 make two rows.
    for (int32_t s = 0; s < foundation::kMultiPlayers && next_row < Players.Rows.size(); ++s) {
      std::vector<int32_t> members;
      for (int32_t i = 0; i < static_cast<int32_t>(setup.players.size()); ++i)
        if (setup.players[static_cast<size_t>(i)].team == g && setup.players[static_cast<size_t>(i)].slot == s) members.push_back(i);
      if (members.empty()) continue;
      TStrana* row = Players.Rows[next_row++];
      const TSidePlayer& first = setup.players[static_cast<size_t>(members.front())];
      std::u16string names;
      bool all_ready = true, host_in = false;
      row->Own = false;
      for (int32_t m : members) {
        if (!names.empty()) names += u" ";
        names += Wide(setup.players[static_cast<size_t>(m)].name);
        all_ready = all_ready && setup.players[static_cast<size_t>(m)].ready;
        host_in = host_in || m == 0;
        row->Own = row->Own || m == own;
      }
      // From here until the row is done, its handlers send nothing.
      row->Filling = true;
      row->Names->SetText(names);
      // The first player's avatar, made again when it changed.
      row->AvatarSlot = members.front();
      const bool changed = UpdateSlotAvatar(row->AvatarSlot);
      const std::unique_ptr<TAvatarType>& avatar = MultiplayerModule.avatars[static_cast<size_t>(row->AvatarSlot)];
      // The row is taken from a pool and may have shown another player's portrait, so a different
      // pointer needs a new Show even when this avatar has not changed.
      if (avatar && (changed || row->Avatar->portrait != avatar->portrait.get())) row->Avatar->Show(avatar->portrait.get());
      if (avatar && avatar->portrait)
        avatars += " " + std::to_string(row->AvatarSlot) + ":" + AvatarText(*avatar->portrait);
      // The host's status comes first, then ready only when every member of the side is ready.
      row->SetStatus(host_in ? 1 : all_ready ? 2 : 3);
      // Colour: "?" and 1..8.
      std::vector<std::u16string> colours = {u"?"};
      for (int32_t c = 1; c <= 8; ++c) colours.push_back(Number(c));
      // Item 0 is "?" and item c is colour c, so the colour number serves as the pick. With random
      // colours the list shows "?" and is hidden below.
      FillCombo(row->ColourList, colours, RandomColours->Checked ? 0 : first.colour);
      row->ColourList->SetLocked(!row->Own || first.spectator);
      row->ColourList->SetVisible(!RandomColours->Checked && !first.spectator);
      // Position: "?" and the positions of the team's map slot (entry 0 without teams).
      const int32_t slot = g >= 1 ? setup.team_map_slots[static_cast<size_t>(g - 1)] : 0;
      const TMultiTeamDef& slot_team = Description.teams[static_cast<size_t>(std::clamp(slot, 0, kMultiTeams))];
      std::vector<std::u16string> positions = {u"?"};
      row->PositionValues = {0};
      int32_t position_pick = 0;
      // In a map with teams a team that has no map slot yet has no known positions, so its list
      // holds just "?".
      const bool positions_known = Description.team_count == 0 || slot != 0;
      for (int32_t p = 1; p <= kMultiPositions && positions_known; ++p) {
        const TMultiPosition& pos = Description.positions[static_cast<size_t>(p)];
        if (!pos.defined || !slot_team.positions[static_cast<size_t>(p)]) continue;
        // The size before the push is the item number the position is about to get. With positions
        // 2 and 5 open and 5 chosen, "?" and 2 are already in, so the pick is 2 and
        // PositionValues[2] is 5.
        if (p == first.position) position_pick = static_cast<int32_t>(positions.size());
        positions.push_back(pos.name);
        row->PositionValues.push_back(p);
      }
      if (setup.random_positions && Description.team_count == 0) position_pick = 0;
      FillCombo(row->PositionList, positions, position_pick);
      row->PositionList->SetLocked(!row->Own);
      // Nation: "?", the nations the position allows, the spectator entry.
      std::vector<std::u16string> nations = {u"?"};
      const TMultiPosition* at = first.position >= 1 && first.position <= kMultiPositions
                                     ? &Description.positions[static_cast<size_t>(first.position)]
                                     : nullptr;
      // A nation the position does not allow stays in the list as "-", so that item numbers remain
      // nation numbers. Without a chosen position each nation is offered.
      for (int32_t n = 1; n <= kMultiNations; ++n) nations.push_back(at == nullptr || at->Allows(n) ? NationName(n) : u"-");
      if (Description.can_spectate) nations.push_back(TextOr(kSpectatorText, u"Spectator"));
      // The spectator entry must directly follow the last nation, since the pick here and the
      // nation handler both count it as kMultiNations + 1.
      FillCombo(row->NationList, nations, first.spectator ? kMultiNations + 1 : first.nation);
      row->NationList->SetLocked(!row->Own);
      row->NationList->SetVisible(!Description.random_nations);
      // Join or leave; the lock box.
      const bool locked = lobby_side_locked(setup, members.front());
      // A player who shares a side can leave it; one alone on a side has nothing to leave, and the
      // button is hidden.
      const bool shared_own = row->Own && members.size() > 1;
      SetTemplateButtonCaption(row->JoinLeave, kPlayer, "Join/Leave", row->Own ? TextOr(844, u"Leave") : TextOr(841, u"Join"));
      // Leaving a shared side asks for the same team without a slot. Joining asks for this row's
      // team and slot: team 2, slot 3 gives SideBase + 203, which TStrana::Command takes apart
      // again.
      row->JoinLeave->SetCommand(shared_own ? lobby_command::TeamBase + g : lobby_command::SideBase + 100 * g + s);
      row->JoinLeave->SetVisible(several && !first.spectator && (shared_own || (!row->Own && !locked)));
      row->JoinLeave->Invalidate();
      row->LockBox->SetChecked(locked);
      // The lock mark is read from the side's first member, so only that player may change it.
      row->LockBox->Enabled = row->Own && members.front() == own;
      row->LockBox->SetVisible(!first.spectator);
      row->Filling = false;
      row->SetBounds(kRowLeft, row_top, row->Width, row->Height);
      row->Show();
      row_top += row->Height;
      ++rows;
    }
    if (g == 0) {
      top = row_top;
      continue;
    }
    // The header above its rows.
    const TMultiTeamDef& team = Description.teams[static_cast<size_t>(g)];
    header.Name->SetText(team.name);
    const bool in_team = own_team == g;
    SetTemplateButtonCaption(header.JoinLeave, kTeam, "J/L", in_team ? TextOr(825, u"Leave") : TextOr(824, u"Join"));
    // The button of the player's own team asks for team 0, which means leaving it; any other asks
    // for its own team.
    header.JoinLeave->SetCommand(lobby_command::TeamBase + (in_team ? 0 : g));
    headers += " " + std::to_string(g) + ":" + Narrow(header.JoinLeave->NormalLook.Caption);
    header.JoinLeave->Invalidate();
    header.AddComputer->SetVisible(Description.add_computer && IsHost());
    const int32_t slot = setup.team_map_slots[static_cast<size_t>(g - 1)];
    // The limit comes from the map slot the team was given, or from the team's own number of
    // positions when it has none. A limit of 0 is left out, so two rows then read "2/".
    const int32_t capacity = slot != 0 ? Description.teams[static_cast<size_t>(slot)].maximum : team.position_count;
    header.Count->SetText(Number(rows) + u"/" + (capacity > 0 ? Number(capacity) : u""));
    // The frame encloses the header and its rows: with two rows it is 24 plus twice the row
    // height.
    header.Frame->SetBounds(0, top, header.Frame->Width, kRowsBelowHeader + rows * (Players.Rows[0]->Height));
    header.Frame->Show();
    // The rows of the team stand over the header's frame.
    for (TStrana* row : Players.Rows)
      if (row->Visible && row->Top >= top && row->Top < row_top) row->BringToFront();
    top = row_top + 4;
  }
  // Unlike Showing, this walks past the form to the topmost control, so a focus is not given back
  // inside a window that is hidden itself.
  const auto showing = [](const TDXControl* c) {
    for (; c != nullptr; c = c->Parent)
      if (!c->Visible) return false;
    return true;
  };
  if (focused != nullptr && focused != ToolkitState.FocusedControl && showing(focused)) SetFocusTo(focused);
  TraceIfChanged(TracedAvatars, "lobby avatars" + avatars);
  TraceIfChanged(TracedHeaders, "lobby team buttons" + headers);
}


void TOPMultiForm::RequestSide(int32_t team, int32_t slot, bool take_settings) {
  // The position belongs to the old side, so it is given up before the team changes. The request's
  // -1 asks for the settings of the side being joined, 0 for none.
  Send(lobby_request::Position, 0);
  Send(lobby_request::TeamAndSlot, team, {}, take_settings ? -1 : 0, slot);
}

void TOPMultiForm::Command(int32_t Id) {
  TMulti* multi = Session();
  if (!multi) return;
  if (Id == lobby_command::Leave) {
    if (IsHost()) {
      // The announcement and the port are dealt with while the session is still the host; after
      // LeaveGame below the role is gone.
      AnnounceHostedGame(true, '0');
      UnmapHostedGamePort();
    }
    OnlineServices.numbers.Clear();
    Hide();
    WaitWindow().ShowInState(1, false);
    MultiplayerModule.windows_active = false;
    multi->LeaveGame();
    if (ReturnWindow) ReturnWindow->Show();
  } else if (Id == lobby_command::Start) {
    if (!IsHost()) return;
    bool clan_match = false;
    std::vector<std::string> not_logged_in;
    bool lan_player = false;
    {
      // The login and address checks read one state under one lock, and the messages follow after
      // it is released.
      foundation::TMutexLock lock(multi->lobby_mutex);
      clan_match = multi->lobby.clan_match != 0;
      for (int32_t i = 0; i < multi->lobby.def.playerCount && i < foundation::kMultiPlayers; ++i) {
        const TLobbyPlayerNet& net = multi->lobby.net[static_cast<size_t>(i)];
        // This player's own address is left out of the test, since it says nothing about where the
        // others play.
        if (i != multi->lobby.def.ownIndex && IsPrivateLanAddress(net.address)) lan_player = true;
        if (net.login_name.empty() || net.login_name == "NOID")
          not_logged_in.push_back(multi->lobby.def.players[static_cast<size_t>(i)].name);
      }
    }
    if (clan_match && lan_player) {
      platform::ShowMessageBox({.caption = "Clan league", .text = "You can not do a lan match with Clanbase"});
      return;
    }
    if (clan_match && !not_logged_in.empty()) {
      for (const std::string& name : not_logged_in) multi->SendChatToAll("Player \"" + name + "\" Needs to login");
      platform::ShowMessageBox({.caption = "Clan league", .text = "Not all players have Logged In"});
      return;
    }
    // Both conditions count: Sides.startable is the composed result, while NotStartable also
    // covers a message set since. The message is written again because a hint may have replaced it
    // in the status line.
    if (NotStartable || !Sides.startable) {
      StatusLine->SetText(StartMessage);
      return;
    }
    AnnounceHostedGame(true, '1');
    if (clan_match && !StartClanMatch()) return;
    // Tick hides the start button from now on, so the start is not asked for twice.
    StartPending = true;
    // The players load first; with Ctrl the game starts at once, in the debug window.
    const bool debug = (HostKeyboardShift() & shift_flag::Ctrl) != 0;
    // The start is only requested. The game begins when Tick finds the session's state changed,
    // for the host as for the others: Load leads to the game, Game to the debug window.
    multi->RequestStart(debug ? 1 : 0);
  } else if (Id == lobby_command::JoinServer) {
    SwitchServer();
  } else if (Id == lobby_command::Kick) {
    KickSelected();
  } else if (Id == lobby_command::ClanLogin) {
    ClanLogin();
  } else if (Id >= lobby_command::AddComputer && Id < lobby_command::AddComputer + 100) {
    if (IsHost()) Send(lobby_request::AddComputer, Id - lobby_command::AddComputer);
  } else if (Id >= lobby_command::TeamBase && Id < lobby_command::TeamBase + 100) {
    const int32_t team = Id - lobby_command::TeamBase;
    // The same pair of requests as RequestSide makes, in the same order, with no slot and no
    // settings taken.
    Send(lobby_request::Position, 0);
    Send(lobby_request::TeamAndSlot, team, {}, 0, -1);
  }
}

bool TOPMultiForm::StartHosting() {
  TMulti& multi = *Session();
  std::string previous;
  {
    foundation::TMutexLock lock(multi.lobby_mutex);
    // The last map is read before HostGame begins a new session, so that hosting again offers the
    // same map.
    previous = multi.lobby.def.mapName;
  }
  SeenPlayerList = SeenMap = -2;
  const int32_t port = foundation::IniSettings.ServerPort;
  // A port of -1 in the settings means that none is set, and the default is used.
  MapHostedGamePort(static_cast<uint16_t>(port == -1 ? kDefaultServerPort : port));
  multi.HostGame();
  if (!multi.IsHostActive()) return false;
  multi.SendLobbyRequest(lobby_request::Name, 0, ChooseMultiplayerName(), 0, 0);
  multi.SendLobbyRequest(lobby_request::Behaviour, 1, "1", 1, 1);
  std::string map = previous;
  if (map.empty()) {
    const std::vector<std::string> maps = ListMultiplayerMaps(false);
    // Hosting itself has worked, so this counts as success even without a map to send.
    if (maps.empty()) return true;  // the map panel shows none
    const std::vector<std::string> types = GameTypesOfMap(maps.front(), false);
    map = maps.front() + "\\" + (types.empty() ? std::string() : types.front());
  }
  multi.SendLobbyRequest(lobby_request::Map, 0, map, 0, 0);
  multi.SendLobbyRequest(lobby_request::Option, kOptionSeveralPerSide, {}, 0, 1);
  // The option was sent by the line above, so the box is only brought into step with it here.
  SeveralPerSide->Checked = true;
  SeveralPerSide->Invalidate();
  return true;
}

void TOPMultiForm::CopyChat() {
  const uint32_t now = platform::TickCountMilliseconds();
  // Tick comes more often than the chat needs, so the copying runs at most once in 100 ms.
  if (now - LastChatCopy < kChatCopyMs) return;
  LastChatCopy = now;
  TMulti& multi = *Session();
  std::vector<TMessageRecord> fresh;
  {
    foundation::TMutexLock lock(multi.messages_mutex);
    // New records are copied out under the lock and drawn after it. The index is right only as
    // long as the session's list grows at its end and the counter is reset together with the chat
    // box.
    for (size_t i = ShownMessages; i < multi.messages.size(); ++i) fresh.push_back(multi.messages[i]);
    ShownMessages = multi.messages.size();
    MultiplayerModule.game_messages_shown = ShownMessages;
  }
  if (fresh.empty()) return;
  for (const TMessageRecord& m : fresh) {
    // Login and game command lines travel as chat but are not shown. They still count as seen.
    if (m.text.find("] +login") != std::string::npos || m.text.find("] +game") != std::string::npos) continue;
    if (m.kind == kMessageText) {
      Chat->AddItem(Wide(m.text), kChatColour, 0, u"");
    } else if (const int32_t text = LobbyMessageText(m.kind); text != 0) {
      std::u16string line;
      foundation::FormatText(text, {Wide(m.text)}, line);
      // If the language text gives nothing, the bare text of the record is shown rather than an
      // empty line.
      if (line.empty()) line = Wide(m.text);
      Chat->AddItem(line, kNoticeColour, 0, u"");
    }
  }
  if (Chat->Items.Count() > kChatLinesKept) {
    // Trimming starts at 3001 lines and keeps the newest 2999, so it does not run again with the
    // next line. Text and colour are enough, because chat rows have no value or stored text.
    std::vector<std::pair<std::u16string, int32_t>> kept;
    for (int32_t i = Chat->Items.Count() - (kChatLinesKept - 1); i < Chat->Items.Count(); ++i)
      kept.emplace_back(Chat->Items.Get(i), Chat->ItemData(i) ? Chat->ItemData(i)->colour : kChatColour);
    Chat->ClearItems();
    for (const auto& [line, colour] : kept) Chat->AddItem(line, colour, 0, u"");
  }
  Chat->ItemIndex = Chat->Items.Count() - 1;
  Chat->UpdateScroll();
}

void TOPMultiForm::SendChatLine() {
  TMulti* multi = Session();
  if (!multi || ChatEdit->Text.empty()) return;
  // Cut to the chat list's width in its lines' font.
  int32_t colour = 0;
  const foundation::TDXFont* font = graphics::GetUIColor(Chat->LinesLook.TextStyle, colour);
  const auto measure = [font](std::u16string_view text) {
    return font ? font->TextWidth(text) : static_cast<int32_t>(text.size()) * 7;
  };
  const int32_t width = Chat->LinesLook.Width > 0 ? Chat->LinesLook.Width : 400;
  // The name is put in front before wrapping, so the first line is measured with it. Each wrapped
  // line goes out as a message of its own, and only the first carries the name.
  for (const std::u16string& line : WrapChatLine(u"[" + Wide(multi->player_name()) + u"] " + ChatEdit->Text, width, measure))
    multi->SendChatToAll(Narrow(line));
  ChatEdit->SetText(u"");
}

void TOPMultiForm::LaunchGame(bool debug) {
  if (Launched) return;
  // This is set before anything else, since Tick and the handlers test it and must do nothing
  // while the game is being brought up.
  Launched = true;
  TMulti& multi = *Session();
  WaitWindow().ShowInState(1, false);
  if (debug) {
    // The tick stream without a simulation, from tick 0.
    IrcLobby().LeaveIrc();
    MasterServer().StopRefresh();
    LaunchMultiplayerGame();
    session::SessionValues.current_tick = 0;
    // The reference stores a newly made window in the module, so a later debug start finds it and
    // uses it again.
    TMultiDebugForm*& window = MultiplayerModule.debug_window;
    if (window == nullptr) window = NewControl<TMultiDebugForm>(ToolkitState.Desktop);
    window->ReturnWindow = this;
    MultiplayerModule.windows_active = true;
    multi.Loaded = true;
    Hide();
    window->Show();
    return;
  }
  // The game starts: the IRC lobby leaves, the internet list stops.
  IrcLobby().LeaveIrc();
  MasterServer().StopRefresh();
  LaunchMultiplayerGame();
  // The composed sides must be in the global definition before start_game runs the mission with
  // it.
  PlayComposedSides(Sides, foundation::MultiDef);
  MultiplayerModule.windows_active = true;
  MultiplayerModule.redraw_mark = true;
  // Messages the lobby has already shown are counted as shown for the game too, so they do not
  // come up there again.
  MultiplayerModule.game_messages_shown = ShownMessages;
  multi.Loaded = true;
  multi.chat_sides.fill(1);
  Hide();
  std::string error;
  const std::string mission = std::string("_multiplayer\\") + MapFolderOf(LoadedMap);
  // A missing hook is treated like a failed start; error is then empty. In both cases the game is
  // ended again and the player returns to the window before the lobby.
  if (!MultiplayerHooks.start_game || !MultiplayerHooks.start_game(mission, error)) {
    foundation::WriteLog(4, "Multiplayer: the game did not start: " + error);
    MultiplayerGameEndedHook();
    if (ReturnWindow) ReturnWindow->Show();
  }
}

}  // namespace multiplayer
