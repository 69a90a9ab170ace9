// The "&Files" menu's imports (ground and water pictures, the water animation
// map, terrain sections, the tiles layer) and the exports beyond the bitmaps:
// the water and height maps through the height-export window, the water image
// as its .wi file, the ground environment, the vehicle pictures and the colour
// map. Files chosen on the host are read through the data chain and so must
// lie inside the program folder.
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>

#include "editor/core/colour_map.h"
#include "editor/core/ground_env_export.h"
#include "editor/core/height_exports.h"
#include "editor/core/map_picture_exports.h"
#include "editor/core/picture24.h"
#include "editor/edit_view_panel.h"
#include "editor/export_height_window.h"
#include "editor/main_window.h"
#include "editor/paused_timer.h"
#include "editor/waves_window.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/reg_tree.h"
#include "graphics/layers/sets/vehicle_portraits.h"
#include "map/model/map_grid.h"
#include "map/view/ground_layer.h"
#include "map/view/map_view.h"
#include "map/view/water.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "session/mission_folders.h"

namespace editor {

namespace {

// The registry value in which ExportHeightMap keeps the folder of the last export, in engine form.
constexpr const char* kHeightExportFolder = "export_bitmaps_path";
constexpr const char* kPictureFilter = "Bitmaps, LayerImage (*.bmp; *.li)";

QString ExportText(const std::string& text) { return QString::fromStdString(text); }

// A data folder of the program folder, as the host names it.
QString DataFolderHost(const char* folder) {
  // The folder is appended without a separator, so ProgramFolder has to end in one. Callers that
  // add a file name put their own "/" after a named folder and none after the empty one.
  return QString::fromStdString(platform::ProgramFolder() + folder);
}

// The map file's name for the proposed export names: the mission's name part.
std::string MapFileName() {
  // The group part is split off and not used. A mission without a name part gives "map", so the
  // proposed file name is not left with a bare extension.
  std::string group, name;
  session::split_mission_name(session::MissionFolders.mission_name, group, name);
  return name.empty() ? std::string("map") : name;
}

}  // namespace

// Cuts the program folder off the front of the absolute path and converts the rest to engine form,
// so a picture "a.bmp" in "^GroundBmp" is named relative to the program folder. An empty result
// means failure, with the reason in error; on success error is left as it was.
std::string TFEdMain::DataNameOfHostFile(const QString& host, std::string& error) const {
  const std::string program = platform::ProgramFolder();
  const std::string file = QFileInfo(host).absoluteFilePath().toStdString();
  // The comparison is exact, letter case included, and links in the path are not resolved, so the
  // file must be reached by the same spelling as the program folder.
  if (file.compare(0, program.size(), program) != 0) {
    error = "The file " + file + " does not lie inside the program folder " + program;
    return {};
  }
  return platform::HostToEngine(file.substr(program.size()));
}

QString TFEdMain::AskOpenFile(const QString& title, const QString& folder, const QString& filter) {
  // The machine is paused while the dialog is open, and the scope ends on return. A cancelled
  // dialog gives an empty string, which the callers test before doing anything else.
  TPausedScope paused(*machine_);
  return QFileDialog::getOpenFileName(this, title, folder, filter, nullptr, QFileDialog::DontUseNativeDialog);
}

QString TFEdMain::AskSaveFile(const QString& title, const QString& proposed, const QString& filter) {
  // The proposed path carries both the starting folder and the file name. As in AskOpenFile, the
  // pause covers the dialog alone, so callers that need it longer open a scope of their own.
  TPausedScope paused(*machine_);
  return QFileDialog::getSaveFileName(this, title, proposed, filter, nullptr, QFileDialog::DontUseNativeDialog);
}

// Builds the submenu and records each action in session_actions_. The add helper may capture by
// reference because it is used during this call alone, while import_picture is copied into the
// stored commands and so captures just the window pointer.
void TFEdMain::BuildImportMenu(QMenu* files) {
  QMenu* imports = files->addMenu("Import");
  const auto add = [&](const char* caption, QKeySequence keys, auto command) {
    QAction* a = imports->addAction(caption);
    if (!keys.isEmpty()) a->setShortcut(keys);
    connect(a, &QAction::triggered, this, command);
    session_actions_.push_back(a);
    return a;
  };
  // Loads a chosen picture through the data chain with load; the view redrawn.
  const auto import_picture = [this](const char* title, const char* folder, auto load) {
    if (map::MapModel.CurrentMap == nullptr) return;
    const QString chosen = AskOpenFile(title, DataFolderHost(folder), QString(kPictureFilter) + ";;All files (*)");
    if (chosen.isEmpty()) return;
    std::string error;
    const std::string name = DataNameOfHostFile(chosen, error);
    // The empty name is how DataNameOfHostFile reports a file outside the program folder; its
    // message is shown and nothing is loaded.
    if (name.empty()) {
      ShowFileError(error);
      return;
    }
    // A loader reports failure by throwing. The command then ends with the error shown, and
    // neither the redraw nor the status message follows.
    try {
      load(name);
    } catch (const std::exception& e) {
      ShowFileError(std::string(title) + ": " + e.what());
      return;
    }
    ViewChanged(true);
    statusBar()->showMessage(ExportText(std::string(title) + ": " + name));
  };
  // The ground picture import has no shortcut of its own in the menu: hidden.
  add("Bit&maps", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), [import_picture] {
    import_picture("Import Ground BMP", "^GroundBmp", [](const std::string& name) { map::LoadGroundImage(name); });
  })->setVisible(false);
  add("W&ater Height Map", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), [this, import_picture] {
    import_picture("Import Water Height Map", "^WaterBmp", [](const std::string& name) { map::LoadWaterPicture(name); });
    // import_picture has no result to test, so the water map itself is checked, and the computing
    // needs one to be present.
    if (map::MapViewData.WaterMap != nullptr) ComputeWaterZBufferCommand();
  });
  add("Water Anim Map", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), [import_picture] {
    import_picture("Import Water Anim Map", "^WaterBmp", [](const std::string& name) { map::LoadWaterBitmap(name); });
  });
  add("Ground Bitmap Image (GBI)", QKeySequence(), [this] {
    const QString chosen =
        AskOpenFile("Import Ground Bitmap Image", DataFolderHost("groundbi"), "Ground Bitmap Image (*.gbi)");
    if (chosen.isEmpty()) return;
    // Just the base name of the choice is used, and the sections are then asked for under
    // "groundbi". A file "north.v2.gbi" gives "north.v2", since only the last suffix is cut.
    const std::string name = QFileInfo(chosen).completeBaseName().toStdString();
    map::SetTerrainSections("groundbi\\" + name);
    // The generated ground is switched on when the sections did not load and off when they did, so
    // one of the two supplies the ground. The status message below tests the same state.
    map::SetGeneratedGround(!map::TerrainSectionsLoaded());
    ViewChanged(true);
    statusBar()->showMessage(ExportText(map::TerrainSectionsLoaded() ? "Terrain sections " + name
                                                                    : "The terrain sections " + name + " were not loaded"));
  });
  add("Tiles Layer", QKeySequence(), [this] {
    const QString chosen = AskOpenFile("Import Tiles Layer", DataFolderHost(""), "Portable Network Graphics (*.png)");
    if (chosen.isEmpty()) return;
    try {
      // The picture is read straight from the host and not through the data chain, so it may lie
      // outside the program folder.
      QFile file(chosen);
      // Thrown inside the try so that an unreadable file and a broken picture end in the same
      // error message.
      if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + chosen.toStdString());
      const QByteArray data = file.readAll();
      // The decoder gets a view of the bytes in data, not a copy, so data has to stay alive until
      // the decoding is done.
      tiles_.Load(graphics::DecodePng(
          std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size())),
          chosen.toStdString()));
    } catch (const std::exception& e) {
      ShowFileError(std::string("The tiles layer was not loaded: ") + e.what());
      return;
    }
    // The picture shows as the view's parts are redrawn.
    ViewChanged(true);
  });
}

// The items that ask for a file do so first and then pass the writing to RunExport, which pauses
// the machine and reports the outcome. Their actions join session_actions_ like those of the
// import menu.
void TFEdMain::AddExportItems(QMenu* exports) {
  const auto add = [&](const char* caption, QKeySequence keys, auto command) {
    QAction* a = exports->addAction(caption);
    if (!keys.isEmpty()) a->setShortcut(keys);
    connect(a, &QAction::triggered, this, command);
    session_actions_.push_back(a);
  };
  add("&Water Height Map", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W), [this] { ExportWaterHeightMap(); });
  add("&Height Map", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H), [this] { ExportHeightMap(); });
  add("Water Image as bin", QKeySequence(), [this] {
    if (map::MapModel.CurrentMap == nullptr) return;
    const QString file = AskSaveFile("Dump Water Image as BIN",
                                     DataFolderHost("^WaterBmp") + "/" + ExportText(MapFileName() + ".wi"),
                                     "Water Image (*.wi)");
    if (file.isEmpty()) return;
    // The writing lambda refers to the local file name. That holds because RunExport calls it
    // before returning and does not keep it.
    RunExport("the water image", [&] { map::SaveWaterImage(platform::HostToEngine(file.toStdString())); });
  });
  add("Ground Env", QKeySequence(), [this] {
    if (map::MapModel.CurrentMap == nullptr) return;
    const QString file = AskSaveFile("Export Ground Env", DataFolderHost("") + ExportText(MapFileName() + ".bmp"),
                                     "Bitmaps (*.bmp)");
    if (file.isEmpty()) return;
    RunExport("the ground environment", [&] { ExportGroundEnv(platform::HostToEngine(file.toStdString())); });
  });
  add("Vehicles", QKeySequence(), [this] {
    // This export asks for no file and needs no loaded map, unlike its neighbours.
    RunExport("the vehicle pictures", [] { graphics::export_vehicle_portraits(); });
  });
  add("Colour Map (WIP)", QKeySequence(), [this] {
    if (map::MapModel.CurrentMap == nullptr) return;
    const QString file = AskSaveFile("Export Colour Map", DataFolderHost("") + ExportText(MapFileName() + "_colours.png"),
                                     "PNG (*.png)");
    if (file.isEmpty()) return;
    // The map is drawn inside the write step as well, so a failure while drawing is caught and
    // reported like a failed write.
    RunExport("the colour map", [&] { SavePicturePng(DrawColourMap(), platform::HostToEngine(file.toStdString())); });
  });
}

// Runs write with the machine paused and turns an exception into a shown error and false. The text
// in what is used in both messages: "the height map" gives "Exported the height map" or "Writing
// the height map failed: " with the reason.
bool TFEdMain::RunExport(const std::string& what, const std::function<void()>& write) {
  TPausedScope paused(*machine_);
  // Cleared before writing, so that an error from an earlier command is not taken for one of this
  // export.
  last_file_error_.clear();
  try {
    write();
  } catch (const std::exception& e) {
    ShowFileError("Writing " + what + " failed: " + e.what());
    return false;
  }
  ViewChanged(true);
  statusBar()->showMessage(ExportText("Exported " + what));
  return true;
}

void TFEdMain::WaveEditorCommand() {
  if (map::MapModel.CurrentMap == nullptr) return;
  TPausedScope paused(*machine_);
  // The window is made on first use and kept for later calls, with the main window as its parent
  // and owner.
  if (waves_window_ == nullptr) waves_window_ = new TFrmWater(this);
  // Or-ing the flag in maximizes the window at each opening and keeps its other state flags.
  waves_window_->setWindowState(waves_window_->windowState() | Qt::WindowMaximized);
  // exec returns when the window is closed, so the pause lasts for the whole editing and the view
  // is redrawn afterwards.
  waves_window_->exec();
  ViewChanged(true);
}

void TFEdMain::ExportWaterHeightMap() {
  if (map::MapModel.CurrentMap == nullptr) return;
  const QString file = AskSaveFile("Export WaterImage",
                                   DataFolderHost("^WaterBmp") + "/" + ExportText(MapFileName() + "_water.bmp"),
                                   QString(kPictureFilter));
  if (file.isEmpty()) return;
  TPausedScope paused(*machine_);
  TFExpHeight window(this);
  // The target file is chosen beforehand and handed to the window, which does the writing itself.
  // Its outcome is therefore read from Error() after exec, and RunExport is not involved.
  window.Prepare(TFExpHeight::kWaterMode, platform::HostToEngine(file.toStdString()), {});
  window.exec();
  if (!window.Error().empty()) ShowFileError("The water height map was not written: " + window.Error());
}

// Here the window comes first and the writing last: it renders the picture and takes the folder,
// and this method then saves the picture. The window has to stay alive until RunExport is done, as
// the picture is fetched from it there. RunExport opens a second pause scope inside this one, so
// the scopes must bear nesting.
void TFEdMain::ExportHeightMap() {
  if (map::MapModel.CurrentMap == nullptr) return;
  TPausedScope paused(*machine_);
  TFExpHeight window(this);
  std::string folder;
  // Without a registry tree the folder starts empty and is not remembered later.
  if (foundation::RegistryTrees.EditorRegTree)
    folder = foundation::RegistryTrees.EditorRegTree->ReadString(kHeightExportFolder, "");
  window.Prepare(TFExpHeight::kHeightMode, {}, ExportText(platform::ShownPath(folder)));
  // An accepted window without a rendered picture has nothing to save, so it ends the command like
  // a cancel.
  if (window.exec() != QDialog::Accepted || !window.Rendered()) return;
  const std::string typed = window.EdPath->text().trimmed().toStdString();
  folder = platform::HostToEngine(typed);
  // A path that does not begin with a backslash is taken as relative to the program folder:
  // "export\maps" gets the engine form of that folder in front. An empty entry stays empty and is
  // left for ExportBaseName to judge.
  if (!folder.empty() && folder.front() != '\\') folder = platform::ProgramFolderEngine() + folder;
  // The folder is stored before the export is tried, so it is offered again next time even if the
  // writing fails.
  if (foundation::RegistryTrees.EditorRegTree)
    foundation::RegistryTrees.EditorRegTree->WriteString(kHeightExportFolder, folder);
  std::string error;
  const std::string base = ExportBaseName(folder, session::MissionFolders.mission_name, error);
  // An empty base name means that no target could be formed, with the reason in error. Otherwise
  // "_heightmap.png" is appended to it for the file name.
  if (base.empty()) {
    ShowFileError("Nothing was exported: " + error);
    return;
  }
  RunExport("the height map", [&] { SavePicturePng(window.Picture(), base + "_heightmap.png", &kHeightMapBackground); });
}

}  // namespace editor
