// What the compile progress window shows while the script compiler compiles
// and links a mission: the modules with their lines, the module being
// compiled, and the lines done of the module and of the whole mission. The
// compiler reports its steps (DUZA's compile progress hook); the window
// (script_editor/compile_progress_window.h) draws this record after each one,
// and its Cancel button sets the cancelled flag that the compiler reads back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace script_editor {

// `TFProgress`'s state, without the window.
struct TCompileProgress {
  static constexpr int32_t kMaxModules = 100;  // the module table's size

  bool cancelled = false;            // the person pressed Cancel
  std::vector<std::string> names;    // the module list (LBModules), in the order added
  std::vector<int32_t> lines;        // the lines of each listed module
  int32_t current = -1;              // the index of the module being compiled, -1 none
  int32_t total = 0;                 // the grand total of lines
  int32_t done = 0;                  // the lines of the modules already finished
  int32_t moduleLine = 0;            // the line reached in the current module
  bool inModule = false;             // between Start module and End module
  bool linking = false;              // the linker page is shown

  // Begin: everything back to nothing, the compile page shown.
  void Begin();
  // Add module: the name joins the list with its lines (the carriage returns
  // of its text). Past the table's 100 modules the lines still count in the
  // total, and the name still shows.
  void AddModule(const std::string& name, int32_t module_lines);
  // Start module: the module of that name becomes current, its line 0.
  void StartModule(const std::string& name);
  // Progress: the line reached in the current module.
  void Progress(int32_t line);
  // End module: the module's lines join the done lines.
  void EndModule();
  // Linking: the linker page.
  void Linking();

  // The lines of the current module (0 when none).
  int32_t CurrentLines() const;
  // "Module lines:" and "Total lines:" as their labels read.
  std::string ModuleLabel() const;
  std::string TotalLabel() const;
  // Where the progress bar stands, 0 to total.
  int32_t BarPosition() const;
};

// "<a>/<b>" with each number right-aligned in five characters.
std::string ProgressFraction(int32_t a, int32_t b);

}  // namespace script_editor
