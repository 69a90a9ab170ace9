// Writes the demo campaign "Am" into the demo program folder: two missions on
// the Demo Valley map, so that the campaign road (a new campaign, a mission won
// by its script, the next mission with the people who came through) can be
// played and tested.
//
//   Campaigns\Am\missions.dat   mission 0 leads to 1, 1 to 2, 2 finishes; each
//                               mission's briefing is a sequence in videos\am
//   Campaigns\Am\Start.txt      the campaign's starting data (empty)
//   Missions\__Am\01\, \02\     the Demo Valley mission's map and texts, each
//                               with its own script module Demo.src
//
// Mission 1 is won once its people have held the valley for a while: its script
// shows the victory screen with one medal won, one missed (and the game's own
// for a clean run), gives out the mission's experience to the six people of its
// crew who are alive, keeps them as the character set "crew" and the tick as
// the variable "won_at". Mission 2 sends the map's own people of the player's
// side away, lets the player choose two of the crew (and change their classes
// to soldier, engineer, mechanic or scientist) and brings them in their place at
// the valley's west side.
//
//   make_demo_campaign <demo program folder>
//
// Exit codes: 0 written; 1 the Demo Valley mission is missing or a file could
// not be written (the reason on standard error); 2 a wrong command line.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/pascal.h"
#include "foundation/text/uni_text_file.h"

namespace {

namespace fs = std::filesystem;

// The Demo Valley files a campaign mission takes as they are.
constexpr const char* kMapFiles[] = {"description.txt", "sources.txt", "map.txt", "map.bin2", "nodes.bin", "texts.txt"};

constexpr char kMissionsDat[] =
    "{ The demo campaign: two missions in the valley. }\n"
    "CAMPAIGN \"Demo campaign\"\n"
    "MISSION 0 NEXT 1\n"
    "MISSION 1 NAME \"Holding the valley\" MAP 01 NEXT 2 VIDEO 1 VIDEONAME \"AM\\brief1.seq\"\n"
    "MISSION 2 NAME \"Back in the valley\" MAP 02 FINISH VIDEO 1 VIDEONAME \"AM\\brief2.seq\"\n"
    "END_OF_CAMPAIGN\n";

constexpr char kStartData[] = "VARIABLES 0\nCHARACTERS 0\nEND\n";

constexpr char kFirstMissionScript[] = R"({ Demo campaign, mission 1: the player's people hold the valley for forty
  seconds (four periods of the debriefing's graphs); then the mission is won,
  its medals shown, its experience given out, and the six of the crew who are
  alive go on to the next one. }
export crew;

every 35 do
var unit;
begin
  if tick < 1400 then
    enable
  else
  begin
    crew := [];
    for unit in FilterAllUnits([[f_side, 1], [f_type, unit_human]]) do
      if unit <= 6 then
        crew := crew ^ unit;
    AddMedal('held', 1);
    AddMedal('ridge', -1);
    GiveMedals('Won');
    RewardPeople(crew);
    SaveCharacters(crew, 'crew');
    SaveVariable(tick, 'won_at');
    YouWin;
  end;
end;
)";

// The first mission's closing text and its medals' explanations.
constexpr char kFirstMissionTexts[] =
    "^ Won\n"
    "The valley is held. The relief column is on its way.\n"
    "* HELD\n"
    "+ You held the valley until the relief came.\n"
    "- The valley was not held.\n"
    "* RIDGE\n"
    "+ The north ridge was taken.\n"
    "- The north ridge is still the enemy's.\n";

constexpr char kSecondMissionScript[] = R"({ Demo campaign, mission 2: the player picks two of the crew who held the
  valley; the map's own people of the player's side make room for them. }
export crew, own, team;

starting
var unit, units;
begin
  own := FilterAllUnits([[f_side, 1], [f_type, unit_human]]);
  for unit in own do
    RemoveUnit(unit);
  InitUc;
  uc_side := 1;
  uc_nation := 1;
  crew := CreateCharacterSet('crew');
  units := [sel_not_hired, sel_changeable, sel_change_class];
  for unit in crew do
    units := units ^ unit;
  team := CharacterSelection('team', 2, 2, units, [class_soldier, class_engineer, class_mechanic, class_scientistic]);
  for unit in team do
    PlaceUnitXYR(unit, 20, 22, 6, false);
end;
)";

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    throw std::runtime_error("cannot write " + path.string());
}

void WriteMission(const fs::path& program, const std::string& map, const std::string& script,
                  const std::string& moreTexts = {}) {
  const fs::path source = program / "Missions" / "DemoValley";
  const fs::path target = program / "Missions" / "__Am" / map;
  fs::remove_all(target);
  fs::create_directories(target);
  for (const char* file : kMapFiles) {
    if (!fs::exists(source / file)) throw std::runtime_error("the Demo Valley mission lacks " + (source / file).string());
    fs::copy_file(source / file, target / file);
  }
  WriteFile(target / "Demo.src", script);
  // The mission belongs to campaign 1 as its mission of that number.
  std::ifstream in(target / "description.txt", std::ios::binary);
  std::string description((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const size_t at = description.find("CAMPAIGN 0 0");
  if (at == std::string::npos) throw std::runtime_error("no CAMPAIGN line in " + (target / "description.txt").string());
  description.replace(at, 12, "CAMPAIGN 1 " + std::to_string(std::stoi(map)));
  WriteFile(target / "description.txt", description);
  if (!moreTexts.empty()) {
    std::ofstream texts(target / "texts.txt", std::ios::binary | std::ios::app);
    if (!texts.write(moreTexts.data(), static_cast<std::streamsize>(moreTexts.size())))
      throw std::runtime_error("cannot write " + (target / "texts.txt").string());
  }
}

void WriteCampaign(const fs::path& program) {
  const std::vector<uint8_t> missions = foundation::unisoubor_file_bytes(foundation::AnsiToWide(kMissionsDat));
  WriteFile(program / "Campaigns" / "Am" / "missions.dat", std::string(missions.begin(), missions.end()));
  WriteFile(program / "Campaigns" / "Am" / "Start.txt", kStartData);
  WriteMission(program, "01", kFirstMissionScript, kFirstMissionTexts);
  WriteMission(program, "02", kSecondMissionScript);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_campaign <demo program folder>\n");
    return 2;
  }
  try {
    WriteCampaign(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo_campaign: %s\n", e.what());
    return 1;
  }
  std::printf("make_demo_campaign: campaign Am with 2 missions in %s\n", argv[1]);
  return 0;
}
