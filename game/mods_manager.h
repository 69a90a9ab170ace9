// The mod switch while the game runs.
//
// A mod is the folder mods\<folder>\ beside the program with its ini file
// mods\<folder>.ini; its files come before the game's in the data chain. The
// switch opens the chosen mod's archive (mods\<folder>\mod.qmp) or its folder
// and links its other archives, reads its allow and disallow lists, gives the
// sound thread the mod's sound sets, reads the language texts and the interface
// fonts, selects the profile remembered for the mod, reads the interface
// definitions again, loads the game data definitions and picture sets of the
// mod, marks the shell's windows for a new layout, makes the multiplayer
// windows anew and reads the cursor's and the weather's pictures again; the multiplayer session and the master-server
// client take the new mod. "Default" is no mod.
//
// The switch is whole or not at all: the new mod's archive is opened before
// anything of the current mod is let go, and a mod whose folder name is not one
// plain name or whose archive does not open leaves the current mod in place,
// with the reason for the player. A damaged file that stops the loading of the
// new mod's texts, interface, definitions or pictures is named to the player
// with what is wrong, and the game takes the mod it had again (whose data loaded
// before); only when that no longer loads either does it take no mod. Allow and
// disallow list entries that are not one plain name are dropped.
//
// What controls hold stays valid across a switch: the interface fonts are read
// again from the new data chain into the objects the controls point to, the
// interface parameters and colours are replaced in place, and the pictures the
// surface cache shares are read again. The game's definitions and picture sets
// are released and loaded from the new chain for the next game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

inline constexpr const char* kDefaultModEntry = "Default";

// An installed mod: its display name ([Main] Mod) and its folder.
struct TModEntry {
  std::string name;
  std::string folder;
};

// The mods of the program folder's mods\*.ini, in listing order. The current
// mod's ini values are as they were before.
std::vector<TModEntry> ListMods();
// "Default" selects no mod; another name the first mod of that display name.
// False with the reason when nothing was switched.
bool SelectModByName(const std::string& name, std::string& error);
// The mod of the folder (empty: no mod, keeping the last ini values but name,
// music and version).
bool SelectModByFolder(const std::string& folder, std::string& error);
// A join refused for another mod: switches to the mod of the folder (empty:
// no mod), shows the multiplayer start window (the one made anew for the mod)
// and joins from it the server the old one remembered. False with the reason
// when the mod did not open.
bool JoinWithMod(const std::string& folder, std::string& error);
// The CRC-32 of mods\<mod>\mod.qmp with a mod active and that file present, else 0.
uint32_t ModArchiveCrc();

}  // namespace game
