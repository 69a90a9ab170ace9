/*
 * Holds the game's shared tables and the lookups over them: short names, the player's profile, the
 * map view and the sides. InitDatStr seeds the random streams and puts the side and mission tables
 * at their defaults; DoneDatStr closes the profile's registry tree. SetProfile changes the current
 * profile and reopens that tree to match. Outside multiplayer the Multi functions give a fixed or
 * local answer; within it they search MultiDef for players whose colour equals the side.
 */
#include "foundation/game_tables.h"

#include "foundation/errors.h"
#include "foundation/mod_state.h"
#include "foundation/multi_def.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/process_helpers.h"
#include "foundation/random_streams.h"
#include "foundation/reg_tree.h"
#include "foundation/data_chain_state.h"
#include "foundation/foundation_hooks.h"

namespace foundation {

TGameTables GameTables;

namespace {

constexpr std::array<const char*, 22> kClassAbbrevs = {
    "",    "sol", "del", "mec", "doc", "sni", "sni", "sol", "mor", "baz", "baz",
    "nob", "zad", "",    "",    "sol", "del", "bom", "",    "",    "",    ""};

constexpr std::array<const char*, 5> kCampaignNames = {"Mp", "Am", "Ar", "Ru", "Ap"};

// Plain numbers end in a blank, so names 1 to 20 are all three characters long: 5 gives "05 ", 16
// gives "12a".
constexpr std::array<const char*, 21> kMissionNames = {
    "",    "01 ", "02 ", "03 ", "04 ", "05 ", "06 ", "07 ", "08 ", "09 ", "10 ",
    "11 ", "12 ", "13 ", "14 ", "15 ", "12a", "13a", "14a", "15a", "12b"};

// The index of the first player of the side in the multiplayer table, or -1.
int FirstPlayerOfSide(int32_t side) {
  // The count is clamped to 0..kMultiPlayers, so a negative one yields -1 and a large one cannot
  // run on. When several players share the side, the lowest index wins.
  const int count = imax(0, imin(MultiDef.playerCount, kMultiPlayers));
  for (int i = 0; i < count; ++i) {
    if (MultiDef.players[static_cast<size_t>(i)].colour == side) return i;
  }
  return -1;
}

bool InMultiplayer() { return GameTables.multiplayer_flag != 0; }

int32_t EvenUp(int32_t v) { return (v & 1) ? v + 1 : v; }

}  // namespace

std::string GetClassAbbrev(int32_t humanClass) {
  // A class outside 0..21 falls back to "sol", while gaps inside the table, such as 0 or 13, give
  // an empty string.
  if (humanClass < 0 || humanClass > 21) return "sol";
  return kClassAbbrevs[static_cast<size_t>(humanClass)];
}

std::string CampaignShortName(int32_t campaign) {
  if (campaign < 0 || campaign > 4) return std::string();
  return kCampaignNames[static_cast<size_t>(campaign)];
}

std::string MissionShortName(int32_t mission) {
  if (mission < 1 || mission > 20) return std::string();
  return kMissionNames[static_cast<size_t>(mission)];
}

std::string GetProfileRoot() { return DataChain.modActive ? DataChain.modName + "\\" : std::string("normal\\"); }

std::u16string GetProfileName() { return GameTables.CurrentProfile; }

std::u16string GetProfilePath() { return AnsiToWide(GetProfileRoot()) + GameTables.CurrentProfile; }

void SetProfile(std::u16string_view name) {
  const std::string plainName = WideToUtf8(name);
  // Both names become parts of a registry path, so they are checked before anything changes; a
  // throw leaves the old profile and its tree in place.
  if (!IsPlainComponent(plainName)) throw EBadName("profile: bad name '" + plainName + "'");
  if (DataChain.modActive && !IsPlainComponent(DataChain.modName))
    throw EBadName("mod: bad name '" + DataChain.modName + "'");
  GameTables.CurrentProfile = std::u16string(name);
  const std::string root = GetProfileRoot();
  // The choice is stored under the current root, "abc\profile" for a mod named abc and
  // "normal\profile" without a mod, so each mod remembers its own profile.
  if (RegistryTrees.MainRegTree)
    RegistryTrees.MainRegTree->WriteWideString(AnsiToWide(root + "profile"), GameTables.CurrentProfile);
  const std::u16string mainPath =
      RegistryTrees.MainRegTree ? RegistryTrees.MainRegTree->SubPath() : std::u16string(u"Quelmark");
  // The old tree is let go before the same owner receives the new one. CurrentProfile must already
  // be set, since GetProfilePath reads it: profile "p1" without a mod ends the path in
  // "normal\p1".
  GameTables.ProfileRegTree.reset();
  CreateRegTree(GameTables.ProfileRegTree, mainPath + u"\\" + GetProfilePath());
}

// Makes the origin even by rounding down and the sizes even by rounding up, then moves the view
// into the bounds. With bounds 0..100, x 85 and scaledWidth 21 become 84 and 22; as 106 passes the
// right edge, x ends at 78.
void NormalizeViewInBounds(const TRect& bounds, bool useWindowSize) {
  TMapViewRecord& v = GameTables.MapView;
  if (v.x & 1) v.x -= 1;
  if (v.y & 1) v.y -= 1;
  v.width = static_cast<uint16_t>(EvenUp(v.width));
  v.height = static_cast<uint16_t>(EvenUp(v.height));
  v.scaledWidth = static_cast<uint16_t>(EvenUp(v.scaledWidth));
  v.scaledHeight = static_cast<uint16_t>(EvenUp(v.scaledHeight));
  // GetViewRect reports the scaled size, so passing false fits that rectangle; passing true fits
  // the unscaled one.
  const int32_t w = useWindowSize ? v.width : v.scaledWidth;
  const int32_t h = useWindowSize ? v.height : v.scaledHeight;
  v.x = imax(v.x, bounds.Left);
  v.y = imax(v.y, bounds.Top);
  // Right and bottom are applied last and so win over left and top: a view 60 wide in bounds 0..50
  // ends with x at -10.
  if (v.x + w > bounds.Right) v.x = bounds.Right - w;
  if (v.y + h > bounds.Bottom) v.y = bounds.Bottom - h;
}

TRect GetViewRect() {
  return TRect{GameTables.MapView.x, GameTables.MapView.y, GameTables.MapView.x + GameTables.MapView.scaledWidth,
               GameTables.MapView.y + GameTables.MapView.scaledHeight};
}

void ShowSideMessage(uint8_t side, std::u16string_view text, int32_t a, int32_t b) {
  // While PlayerSide is 0 the messages of every side pass; otherwise only those of the player's
  // own side do.
  if (GameTables.PlayerSide != 0 && side != GameTables.PlayerSide) return;
  if (FoundationHooks.message) FoundationHooks.message(text, a, b);
}

void UpdateSideVisibility() {
  for (int s = 0; s < kSides; ++s) {
    // This is a snapshot, so it must be taken again after PlayerSide, the multiplayer flag or the
    // player list changes. In multiplayer, a side from 1 to 8 is shown once any player has its
    // colour.
    GameTables.SideShown[static_cast<size_t>(s)] =
        s == GameTables.PlayerSide || (InMultiplayer() && s >= 1 && s <= 8 && FirstPlayerOfSide(s) >= 0);
  }
}

std::string MultiGetSidePlayerNames(int32_t side) {
  if (!InMultiplayer()) return WideToAnsi(GameTables.CurrentProfile);
  std::string names;
  const int count = imax(0, imin(MultiDef.playerCount, kMultiPlayers));
  for (int i = 0; i < count; ++i) {
    const TMultiPlayer& p = MultiDef.players[static_cast<size_t>(i)];
    // Players who share a side are joined in table order, as in "A + B"; a side without players
    // ends up as "-".
    if (p.colour != side) continue;
    if (!names.empty()) names += " + ";
    names += p.name;
  }
  return names.empty() ? std::string("-") : names;
}

int32_t MultiGetPlayerSideNum(int32_t side) {
  if (!InMultiplayer()) return side;
  const int i = FirstPlayerOfSide(side);
  // Turns the index into a position counted from 1, so index 2 gives 3. A side without a player
  // gives 1, the same as the first player's.
  return i < 0 ? 1 : i + 1;
}

int32_t MultiGetPlayerSex(int32_t side) {
  if (!InMultiplayer()) return side;
  const int i = FirstPlayerOfSide(side);
  // The added one keeps a stored 0 apart from the 0 returned for a side without a player.
  return i < 0 ? 0 : MultiDef.players[static_cast<size_t>(i)].sex + 1;
}

bool MultiGetPlayerIsSpec(int32_t side) {
  // Outside multiplayer the index is forced to -1, so this answer and the next two are false
  // there, and the test on i keeps -1 from reaching the table.
  const int i = InMultiplayer() ? FirstPlayerOfSide(side) : -1;
  return i >= 0 && MultiDef.players[static_cast<size_t>(i)].spectator != 0;
}

bool MultiGetPlayerIsDedi(int32_t side) {
  const int i = InMultiplayer() ? FirstPlayerOfSide(side) : -1;
  return i >= 0 && MultiDef.players[static_cast<size_t>(i)].dedicated != 0;
}

bool MultiGetPlayerIsComp(int32_t side) {
  const int i = InMultiplayer() ? FirstPlayerOfSide(side) : -1;
  return i >= 0 && MultiDef.players[static_cast<size_t>(i)].computer != 0;
}

int32_t CurrentCampaignNumber() { return GameTables.mission_campaign; }

void InitDatStr() {
  Randomize();
  // Runs after Randomize so that the streams start from the seed it leaves in RandSeed.
  InitRandomStreams(RandomState.RandSeed);

  for (int s = 0; s < kSides; ++s) {
    const size_t i = static_cast<size_t>(s);
    GameTables.SideNumberFlags[i] = true;
    GameTables.SideNumberFlags2[i] = true;
    GameTables.SideMap[i] = static_cast<uint8_t>(s);
    for (auto& row : GameTables.SideRecords) row[i] = TSideRecord{s >= 1, true, 0, 0};
    for (auto& row : GameTables.SideFlagTable) row[i] = true;
    for (int j = 0; j < kSides; ++j) {
      // The equality test comes first, so side 0 with itself gives 1. Side 0 with any other gives
      // 0, and two different sides above 0, such as 2 and 3, give 2.
      GameTables.AttitudeTable[i][static_cast<size_t>(j)] = s == j ? 1 : (s == 0 || j == 0) ? 0 : 2;
    }
    GameTables.AttitudeFlags[i] = true;
  }
  GameTables.SideBytes.fill(0);
  GameTables.SideWords.fill(0);
  GameTables.SideShown.fill(false);

  GameTables.InformationText = "Information...";
  GameTables.PlayerSide = 0;
  GameTables.mission_campaign = 0;
  GameTables.mission_number = 0;
  GameTables.MapView = TMapViewRecord{};
}

// The side and mission tables keep their values until InitDatStr runs again; CurrentProfile is
// reset by neither function.
void DoneDatStr() {
  GameTables.ProfileRegTree.reset();
  GameTables.InformationText.clear();
}

}  // namespace foundation
