/*
 * Keeps the line counts of a compilation and turns them into label texts and a bar position. Begin
 * wipes the record, AddModule fills the list and the total, and StartModule, Progress and
 * EndModule then move through one module at a time.
 */
#include "script_editor/core/compile_progress.h"

#include <algorithm>
#include <cstdio>

namespace script_editor {

void TCompileProgress::Begin() { *this = TCompileProgress(); }

void TCompileProgress::AddModule(const std::string& name, int32_t module_lines) {
  names.push_back(name);
  lines.push_back(std::max<int32_t>(0, module_lines));
  total += lines.back();
}

void TCompileProgress::StartModule(const std::string& name) {
  const auto at = std::find(names.begin(), names.end(), name);
  current = at == names.end() ? -1 : static_cast<int32_t>(at - names.begin());
  moduleLine = 0;
  inModule = true;
}

void TCompileProgress::Progress(int32_t line) { moduleLine = std::max<int32_t>(0, line); }

void TCompileProgress::EndModule() {
  done += CurrentLines();
  moduleLine = CurrentLines();
  inModule = false;
}

void TCompileProgress::Linking() { linking = true; }

int32_t TCompileProgress::CurrentLines() const {
  return current >= 0 && current < static_cast<int32_t>(lines.size()) ? lines[static_cast<size_t>(current)] : 0;
}

std::string TCompileProgress::ModuleLabel() const { return ProgressFraction(moduleLine, CurrentLines()); }

// While a module is compiled the total counts its lines reached; between
// modules only the finished ones.
std::string TCompileProgress::TotalLabel() const {
  return ProgressFraction(done + (inModule ? moduleLine : 0), total);
}

// A reported line past the module's length cannot push the bar beyond total.
int32_t TCompileProgress::BarPosition() const { return std::min(total, done + (inModule ? moduleLine : 0)); }

std::string ProgressFraction(int32_t a, int32_t b) {
  char text[32];
  std::snprintf(text, sizeof text, "%5d/%5d", a, b);
  return text;
}

}  // namespace script_editor
