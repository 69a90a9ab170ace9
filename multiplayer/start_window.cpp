/*
 * Runs the multiplayer screen from picking a game to entering its lobby, with the three modal
 * dialogs needed on the way. The start window works from Tick, which polls the LAN, the master
 * server, the game list and the IRC lobby, and from Command, which turns button numbers into
 * creating, joining or leaving. The dialogs pass their input on through the session or their edit
 * line and report by ModalResult how they closed. The current start window and the session are
 * reached through MultiplayerModule, so a mod switch in the middle of a join can put a new window
 * in place while the old one waits to be freed.
 */
#include "multiplayer/start_window.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "foundation/settings_files.h"
#include "foundation/pascal.h"
#include "foundation/tmutex.h"
#include "graphics/opengl/game_window.h"
#include "multiplayer/address_text.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/lobby_window.h"
#include "multiplayer/multiplayer_hooks.h"
#include "multiplayer/online_services.h"
#include "multiplayer/online/irc_lobby.h"
#include "multiplayer/online/utf8_text.h"
#include "multiplayer/window_parts.h"
#include "platform/clock.h"
#include "platform/window_messages.h"
#include "session/mission_folders.h"
#include "toolkit/frame_parts.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"

namespace multiplayer {

using namespace toolkit;

namespace {

constexpr const char* kStart = "Start MultiServer";
constexpr const char* kCreate = "MultiCreate";
constexpr const char* kPassword = "MultiPassword";
constexpr const char* kAddress = "enterip";
// The three periods are measured separately in Tick against the tick count of the last run, so a
// change to one does not move the others.
constexpr uint32_t kLanQueryMs = 1000;
constexpr uint32_t kListRefreshMs = 500;
constexpr uint32_t kMasterRefreshMs = 3000;
constexpr size_t kShortStringLength = 20;  // the server name and the password
constexpr int32_t kIrcTabSpacing = 124;    // between two channel tabs

}  // namespace

// --- create window -------------------------------------------------------------

void TMulti_Create::FormCreate() {
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"MultiCreate:window|Wind");
  ServerNameLabel = TemplateText(this, kCreate, "servername", u"MultiCreate servername", false);
  PasswordLabel = TemplateText(this, kCreate, "password", u"MultiCreate password", false);
  PasswordText = TemplateText(this, kCreate, "passwordtext", u"MultiCreate passwordtext", false);
  ServerNameEdit = NewControl<TDXImageEdit>(this, 0, 0, 0, 0, u"pass edit:window|$E2");
  PlaceAt(ServerNameEdit, kCreate, "servernameedit");
  ServerNameEdit->MaxLength = kShortStringLength;
  PasswordEdit = NewControl<TDXImageEdit>(this, 0, 0, 0, 0, u"pass edit:window|$E1");
  PlaceAt(PasswordEdit, kCreate, "passwordedit");
  PasswordEdit->MaxLength = kShortStringLength;
  UsePassword = NewImageCheckbox(this, 0, 0, 0, 0, u"MultiCreate:usepassword|", TextOr(1043, u"Password"), u"$MCh2");
  // The edit and the plain text are two views of the password, and exactly one of them is visible:
  // the edit while the box is ticked, the text otherwise.
  UsePassword->OnChange = [this](TDXControl*) {
    PasswordEdit->SetVisible(UsePassword->Checked);
    PasswordText->SetVisible(!UsePassword->Checked);
  };
  OkButton = TemplateButton(this, kCreate, "ok", TextOr(start_command::Ok, u"OK"), u"Ok", start_command::Ok);
  OkButton->IsDefault = true;
  CancelButton =
      TemplateButton(this, kCreate, "cancel", TextOr(start_command::Cancel, u"Cancel"), u"Cancel", start_command::Cancel);
  CancelButton->IsCancel = true;
}

// Fills the dialog from the session's settings at every show, so what was typed before a cancel is
// not kept. Opened through the start window's Create, it finds an empty password, since Create
// clears it first, and the box starts unticked.
void TMulti_Create::FormShow() {
  TMulti& multi = *MultiplayerModule.session;
  PasswordLabel->SetText(TextOr(1040, u"Password:"));
  ServerNameLabel->SetText(TextOr(1042, u"Server name:"));
  PasswordText->SetText(Wide(multi.server_settings().password));
  PasswordEdit->SetText(Wide(multi.server_settings().password));
  UsePassword->SetChecked(!multi.server_settings().password.empty());
  // The visibility is set here as well as in OnChange, so the pair agrees with the box even when
  // its state did not change.
  PasswordEdit->SetVisible(UsePassword->Checked);
  PasswordText->SetVisible(!UsePassword->Checked);
  // MaxLength limits the typing; text put in by the program is cut to the same 20 characters here.
  ServerNameEdit->SetText(Wide(ChooseMultiplayerName().substr(0, kShortStringLength)));
  // The form is made with size 0 and takes the size of its frame here. This has to come before the
  // centring, which depends on the size.
  SetBounds(0, 0, Frame->Width, Frame->Height);
  CenterOnScreen();
  ServerNameEdit->SetFocus();
}

// Only Ok writes anything: the name goes to the session and to the ini settings, the password to
// the session alone. An unticked box stores an empty password even if the hidden edit still holds
// text.
void TMulti_Create::Command(int32_t Id) {
  if (Id == start_command::Ok) {
    TMulti& multi = *MultiplayerModule.session;
    const std::string name = Narrow(ServerNameEdit->Text).substr(0, kShortStringLength);
    multi.server_settings().server_name = name;
    multi.server_settings().password =
        UsePassword->Checked ? Narrow(PasswordEdit->Text).substr(0, kShortStringLength) : std::string();
    foundation::IniSettings.ServerName = name;
    ModalResult = start_command::Ok;
  } else if (Id == start_command::Cancel) {
    ModalResult = start_command::Cancel;
  }
}

// --- password window --------------------------------------------------------------

void TMulti_Password::FormCreate() {
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"MultiPassword:window|Wind");
  Label = TemplateText(this, kPassword, "password", u"PasswordLabel", false);
  Edit = NewControl<TDXImageEdit>(this, 0, 0, 0, 0, u"pass edit:window|$E1");
  PlaceAt(Edit, kPassword, "edit");
  Edit->MaxLength = kShortStringLength;
  OkButton = TemplateButton(this, kPassword, "ok", TextOr(start_command::Ok, u"OK"), u"Ok", start_command::Ok);
  OkButton->IsDefault = true;
}

// The edit is emptied at each show, so the password typed for an earlier game is not offered for
// the next one.
void TMulti_Password::FormShow() {
  Label->SetText(TextOr(1041, u"Password of the game:"));
  Edit->SetText(u"");
  SetBounds(0, 0, Frame->Width, Frame->Height);
  CenterOnScreen();
  Edit->SetFocus();
}

// Ok is the only command handled. Join does not look at the modal result: if the window closes
// another way, the empty join password that Join set beforehand stays in force.
void TMulti_Password::Command(int32_t Id) {
  if (Id != start_command::Ok) return;
  MultiplayerModule.session->SetJoinPassword(Narrow(Edit->Text).substr(0, kShortStringLength));
  ModalResult = start_command::Ok;
}

// --- address window ---------------------------------------------------------------

void TEnterIPForm::FormCreate() {
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"enterip:window|wind");
  Edit = NewControl<TDXImageEdit>(this, 0, 0, 0, 0, u"enterip edit:window|Lst");
  PlaceAt(Edit, kAddress, "edit");
  OkButton = TemplateButton(this, kAddress, "ok", TextOr(start_command::Ok, u"OK"), u"1", start_command::AddressOk);
  OkButton->IsDefault = true;
  CancelButton = TemplateButton(this, kAddress, "cancel", TextOr(start_command::Cancel, u"Cancel"), u"2",
                                start_command::AddressCancel);
  CancelButton->IsCancel = true;
}

// The loopback address is filled in at the first show (LastInterfaceType starts at -1) and after a
// change of interface type. At other shows the address typed last is still there.
void TEnterIPForm::FormShow() {
  if (LastInterfaceType != graphics::DisplayState.UIType) {
    LastInterfaceType = graphics::DisplayState.UIType;
    Edit->SetText(u"127.0.0.1");
  }
  SetBounds(0, 0, Frame->Width, Frame->Height);
  CenterInViewArea();
  Edit->SetFocus();
}

// The parsed address is not kept here. The start window reads Edit again after the modal call and
// parses it a second time.
void TEnterIPForm::Command(int32_t Id) {
  if (Id == start_command::AddressOk) {
    // A text that is no address keeps the window open.
    if (ParseAddress(Narrow(Edit->Text))) ModalResult = start_command::AddressOk;
  } else if (Id == start_command::AddressCancel) {
    ModalResult = start_command::AddressCancel;
  }
}

// --- start window ----------------------------------------------------------------

TCreateJoinRetunForm::~TCreateJoinRetunForm() {
  // The IRC lobby forgets this window's lists.
  if (OnlineServices.configured && OnlineServices.irc) {
    TIRCChannelManager& channels = OnlineServices.irc->channels;
    // The lock is held over both comparisons and resets, so the views cannot be exchanged between
    // the check and the write.
    std::lock_guard<std::recursive_mutex> hold(channels.mutex());
    // A pointer is cleared only if it is this window's own view, because a newer start window may
    // already have connected the lobby with its lists.
    if (channels.messages_view == IrcMessagesView.get()) channels.messages_view = nullptr;
    if (channels.users_view == IrcUsersView.get()) channels.users_view = nullptr;
  }
  // The dialogs and the lobby were made on the desktop for this window alone.
  FreeControl(Lobby);
  FreeControl(CreateWindow);
  FreeControl(PasswordWindow);
  FreeControl(AddressWindow);
}

// Makes the controls once; the list boxes get their places later, in FormShow. The IRC views are
// made after the list boxes they wrap, and the dialogs and the lobby are made on the parent,
// beside this window and not inside it.
void TCreateJoinRetunForm::FormCreate() {
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Start MultiServer:window|wind");
  JoinButton = TemplateButton(this, kStart, "join", TextOr(start_command::Join, u"Join"), u"Join", start_command::Join);
  CreateButton =
      TemplateButton(this, kStart, "create", TextOr(start_command::Create, u"Create"), u"Create", start_command::Create);
  EnterAddressButton = TemplateButton(this, kStart, "enterip", TextOr(start_command::EnterAddress, u"Enter address"),
                                      u"EnterIP", start_command::EnterAddress);
  ReturnButton =
      TemplateButton(this, kStart, "return", TextOr(start_command::Return, u"Return"), u"Reurn", start_command::Return);
  ReturnButton->IsCancel = true;
  Servers = NewControl<TDXImageColourServerListBox>(this, 0, 0, 0, 0, u"MSServers listbox:window|Start MultiServer_Servery");
  Servers->NoFocusOnClick = true;
  Players = NewControl<TDXImageColourListBox>(this, 0, 0, 0, 0, u"msplayers listbox:window|Start MultiServer_Hraci");
  Players->NoHighlight = true;
  StatusLabel = TemplateText(this, kStart, "status", u"Start MultiServer status", true);
  // A click asks the selected server directly. The item data can be null, and a row can lack a
  // server, so both are checked before the address is read.
  Servers->OnClick = [this](TDXControl*, int32_t) {
    const TDXCIBData* data = Servers->ItemData(Servers->ItemIndex);
    if (data && data->server) MultiplayerModule.session->QueryServer(data->server->address);
  };
  // A double click takes the same path as the Join button, so both follow the same rules.
  Servers->OnDblClick = [this](TDXControl*) { Command(start_command::Join); };
  // The IRC lobby: tabs, chat, users, edit and send.
  IrcSendButton =
      TemplateButton(this, kStart, "ircsend", TextOr(start_command::IrcSend, u"Send"), u"ircsend", start_command::IrcSend);
  IrcChat = NewControl<TDXImageColourListBox>(this, 0, 0, 0, 0, u"irclobbychat listbox:window|Start MultiServer_ircchat");
  IrcChat->NoHighlight = true;
  IrcChat->NoFocusOnClick = true;
  IrcPlayers =
      NewControl<TDXImageColourListBox>(this, 0, 0, 0, 0, u"irclobbyplayers listbox:window|Start MultiServer_ircplayers");
  IrcPlayers->NoFocusOnClick = true;
  IrcEdit = NewControl<TDXImageEdit>(this, 0, 0, 0, 0, u"ircchat edit:window|$ircchatedit");
  PlaceAt(IrcEdit, kStart, "ircchatedit");
  IrcEdit->MaxLength = 375;
  IrcEdit->OnEnter = [this](TDXControl*, int32_t) { SendIrcLine(); };
  // The template gives one place for all tabs and the others are offset from it: the third tab (t
  // = 2) is named $irctab3 and stands 2 * 124 = 248 to the right.
  OElement tab;
  GetTemplateElement(kStart, "irctab", tab);
  for (size_t t = 0; t < IrcTabs.size(); ++t) {
    IrcTabs[t] = NewImageCheckbox(this, 0, 0, 0, 0, u"Start MultiServer:irctab|", u"",
                                  u"$irctab" + Wide(std::to_string(t + 1)));
    // The tabs stand side by side from the template's place.
    IrcTabs[t]->SetBounds(tab.X + static_cast<int32_t>(t) * kIrcTabSpacing, tab.Y, IrcTabs[t]->Width, IrcTabs[t]->Height);
    // A tab stays hidden until ShowIrcTabs finds a channel for it.
    IrcTabs[t]->Hide();
    IrcTabs[t]->OnChange = [this, t](TDXControl*) {
      // ShowIrcTabs sets the boxes itself and may raise this handler; without the flag that would
      // select tabs and call ShowIrcTabs again from within.
      if (FillingTabs || !OnlineServices.configured) return;
      TIRCChannelManager& channels = IrcLobby().channels;
      // Only ticking selects. Unticking the selected tab leaves the selection as it was, and
      // ShowIrcTabs then ticks the box again, so the boxes behave like radio buttons.
      if (IrcTabs[t]->Checked) channels.tabs.selected = static_cast<int32_t>(t);
      ShowIrcTabs();
    };
  }
  MasterCaption = TemplateText(this, kStart, "mscap", u"MSCap", false);
  IrcMessagesView = std::make_unique<TIrcListBoxMessages>(IrcChat);
  IrcUsersView = std::make_unique<TIrcListBoxUsers>(IrcPlayers);
  toolkit::TDXControl* desktop = Parent;
  CreateWindow = NewControl<TMulti_Create>(desktop);
  PasswordWindow = NewControl<TMulti_Password>(desktop);
  AddressWindow = NewControl<TEnterIPForm>(desktop);
  Lobby = NewControl<TOPMultiForm>(desktop);
  Lobby->ReturnWindow = this;
}

// Runs at the first show and at every return from the lobby. It brings the session on line if
// needed, sets the timers for Tick, and starts with empty server and player lists.
void TCreateJoinRetunForm::FormShow() {
  // The multiplayer maps may lie in the loose mission folders beside the program.
  session::OpenLooseMissionFolders();
  Mods = ReadModList();
  TMulti& multi = RenewSessionFromIni();
  multi.SetPlayerName(ChooseMultiplayerName());
  // The layout is read again only when the interface type differs from the last one laid out; the
  // first show always differs, from -1.
  if (LastInterfaceType != graphics::DisplayState.UIType) {
    LastInterfaceType = graphics::DisplayState.UIType;
    PlaceAt(Servers, kStart, "servers");
    PlaceAt(Players, kStart, "players");
    PlaceAt(IrcChat, kStart, "ircchat");
    PlaceAt(IrcPlayers, kStart, "ircplayers");
    SetBounds(0, 0, Frame->Width, Frame->Height);
  }
  CenterOnScreen();
  const uint32_t now = platform::TickCountMilliseconds();
  // A game that ended closed the session: it goes on line again.
  const bool was_on_line = multi.OnLine;
  // The on-line state was read before this call, because the choice of timers below needs to know
  // whether the search had to be started anew.
  if (!was_on_line) multi.StartSearch();
  if (!SessionActive || !was_on_line) {
    // Setting each timer a full period back makes it due at the next Tick: for the LAN, now - (now
    // - 1000) = 1000, which meets the limit. The subtraction is unsigned, so it also holds just
    // after the tick count has wrapped.
    LastLanQuery = now - kLanQueryMs;
    LastListRefresh = now - kListRefreshMs;
    LastMasterRefresh = now - kMasterRefreshMs;
  } else {
    // The session was already running, so the LAN is not asked at once: now + 600 - 1000 puts the
    // last query 400 ms back, and the next is due in 600 ms. The master server's timer keeps its
    // value.
    LastLanQuery = now + 600 - kLanQueryMs;
    LastListRefresh = now + 600 - kListRefreshMs;
  }
  SessionActive = true;
  // Coming back from the lobby with IRC still active keeps the connection and its chat; only a
  // first show or an inactive lobby connects.
  if (FirstShow || !IrcLobby().IsActive()) ConnectIrc();
  FirstShow = false;
  {
    foundation::TMutexLock lock(multi.lobby_mutex);
    for (foundation::TMultiPlayer& p : multi.lobby.def.players) p.team = -1;
  }
  {
    foundation::TMutexLock lock(multi.servers_mutex);
    multi.found_servers.clear();
  }
  Servers->ClearItems();
  Players->ClearItems();
  // The master server in use, at the top right.
  MasterCaption->SetText(Wide(MasterServer().CurrentHostName()));
  // Places the caption from the right edge inwards: with a window width of 800 and a caption width
  // of 100 it starts at 800 - 20 - 100 = 680.
  MasterCaption->SetBounds(Width - 20 - MasterCaption->Width, 2, MasterCaption->Width, MasterCaption->Height);
  TraceIfChanged(TracedButtons, "start window buttons " + Narrow(JoinButton->Caption) + " | " +
                                    Narrow(CreateButton->Caption) + " | " + Narrow(EnterAddressButton->Caption) +
                                    " | " + Narrow(ReturnButton->Caption));
  Tick();
  SetFocus();
}

// Derives the IRC identity from the player's name. For Bob the texts given to CleanNick are Bob,
// _QMP_Bob and RBobN. Both lists are emptied before connecting, so no lines or users of an earlier
// connection remain.
void TCreateJoinRetunForm::ConnectIrc() {
  const std::string name = ChooseMultiplayerName();
  TIRCThread_2013& irc = IrcLobby();
  irc.SetIdentity(CleanNick(name, true), CleanNick("_QMP_" + name, false), std::nullopt,
                  CleanNick("R" + name + "N", true));
  const auto [host, port] = IrcServer();
  IrcChat->ClearItems();
  IrcPlayers->ClearItems();
  irc.ConnectIrc(host, port, IrcMessagesView.get(), IrcUsersView.get());
}

// Copies the channel model into the boxes while holding its mutex, so count, captions, marks and
// selection belong to one state. It runs at every Tick, hence the comparison before each setter:
// unchanged boxes are left alone.
void TCreateJoinRetunForm::ShowIrcTabs() {
  TIRCChannelManager& channels = IrcLobby().channels;
  std::lock_guard<std::recursive_mutex> hold(channels.mutex());
  FillingTabs = true;
  for (size_t t = 0; t < IrcTabs.size(); ++t) {
    TDXImageCheckbox* box = IrcTabs[t];
    // There are six boxes. With two channels, boxes 0 and 1 show and the rest hide; a seventh
    // channel would have no box.
    const bool shown = static_cast<int32_t>(t) < static_cast<int32_t>(channels.tabs.Count());
    if (box->Visible != shown) box->SetVisible(shown);
    if (!shown) continue;
    // An unread channel is marked with a star.
    const std::u16string caption =
        channels.tabs.Caption(static_cast<int32_t>(t)) + (channels.tabs.GetFlag(static_cast<int32_t>(t)) ? u" *" : u"");
    if (box->Caption != caption) box->SetCaption(caption);
    const bool selected = channels.tabs.selected == static_cast<int32_t>(t);
    if (box->Checked != selected) box->SetChecked(selected);
  }
  FillingTabs = false;
}

// An empty line is not sent. The edit is cleared only after SendChat has been given the text.
void TCreateJoinRetunForm::SendIrcLine() {
  if (IrcEdit->Text.empty()) return;
  std::optional<std::string> target;
  // Only a row above 0 names a target. With no selection or with row 0 the target stays empty and
  // SendChat gets no user.
  if (IrcPlayers->ItemIndex > 0) {
    const std::u16string stored = IrcPlayers->GetItemText(IrcPlayers->ItemIndex);
    if (!stored.empty()) target = Utf16ToUtf8(stored);
  }
  IrcLobby().SendChat(IrcEdit->Text, target);
  IrcEdit->SetText(u"");
}

// Does nothing while the window is hidden, so the polling rests while the lobby is open.
void TCreateJoinRetunForm::Tick() {
  if (!MultiplayerModule.session || !Visible) return;
  // A window is hidden when it is retired, so it has already left Tick above and cannot free
  // itself here.
  FreeRetiredStartWindows();
  TMulti& multi = *MultiplayerModule.session;
  const uint32_t now = platform::TickCountMilliseconds();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x000002E8
  // it is 0x3E8, that is 1000, and the query is due.
  if (now - LastLanQuery >= kLanQueryMs) {
    LastLanQuery = now;
    multi.QueryLan();
  }
  if (now - LastMasterRefresh >= kMasterRefreshMs) {
    LastMasterRefresh = now;
    MasterServer().Refresh();
  }
  if (now - LastListRefresh >= kListRefreshMs) {
    LastListRefresh = now;
    RefreshServerList();
  }
  IrcLobby().Tick();
  ShowIrcTabs();
  const std::u16string master = Wide(MasterServer().CurrentHostName());
  if (MasterCaption->Text != master) MasterCaption->SetText(master);
}

void TCreateJoinRetunForm::RefreshServerList() {
  // The qualifier is needed: inside the class the plain name finds this method and hides the free
  // function that builds the rows.
  const int32_t rows = multiplayer::RefreshServerList(*MultiplayerModule.session, Servers, Players, Mods);
  TraceIfChanged(TracedServers, "start window servers " + std::to_string(rows));
  std::string shown;
  for (int32_t i = 0; i < Servers->Items.Count(); ++i) shown += (i ? " | " : "") + Narrow(Servers->Items.Get(i));
  TraceIfChanged(TracedRows, "start window rows " + shown);
}

void TCreateJoinRetunForm::SetStatus(std::u16string_view text) { StatusLabel->SetText(text); }

void TCreateJoinRetunForm::Command(int32_t Id) {
  switch (Id) {
    case start_command::Create: Create(); break;
    case start_command::Join: Join(); break;
    case start_command::EnterAddress:
      // The dialog only reports how it closed, so its edit is read here. The address travels
      // through the session, where Join looks for a typed address before it looks at the selected
      // row.
      if (AddressWindow->ShowModal() == start_command::AddressOk) {
        if (const auto address = ParseAddress(Narrow(AddressWindow->Edit->Text))) {
          MultiplayerModule.session->SetTypedAddress(*address);
          Join();
        }
      }
      break;
    case start_command::Return: Return(); break;
    case start_command::IrcSend: SendIrcLine(); break;
    default: break;
  }
}

void TCreateJoinRetunForm::KeyDown(uint16_t Key, uint8_t Shift) {
  (void)Shift;
  if (Key == platform::vk::Escape) Return();
}

// The password is cleared first, so one from an earlier game is not offered again; cancelling the
// dialog leaves it cleared.
void TCreateJoinRetunForm::Create() {
  TMulti& multi = *MultiplayerModule.session;
  multi.server_settings().password.clear();
  if (CreateWindow->ShowModal() != start_command::Ok) return;
  SetStatus(u"");
  Hide();
  // The announcement is made before hosting starts. If hosting then fails, a second call with true
  // follows before this window comes back with the session's status text.
  AnnounceHostedGame(false, '0');
  Lobby->ReturnWindow = this;
  Servers->ClearItems();
  if (!Lobby->StartHosting()) {
    AnnounceHostedGame(true, '0');
    SetStatus(multi.StatusText());
    Show();
    return;
  }
  ShowLobby();
}

// Takes the address from a linked game first, then from a typed one, then from the selected row. A
// failed join leaves this window open with the reason, or tries again once under the server's mod.
void TCreateJoinRetunForm::Join() {
  // A mod switch while the join runs replaces this window but keeps it alive
  // until the join has returned.
  struct TJoinRunning {
    // Counting in a constructor and destructor covers every way out of Join, exceptions included.
    // It is a count and not a flag because the new window can join while this join is still on the
    // stack.
    TJoinRunning() { ++MultiplayerModule.joins_running; }
    ~TJoinRunning() { --MultiplayerModule.joins_running; }
    TJoinRunning(const TJoinRunning&) = delete;
    TJoinRunning& operator=(const TJoinRunning&) = delete;
  } running;
  TMulti& multi = *MultiplayerModule.session;
  TSockAddr address{};
  bool has_password = false;
  if (LinkedServer) {
    // The link is taken out as it is read, so it serves one join and the next press of Join goes
    // by the typed address or the selection again.
    address = *std::exchange(LinkedServer, std::nullopt);
    has_password = std::exchange(LinkedPassword, false);
  } else if (multi.typed_address_joined()) {
    // A typed address comes without a server summary, so has_password stays false and the password
    // window is not shown.
    address = multi.typed_address();
  } else {
    const TDXCIBData* data = Servers->ItemData(Servers->ItemIndex);
    if (!data || !data->server) return;  // nothing selected: nothing happens
    address = data->server->address;
    has_password = data->server->summary.has_password != 0;
  }
  // The address and the password flag were copied out before this, because data belongs to a row
  // of the list being emptied.
  Servers->ClearItems();
  // Drops the password of an earlier join; the password window, if shown, sets the new one.
  multi.SetJoinPassword("");
  if (has_password) PasswordWindow->ShowModal();
  SetStatus(u"");
  if (!multi.JoinGame(address)) {
    SetStatus(multi.StatusText());
    // Another mod that this program has: switch to it and join again, once.
    std::string folder;
    // SwitchingMod limits this to one attempt. It is copied to the new window, so if that window's
    // join fails too, it shows the reason and does not switch again.
    if (!SwitchingMod && MultiplayerHooks.join_with_mod && multi.ServerModInstalled(folder)) {
      // The link was used up or never set, so it is stored again here: the mod switch copies these
      // fields into the new window, whose Join then goes to the same server.
      LinkedServer = address;
      LinkedPassword = has_password;
      SwitchingMod = true;
      std::string error;
      const bool switched = MultiplayerHooks.join_with_mod(folder, error);
      // The switch put a new start window in this one's place, which joined
      // again; without a switch this one shows why.
      TCreateJoinRetunForm* shown = MultiplayerModule.start_window;
      // Both windows may be the same one, which does no harm as the resets can be repeated, and
      // the module's window may be null. After a failed switch the link is dropped too, so the
      // next Join does not go back to this server unasked.
      for (TCreateJoinRetunForm* window : {this, shown}) {
        if (window == nullptr) continue;
        window->SwitchingMod = false;
        if (switched) continue;
        window->LinkedServer.reset();
        window->LinkedPassword = false;
        window->SetStatus(Wide(error));
      }
    }
    return;
  }
  multi.SendLobbyRequest(lobby_request::Name, 0, ChooseMultiplayerName(), 0, 0);
  multi.SendLobbyRequest(lobby_request::Behaviour, 1, "1", 1, 1);
  Hide();
  Lobby->ReturnWindow = this;
  ShowLobby();
}

void TCreateJoinRetunForm::ShowLobby() {
  // Both marks are reset before each showing, so values seen in an earlier game do not carry over
  // into this one.
  Lobby->SeenPlayerList = Lobby->SeenMap = -2;
  Lobby->Show();
}

// Leaves IRC and hides first, then closes the session. SessionActive lets the closing part run
// once per session, and its being false makes the next show set all three timers to due.
void TCreateJoinRetunForm::Return() {
  IrcLobby().LeaveIrc();
  Hide();
  if (SessionActive) {
    SessionActive = false;
    MasterServer().StopRefresh();
    MultiplayerModule.session->Close();
  }
  if (ReturnWindow) ReturnWindow->Show();
}

// The session goes on line before the master server is asked, and the window opens only once the
// game is found, so a false result leaves the caller's window untouched.
bool OpenLinkedGame(int32_t game_number, TDXForm* return_window) {
  TMulti& multi = RenewSessionFromIni();
  if (!multi.OnLine) multi.StartSearch();
  const std::optional<TServerAddress> found = MasterServer().FindGame(game_number);
  if (!found) return false;
  ShowMultiplayerStartWindow(return_window);
  MultiplayerModule.start_window->LinkedServer = *found;
  // LinkedServer has to be set before this command, as Join reads it first. The true returned
  // below means that the game was found; a failed join shows in the window's status line.
  MultiplayerModule.start_window->Command(start_command::Join);
  return true;
}

void RenewMultiplayerWindowsForMod() {
  TCreateJoinRetunForm*& window = MultiplayerModule.start_window;
  if (window == nullptr) return;
  // The module's pointer is emptied before the old window is taken down, so it never points to a
  // freed window.
  TCreateJoinRetunForm* old = std::exchange(window, nullptr);
  TDXControl* desktop = old->Parent;
  // Read before Hide, which would make it false.
  const bool shown = old->Visible;
  // A connected IRC lobby is left: the new window connects it again with its
  // own lists when it shows.
  if (OnlineServices.configured && OnlineServices.irc->channels.messages_view != nullptr &&
      OnlineServices.irc->channels.messages_view == old->IrcMessagesView.get())
    IrcLobby().LeaveIrc();
  old->Hide();
  if (old->Lobby) old->Lobby->Hide();
  // The window of a join that runs stays alive until that join has returned.
  const bool running = MultiplayerModule.joins_running > 0;
  if (running) MultiplayerModule.retired_start_windows.push_back(old);
  // What the new window inherits is copied out now, because the old window may be freed before the
  // new one is made.
  TDXForm* const caller = old->ReturnWindow;
  const std::optional<TSockAddr> linked = old->LinkedServer;
  const bool linked_password = old->LinkedPassword, switching = old->SwitchingMod;
  if (!running) FreeControl(old);
  // The new window makes its lobby, which reads the maps' display names of
  // the new mod, and takes the old one's caller and the game it is to join.
  window = NewControl<TCreateJoinRetunForm>(desktop);
  window->ReturnWindow = caller;
  window->LinkedServer = linked;
  window->LinkedPassword = linked_password;
  window->SwitchingMod = switching;
  // While a join runs the new window is left hidden here; otherwise it shows if the old one did.
  if (shown && !running) window->Show();
}

void FreeRetiredStartWindows() {
  // A retired window may still have its Join on the call stack, so nothing is freed until the
  // count is back at 0.
  if (MultiplayerModule.joins_running > 0) return;
  // The list is moved out first, so the module's list is already empty while the windows are being
  // destroyed.
  std::vector<TCreateJoinRetunForm*> retired = std::exchange(MultiplayerModule.retired_start_windows, {});
  for (TCreateJoinRetunForm*& window : retired) FreeControl(window);
}

// Reuses the existing window if there is one and only changes its caller. The caller is hidden
// before the start window shows; it may be null, and then Return shows no window.
void ShowMultiplayerStartWindow(TDXForm* return_window) {
  FreeRetiredStartWindows();
  TCreateJoinRetunForm*& window = MultiplayerModule.start_window;
  if (window == nullptr) window = NewControl<TCreateJoinRetunForm>(ToolkitState.Desktop);
  window->ReturnWindow = return_window;
  if (return_window) return_window->Hide();
  window->Show();
}

}  // namespace multiplayer
