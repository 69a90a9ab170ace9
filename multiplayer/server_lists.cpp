/*
 * Turns found games into coloured text rows and puts them in a list box. RefreshServerList copies
 * the LAN servers and takes a snapshot of the master server's records, hands both to ServerRows,
 * and rebuilds the box from the result. The two mutexes are held one after the other and released
 * before the boxes are touched. The mod list is passed in by the caller; reading it from disk is
 * left to ReadModList.
 */
#include "multiplayer/server_lists.h"

#include <algorithm>

#include "foundation/archive/data_chain.h"
#include "foundation/ini_files.h"
#include "foundation/tmutex.h"
#include "multiplayer/online_services.h"
#include "multiplayer/window_parts.h"
#include "platform/files.h"

namespace multiplayer {

namespace {

// Changes the letters A to Z and leaves other bytes alone, so the result does not depend on the
// locale.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return text;
}

// The mod prefix of a row and whether this program has the mod at that version.
std::string ModPrefix(const std::string& mod, const std::string& version, const std::vector<TModListEntry>& mods,
                      bool& compatible) {
  compatible = true;
  if (mod.empty()) return {};
  std::string shown = mod;
  // From here an installed entry has to match; a mod that is not installed keeps its raw name and
  // stays incompatible.
  compatible = false;
  for (const TModListEntry& m : mods) {
    // ReadModList stores names in lower case, so the sought name alone is lowered here.
    if (m.name != Lower(mod)) continue;
    shown = m.multi_name;
    compatible = Lower(m.version) == Lower(version);
  }
  return shown + " v" + version + " - ";
}

std::string Counts(int32_t players, int32_t maximum) {
  return "(" + std::to_string(players) + "/" + std::to_string(maximum) + ")";
}

}  // namespace

std::vector<TModListEntry> ReadModList() {
  std::vector<TModListEntry> out;
  const std::string folder = foundation::DataChain.gameFolder + "mods";
  for (const platform::FolderEntry& e : platform::ListFolder(folder)) {
    // The length test comes first: it keeps size() - 4 from wrapping around and refuses a file
    // called just ".ini", while "a.ini" passes with the name "a".
    if (!e.isFile || e.name.size() <= 4 || Lower(e.name.substr(e.name.size() - 4)) != ".ini") continue;
    TModListEntry m;
    m.name = Lower(e.name.substr(0, e.name.size() - 4));
    const foundation::TIniFile ini(folder + "\\" + e.name);
    m.version = ini.ReadString("Main", "Mod_Ver", "1.0");
    // Falls back from Multi_Name to Mod and then to the file name, and cuts whichever it gets to
    // 15 bytes.
    m.multi_name = ini.ReadString("Main", "Multi_Name", ini.ReadString("Main", "Mod", m.name)).substr(0, 15);
    out.push_back(m);
  }
  return out;
}

std::vector<TServerRow> ServerRows(const std::vector<TFoundServer>& lan, const std::vector<TMSServerRecord>& internet,
                                   int64_t own_game_seed, const std::vector<TModListEntry>& mods) {
  std::vector<TServerRow> rows;
  // Both lists are compared with the low 32 bits of the own seed.
  const auto own = static_cast<int32_t>(own_game_seed);
  for (const TFoundServer& s : lan) {
    const TGameSummary& g = s.summary;
    if (g.game_seed == own) continue;
    bool mod_ok = true;
    std::string address;
    AddressToText(s.address, true, address);
    const std::string text = address + " VER:" + std::to_string(g.version) + " " +
                             ModPrefix(g.mod_name, g.mod_version_text, mods, mod_ok) + Counts(g.players, g.capacity) +
                             " " + g.server_name;
    const bool compatible = g.version == kProtocolVersion && mod_ok;
    rows.push_back({Wide(text), compatible ? kCompatibleServerColour : kIncompatibleServerColour, {s.address, g, 0}});
  }
  for (const TMSServerRecord& r : internet) {
    if (r.game_number == own) continue;
    bool mod_ok = true;
    const std::string text = "Internet      VER:" + std::to_string(r.protocol) + " " +
                             ModPrefix(r.mod_folder, r.mod_version, mods, mod_ok) + Counts(r.players, r.maximum) + " " +
                             (r.game_name.empty() ? r.user : r.game_name);
    // The record is refitted into the structure a LAN row carries, so users of a row need not know
    // where it came from.
    TListedServer listed;
    listed.address = r.address;
    listed.ping_ms = r.ping;
    TGameSummary& g = listed.summary;
    g.version = r.protocol;
    g.players = static_cast<uint8_t>(r.players);
    g.capacity = static_cast<uint8_t>(r.maximum);
    g.server_name = r.game_name;
    g.game_seed = r.game_number;
    g.has_password = r.password;
    g.mod_name = r.mod_folder;
    g.mod_version_text = r.mod_version;
    g.host_name = r.host_name;
    const bool compatible = r.protocol == kProtocolVersion && mod_ok;
    rows.push_back({Wide(text), compatible ? kCompatibleServerColour : kIncompatibleServerColour, listed});
  }
  return rows;
}

int32_t RefreshServerList(TMulti& multi, TDXImageColourServerListBox* servers, TDXImageColourListBox* players,
                          const std::vector<TModListEntry>& mods) {
  std::string selected;
  // The selection is kept as address text with port, because indexes change and ClearItems comes
  // before the search for it.
  if (const TDXCIBData* d = servers->ItemData(servers->ItemIndex); d && d->server)
    AddressToText(d->server->address, true, selected);
  int64_t own_seed = 0;
  {
    foundation::TMutexLock lock(multi.lobby_mutex);
    own_seed = multi.lobby.def.gameSeed;
  }
  std::vector<TFoundServer> lan;
  std::string names;
  {
    // Servers and queried names are copied under one lock, so both show the same moment.
    foundation::TMutexLock lock(multi.servers_mutex);
    lan = multi.found_servers;
    names = multi.queried_names();
  }
  const std::vector<TMSServerRecord> internet =
      OnlineServices.configured ? OnlineServices.master->servers.Snapshot() : std::vector<TMSServerRecord>();
  const std::vector<TServerRow> rows = ServerRows(lan, internet, own_seed, mods);
  // Has to be read before the box is emptied.
  const int32_t top = servers->TopIndex;
  servers->ClearItems();
  int32_t select = -1;
  for (const TServerRow& row : rows) {
    // A joinable game in the list's own colour (black in a light skin), an
    // incompatible one in red.
    const int32_t colour = row.colour == kCompatibleServerColour ? servers->TextColour : row.colour;
    const int32_t index = servers->AddServer(row.text, colour, row.server);
    std::string address;
    AddressToText(row.server.address, true, address);
    // LAN rows come first, so if an address is in both lists the internet row ends up selected.
    if (address == selected) select = index;
  }
  servers->SetRowIcons(true);
  // Keeps the scroll position inside the new list: a top of 12 with 5 rows becomes 4, and an empty
  // list gives 0.
  servers->TopIndex = std::min(top, std::max(0, servers->Items.Count() - 1));
  // Stays -1 when the selected server is gone, and the players box is then left empty.
  servers->ItemIndex = select;
  servers->UpdateScroll();
  if (players) {
    players->ClearItems();
    if (select >= 0) {
      size_t from = 0;
      while (from < names.size()) {
        // The names are separated by '\r', and the last needs none after it. "Ann\rBob" gives 0 to
        // 3, then 4 to 7, and from = 8 ends the loop. Empty pieces are skipped.
        const size_t end = std::min(names.find('\r', from), names.size());
        if (end > from) players->AddItem(Wide(names.substr(from, end - from)), players->TextColour, 0, u"");
        from = end + 1;
      }
    }
  }
  return static_cast<int32_t>(rows.size());
}

}  // namespace multiplayer
