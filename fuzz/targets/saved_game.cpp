// Saved games: an archive as a save holds it, checked member by member as the
// loader checks a save before it touches the session (the description to
// END_OF_SAVE, the names in it, the game state's head and nodes.bin against
// it, the script state, dialogs.bin, unit_idents.txt and the snapshot's members). The message log and the identifier list, which the project
// also writes, are read, written and read again: the two reads must agree.
#include <cstdio>
#include <cstdlib>

#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/byte_reader.h"
#include "foundation/errors.h"
#include "map/model/map_grid.h"
#include "session/game_state_file.h"
#include "session/synchronised/keyword_stream.h"
#include "fuzz/fuzz_target.h"
#include "session/local/local_state.h"
#include "session/message_log.h"
#include "session/mission_folders.h"
#include "session/saved_games.h"
#include "session/session_flow.h"
#include "test_support/fixture_writers.h"

namespace {

void Start() { foundation::InitPPak(); }

foundation::PakBuffer Load(foundation::TPak& pak, const std::string& member) {
  try {
    return pak.LoadFile(member);
  } catch (const foundation::EQuelError&) {
    return std::nullopt;  // a damaged member reads as a missing one here
  }
}

void RoundTrips(foundation::TPak& pak) {
  if (const auto log = Load(pak, "dialogs.bin")) {
    try {
      const auto entries = session::ReadDialogLog(*log, "dialogs.bin");
      if (session::ReadDialogLog(session::DialogLogBytes(entries), "again") != entries) {
        std::fprintf(stderr, "dialogs.bin: the log written again reads back differently\n");
        std::abort();
      }
    } catch (const foundation::ELoadError&) {
    }
  }
  if (const auto idents = Load(pak, "unit_idents.txt")) {
    try {
      const auto list = session::ReadUnitIdentifiers(std::string(idents->begin(), idents->end()), "unit_idents.txt");
      const auto again = session::UnitIdentifierBytes(list);
      if (session::ReadUnitIdentifiers(std::string(again.begin(), again.end()), "again") != list) {
        std::fprintf(stderr, "unit_idents.txt: the list written again reads back differently\n");
        std::abort();
      }
    } catch (const foundation::ELoadError&) {
    }
  }
}

void Run(std::span<const uint8_t> input) {
  auto pak = foundation::TPak::FromBytes("fuzz save", std::vector<uint8_t>(input.begin(), input.end()), "\\fuzz\\save");
  RoundTrips(*pak);
  session::CheckSaveMembers("fuzz", [&](const std::string& member) { return Load(*pak, member); });
}

fuzz::Bytes Member(const std::vector<uint8_t>& bytes) { return fuzz::Bytes(bytes.begin(), bytes.end()); }

// The head of a game state of a 20 x 16 map as the check reads it, and that
// map's nodes.bin (every node zero).
fuzz::Bytes StateHead() {
  session::savestream s;
  s.set_binary(true);
  s.sl_open_write_memory("map.bin2");
  s.sl_write_keyword_ln(session::kw::MAIN_DEFINITIONS);
  s.sl_write_line(session::kw::SIZE, {20, 16});
  s.sl_write_keyword_ln(session::kw::END_OF_MAIN_DEFINITIONS);
  s.sl_close_write();
  return Member(s.take_written());
}
fuzz::Bytes NodesOfTheHead() {
  const map::TNodeGridShape shape = map::NodeGridShape(20, 16);
  std::vector<uint8_t> out;
  foundation::AppendU16(out, static_cast<uint16_t>(session::kNodesFileTag.size()));
  foundation::AppendBytes(out, session::kNodesFileTag);
  foundation::AppendU16(out, static_cast<uint16_t>(shape.first_row));
  foundation::AppendU16(out, static_cast<uint16_t>(shape.last_row));
  out.resize(out.size() + static_cast<size_t>(shape.count) * session::kNodeRecordBytes, 0);
  return Member(out);
}

// Saves as the saved-game writers make their members: a plain one, and one of a
// campaign mission with every optional line.
std::vector<fuzz::Seed> Seeds() {
  std::vector<fuzz::Seed> seeds;
  for (int kind = 0; kind < 2; ++kind) {
    engine::ResetEngineParts({"saved games", "session flow"});
    session::MissionFolders.mission_name = kind == 0 ? "Valley" : "campA\\m01";
    session::LocalSession.pause_flag = kind == 1;
    if (kind == 1) {
      session::SessionFlow.campaign_save = "Am03";
      session::SavedGames.campaign_answer = 3;
      session::SavedGames.colour_definition = "night.txt";
      session::SavedGames.png_override = "ground.png";
      session::SavedGames.saved_and_loaded = true;
      session::SavedGames.unit_identifiers_present = true;
      session::SavedGames.unit_identifiers = {{"Hero", 5}, {"Two Words", 20000}};
    }
    const std::vector<session::TDialogLog> log = {{u"Welcome", 1, 2, 3, 4}, {u"\u010Ce\u0161tina", 6, 3, -1, 40}};
    std::vector<test_support::ArchiveMember> members = {
        {"description.txt", 0, Member(session::SaveDescriptionBytes())},
        {"map.bin2", 0, StateHead()},
        {"nodes.bin", 0, NodesOfTheHead()},
        {"duza.txt", 0, test_support::TextBytes("NOT_COMPILED\n")},
        {"dialogs.bin", 0, Member(session::DialogLogBytes(kind == 0 ? std::vector<session::TDialogLog>{} : log))},
    };
    if (kind == 1)
      members.push_back({"unit_idents.txt", 0, Member(session::UnitIdentifierBytes(session::SavedGames.unit_identifiers))});
    seeds.push_back({kind == 0 ? "plain.qmp" : "campaign.qmp", test_support::ArchiveImage(members)});
  }
  engine::ResetEngineParts({"saved games", "session flow", "mission folders"});
  session::LocalSession.pause_flag = false;
  return seeds;
}

}  // namespace

QUEL_FUZZ_TARGET(saved_game, &Run, &Seeds, &Start);
