// Mission folders: a description.txt and, after the first zero byte, the module
// list that every SOURCES or LIBARYSOURCES line names. What parses is written
// again with the mission writers and parsed once more: both parses must agree.
#include <cstdio>
#include <cstdlib>

#include "DUZA/script_threads.h"
#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "fuzz/fuzz_target.h"
#include "session/mission_folders.h"

namespace {

session::TMissionDescription Parse(std::string description, std::string list) {
  return session::ParseMissionDescription(std::move(description), "description.txt",
                                          [&](const std::string&) -> std::optional<std::string> { return list; });
}

void Run(std::span<const uint8_t> input) {
  const std::string text(input.begin(), input.end());
  const size_t zero = text.find('\0');
  const std::string description = text.substr(0, zero);
  const std::string list = zero == std::string::npos ? std::string() : text.substr(zero + 1);
  const session::TMissionDescription first = Parse(description, list);

  // Written again by the writers, the modules and libraries in files of their own.
  auto& m = session::MissionFolders;
  m.campaign_number = first.campaign_number;
  m.mission_number = first.mission_number;
  m.author = first.author;
  m.input_name = first.input_name;
  m.output_name = first.output_name;
  m.input_output_enabled = first.input_output_enabled;
  auto& lists = duza::DuzaMachine.ScriptModuleLists;
  lists.modules = first.modules;
  lists.includes = first.libraries;
  const auto again = session::MissionDescriptionBytes();
  const auto modules = session::ModuleListBytes(first.modules, false);
  const auto libraries = session::ModuleListBytes(first.libraries, true);
  const session::TMissionDescription second = session::ParseMissionDescription(
      std::string(again.begin(), again.end()), "again",
      [&](const std::string& name) -> std::optional<std::string> {
        const auto& bytes = name == "sources.txt" ? modules : libraries;
        return std::string(bytes.begin(), bytes.end());
      });
  lists = {};
  engine::ResetEngineParts({"mission folders"});
  if (second.modules != first.modules || second.libraries != first.libraries ||
      second.campaign_number != first.campaign_number || second.mission_number != first.mission_number ||
      second.author != first.author || second.input_name != first.input_name ||
      second.output_name != first.output_name || second.input_output_enabled != first.input_output_enabled) {
    std::fprintf(stderr, "description.txt: the mission written again reads back differently\n");
    std::abort();
  }
}

fuzz::Bytes Join(const std::vector<uint8_t>& description, const std::vector<uint8_t>& list) {
  fuzz::Bytes bytes(description.begin(), description.end());
  bytes.push_back(0);
  bytes.insert(bytes.end(), list.begin(), list.end());
  return bytes;
}

// Descriptions as the mission writer makes them: a stand-alone mission and a
// campaign mission with libraries, each with its module list.
std::vector<fuzz::Seed> Seeds() {
  std::vector<fuzz::Seed> seeds;
  auto& m = session::MissionFolders;
  auto& lists = duza::DuzaMachine.ScriptModuleLists;
  lists.modules = {"+Main", "-Spare"};
  m.author = "Two Words";
  seeds.push_back({"standalone.txt", Join(session::MissionDescriptionBytes(), session::ModuleListBytes(lists.modules, false))});
  lists.includes = {"Common"};
  m.campaign_number = 2;
  m.mission_number = 7;
  m.input_output_enabled = true;
  m.input_name = "in";
  m.output_name = "out";
  seeds.push_back({"campaign.txt", Join(session::MissionDescriptionBytes(), session::ModuleListBytes(lists.includes, true))});
  lists = {};
  engine::ResetEngineParts({"mission folders"});
  return seeds;
}

}  // namespace

QUEL_FUZZ_TARGET(mission_description, &Run, &Seeds);
