// The server lists of the start window and of the lobby's servers panel.
//
// Both show the games of the LAN (the session's found servers) and of the
// master server (the master-server client's answering hosts), but never the
// own game (the one whose game seed is the lobby state's). A row is coloured
// black when this program can join it (protocol 109 and no mod, or an
// installed mod of that name at that version), else red; a row of the LAN
// reads "<address> VER:<protocol> <mod prefix>(<players>/<maximum>) <name>",
// one of the internet "Internet      VER:...". The list keeps its selection on
// the same server when it is built again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "multiplayer/coloured_list_boxes.h"
#include "multiplayer/multi_session.h"
#include "multiplayer/online/master_client.h"

namespace multiplayer {

// One installed mod: its ini file's name (lower case), version and multiplayer name.
struct TModListEntry {
  std::string name;
  std::string version = "1.0";
  std::string multi_name;  // 15 characters at most
};
// The mods\*.ini files of the program folder.
std::vector<TModListEntry> ReadModList();

struct TServerRow {
  std::u16string text;
  int32_t colour = 0;
  TListedServer server;
};
inline constexpr int32_t kCompatibleServerColour = 0x000000;
inline constexpr int32_t kIncompatibleServerColour = 0xFF0000;

// The rows of the found servers and the master server's hosts, without the own game.
std::vector<TServerRow> ServerRows(const std::vector<TFoundServer>& lan, const std::vector<TMSServerRecord>& internet,
                                   int64_t own_game_seed, const std::vector<TModListEntry>& mods);
// Builds a list again from the session and the master-server client, keeping its
// selection; the players list shows the selected server's names. The number of rows.
int32_t RefreshServerList(TMulti& multi, TDXImageColourServerListBox* servers, TDXImageColourListBox* players,
                          const std::vector<TModListEntry>& mods);

}  // namespace multiplayer
