#include "game/tests/game_program_runs.h"

#include <fcntl.h>
#include <spawn.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "foundation/reg_tree.h"
#include "platform/registry.h"

extern char** environ;

namespace game::testing {

namespace fs = std::filesystem;

bool MakeDemoProgramFolder(const fs::path& root, const std::string& name, const std::string& iniLines) {
  const char* named = std::getenv("QUEL_DEMO_DIR");
  const fs::path demo = named ? fs::path(named) : fs::path(QUEL_DEMO_DIR);
  if (!fs::exists(demo / "Data1.QMP")) return false;
  const fs::path program = root / name / "program";
  fs::create_directories(program / "Missions");
  for (const char* archive : {"Data1.QMP", "Data2.QMP", "Data3.QMP", "data5.QMP"})
    fs::copy_file(fs::path(demo) / archive, program / archive);
  fs::copy(fs::path(demo) / "Missions" / "DemoValley", program / "Missions" / "DemoValley",
           fs::copy_options::recursive);
  std::ofstream(program / "quel.ini") << "[Main]\nWindowed=1\n" << iniLines;
  platform::SetRegistryRoot((root / name / "registry").string() + "/");
  foundation::TRegTree(u"Quelmark").WriteInteger("ResDet2011", 0);
  // The programs these tests start play on by themselves: the objectives the
  // mission's script shows would hold the game paused until someone closes them.
  foundation::TRegTree(u"Quelmark\\normal\\Commander").WriteBool("GO_AutoMissionObjectives", false);
  platform::SetRegistryRoot("");
  return true;
}

pid_t StartGameProgram(const fs::path& root, const std::string& name, const std::vector<std::string>& args,
                       const std::vector<std::string>& extraEnv, const fs::path& output) {
  const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  const auto givenHere = [&](const std::string& key) {
    return std::any_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& e) { return nameOf(e) == key; });
  };
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = nameOf(entry);
    if (key == "SDL_VIDEODRIVER" || key == "QUEL_PROGRAM_FOLDER" || key == "QUEL_REGISTRY_ROOT") continue;
    if (givenHere(key)) continue;  // the first entry of a name is the one a program reads
    env.push_back(entry);
  }
  env.push_back("QUEL_PROGRAM_FOLDER=" + (root / name / "program").string() + "/");
  env.push_back("QUEL_REGISTRY_ROOT=" + (root / name / "registry").string() + "/");
  env.push_back("ALSOFT_DRIVERS=null");
  // A hosted game's gateway discovery stays on the loopback interface.
  env.push_back("QUEL_UPNP_INTERFACE=127.0.0.1");
  // The X video layer uses the desktop bus, whose process-wide state is never
  // freed; sanitizer builds are told so.
  std::ofstream(root / "leaks.supp") << "leak:libdbus-1.so\n";
  env.push_back("LSAN_OPTIONS=suppressions=" + (root / "leaks.supp").string());
  for (const std::string& e : extraEnv) env.push_back(e);
  std::string program = QUEL_GAME_PROGRAM;
  std::vector<std::string> all = args;
  std::vector<char*> argv = {program.data()};
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : 0;
}

}  // namespace game::testing
