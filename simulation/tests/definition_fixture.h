// Test support for the definition loaders: a temporary program folder whose
// "gamedata" folder serves as the game archive of the data chain, writers of
// definition files and name lists into it, and in-memory loads of one file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/text/uni_text_file.h"
#include "test_support/program_folder.h"
#include "platform/host_paths.h"
#include "simulation/definitions/definition_files.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/world_links.h"
#include "engine/engine_modules.h"

namespace definition_test {

class DefinitionFixture : public ::testing::Test {
 protected:
  DefinitionFixture() : folder_("definitions") {}

  void SetUp() override {
    engine::ResetEngineModules();
    simulation::reset_world_links();
    std::filesystem::create_directories(folder_.Program() / "gamedata");
    foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(foundation::TPakOptions{
        .label = "GamePak", .sourceFolder = platform::HostToEngine((folder_.Program() / "gamedata").string())});
  }
  void TearDown() override {
    foundation::GameTables.multiplayer_flag = 0;
    simulation::reset_world_links();
    engine::ResetEngineModules();
  }

  // A file of the game archive (engine name, e.g. "data\gameinit\sides.txt").
  void Put(const std::string& name, const std::string& bytes) {
    std::string host = name;
    for (char& c : host) {
      if (c == '\\') c = '/';
    }
    folder_.Write("gamedata/" + host, bytes);
  }
  void PutBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    Put(name, std::string(bytes.begin(), bytes.end()));
  }
  // A name list as the game reads it: UTF-16 little-endian after its mark.
  void PutNameList(const std::string& name, const std::string& utf8) {
    PutBytes(name, foundation::unisoubor_file_bytes(foundation::Utf8ToWide(utf8)));
  }

  // Loads text as the content of one GAMEINIT block read from "test.txt".
  static void Load(const std::string& sections) {
    simulation::load_definition_text("GAMEINIT\n" + sections + "\nEND_OF_GAMEINIT\n", "test.txt");
  }
  // The message of the definition error that loading the text raises, or "" when
  // it loads.
  static std::string LoadError(const std::string& sections) {
    try {
      Load(sections);
    } catch (const foundation::EReadException& e) {
      return e.what();
    } catch (const foundation::EQuelError& e) {
      return std::string("not a definition error: ") + e.what();
    }
    return "";
  }

  test_support::TempProgramFolder folder_;
};

}  // namespace definition_test
