// `TFProgress` ("DUZA Compile Progress"): the window the script compiler shows
// while it compiles and links a mission in the editor. It lists the modules,
// shows the lines of the current module and of the whole mission with a bar,
// turns to its "Linking..." page for the link, and closes when the compilation
// is over. Cancel closes it and tells the compiler, which then neither links
// nor reports success. The compiler reaches it through DUZA's compile progress
// hook, which the editor's script windows set (Follow).
#pragma once

#include <cstdint>
#include <string>

#include <QDialog>

#include "DUZA/duza_hooks.h"
#include "script_editor/core/compile_progress.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace script_editor {

class TFProgress : public QDialog {
 public:
  explicit TFProgress(QWidget* owner);

  // One step of the compiler (the hook's arguments); false once cancelled.
  bool Follow(duza::TDuzaCompileStep step, const std::string& name, int32_t value);

  const TCompileProgress& State() const { return state_; }
  QListWidget* Modules() const { return modules_; }       // `LBModules`
  QLabel* ModuleLines() const { return module_lines_; }   // `LabModLines`
  QLabel* TotalLines() const { return total_lines_; }     // `LabTotLines`
  QProgressBar* Bar() const { return bar_; }              // `PBComp`
  QPushButton* CancelButton() const { return cancel_; }   // `ButCancel`
  bool OnLinkerPage() const;                              // `TSLinker` shown

 private:
  void ShowState();
  // Lets the window repaint and Cancel be pressed while the compiler works.
  void ProcessPending();

  TCompileProgress state_;
  QStackedWidget* pages_ = nullptr;  // the page control without visible tabs
  QListWidget* modules_ = nullptr;
  QLabel* module_lines_ = nullptr;
  QLabel* total_lines_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace script_editor
