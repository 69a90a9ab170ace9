#include "editor/editor_main.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

#include <QApplication>
#include <QScreen>

#include "editor/core/edit_view.h"
#include "editor/core/editor_mission.h"
#include "editor/core/engine_start.h"
#include "editor/core/mod_list.h"
#include "editor/main_window.h"
#include "editor/mod_dialogs.h"
#include "editor/splash_window.h"
#include "engine/engine_modules.h"
#include "foundation/archive/pak_paths.h"
#include "foundation/engine_start.h"
#include "foundation/startup/engine_startup.h"
#include "foundation/error_report.h"
#include "foundation/log_channels.h"
#include "foundation/worker_mailboxes.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/terrain_textures.h"
#include "graphics/pictures/picture_sets.h"
#include "platform/host_paths.h"
#include "script_editor/ed_form.h"
#include "session/game_init.h"
#include "foundation/process_helpers.h"

namespace editor {

namespace {

void Say(const std::string& line) {
  foundation::WriteLog(4, "qm_zudiveDIZ: " + line);
  std::printf("qm_zudiveDIZ: %s\n", line.c_str());
  std::fflush(stdout);
}

// Whether Qt can open windows: a platform named, or an X or Wayland display.
bool DisplayAvailable() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// The windows: the mod choice, then the main window until it closes.
int RunEditorWindows(int argc, char** argv, std::function<bool()> start_map) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Quelmark Ed");
  foundation::ForceDirectories(platform::ProgramFolderEngine() + "mods");
  if (!ModsIniPresent()) {
    TFrmCreateMod create;
    create.exec();
  }
  {
    TFrmSelectMod select;
    select.exec();
    if (select.close_editor || select.result() != QDialog::Accepted) return 0;
  }
  // The splash stays up while the main window starts; the wizard timer hides it.
  TFrmSplash splash;
  if (!splash.ShowCentred()) Say(splash.ShowError());
  TFEdMain main_window;
  main_window.start_map = std::move(start_map);
  // The window starts maximised, back to its place of the last run when it is
  // restored; the screen's size stands in where no window manager maximises it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) main_window.resize(screen->availableGeometry().size());
  script_editor::LoadEdFormPlace(main_window);
  main_window.showMaximized();
  if (!main_window.Start()) return 1;
  splash.raise();  // above the main window until the wizard timer hides it
  main_window.StartWizardTimer(&splash);
  const int code = QApplication::exec();
  EndEditorSession();
  EndEditMap();
  // An error text a worker thread left behind goes into the error report.
  if (foundation::HasWorkerError()) foundation::WriteErrorReport("Unknown Error", true);
  return code;
}

}  // namespace

int EditorMain(int argc, char** argv, std::function<bool()> start_map) {
  foundation::ProcessState.isEditorProgram = true;
  engine::EngineModuleInit(argc, argv);
  try {
    StartEditorEngine();
  } catch (const std::exception& e) {
    // No window yet to show the error in: the fatal stop shows it.
    foundation::FatalError(e.what());
  }
  for (const std::string& line : foundation::StartupSummary()) Say(line);
  Say("Graphics: " + std::to_string(graphics::loaded_picture_set_count()) + " picture sets loaded");
  Say(session::DefinitionsSummary());
  int code = 0;
  if (!DisplayAvailable()) {
    Say("no display to show the editor on");
    code = kEditorExitNoDisplay;
  } else {
    try {
      code = RunEditorWindows(argc, argv, std::move(start_map));
    } catch (const std::exception& e) {
      foundation::FatalError(e.what());
    }
  }
  session::game_done();
  graphics::free_all_graphics();
  graphics::free_all_textures();
  engine::EngineModuleDone();
  return code;
}

}  // namespace editor
