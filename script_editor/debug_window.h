// `TFDebug` ("Debug"): the state of the mission scripts while a mission runs in
// the editor's game mode: the compiled code listing with its breakpoint marks
// and the current instruction, the threads with their state and stacks, and the
// variables, game variables, triggers, tags and artifact state. Variables and
// game variables are edited through `TFEditValue`; a trigger's switch flips on
// a double click. Run (F9) goes back to game mode; Trace (F7, F8) steps the
// stopped thread. What it reads and changes goes through the core's link to the
// script machine (script_editor/core/debugger_link.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QWidget>

#include "DUZA/script_values.h"
#include "script_editor/core/debugger_link.h"

class QButtonGroup;
class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QLineEdit;
class QStackedWidget;
class QTabBar;

namespace duza {
struct TDuzaThread;
}

namespace script_editor {

// `TFEditValue` ("Edit Value"): edits one script value by its type.
class TFEditValue : public QDialog {
 public:
  explicit TFEditValue(QWidget* owner);
  // `TFEditValue.EditValue`: the dialog result; the edited value in Value().
  int EditValue(const duza::TDuzaVar& value, bool read_only);
  const duza::TDuzaVar& Value() const { return value_; }
  QButtonGroup* TypeGroup() const { return type_group_; }  // `RGType`
  QSpinBox* IntegerEdit() const { return integer_; }       // `SEdInteger`
  QLineEdit* RealEdit() const { return real_; }            // `EdReal`
  QPlainTextEdit* StringEdit() const { return string_; }   // `MemString`
  QListWidget* ListEdit() const { return list_; }          // `LBList`
  QPushButton* OkButton() const { return ok_; }            // `ButOk`

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowValue();
  // The editors' text read as the type; false (after an error box) when it is no such value.
  bool TakeEditedText();
  void EditElement(int row);

  duza::TDuzaVar value_;
  QButtonGroup* type_group_ = nullptr;
  QStackedWidget* editors_ = nullptr;
  QSpinBox* integer_ = nullptr;
  QLineEdit* real_ = nullptr;
  QPlainTextEdit* string_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* ok_ = nullptr;
  bool showing_ = false;
};

class TFDebug : public QWidget {
 public:
  explicit TFDebug(QWidget* owner);
  ~TFDebug() override;  // keeps the window's place in the editor's settings tree

  // `EnterGameModeHook`: Run; the map editor sets it.
  std::function<void()> enter_game_mode;
  // The script editor's breakpoint lines of a file and a module line's text.
  std::function<std::vector<int32_t>(const std::string& file)> breakpoint_lines;
  std::function<std::string(const std::string& file, int32_t line)> line_text;
  // After a step: shows the stopped thread's line in the script editor.
  std::function<void()> show_stop;

  void Refresh();           // `TFDebug.Refresh`
  void ApplyBreakpoints();  // `TFDebug.ApplyBreakpoints`
  void Trace();             // `ButTrace`
  void Run();               // `ButRun`
  // The listing again from the loaded code; the selected thread reset.
  void ReloadCode();
  // The session ended: no thread is selected.
  void ForgetSelectedThread() { selected_thread_ = -1; }

  QListWidget* Vars() const { return vars_; }          // `LBVars`
  QListWidget* Code() const { return code_; }          // `LBCode`
  QListWidget* State() const { return state_; }        // `LBState`
  QTabBar* Threads() const { return threads_; }        // `TCThread`
  QButtonGroup* Display() const { return display_; }   // `RGDisplay`
  QPushButton* RunButton() const { return run_; }
  QPushButton* TraceButton() const { return trace_; }
  TFEditValue* ValueEditor() const { return value_editor_; }
  // The variables page's line of a row.
  const TVariableLine* LineAt(int row) const;
  // Double click on a row of the variables list.
  void EditRow(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillVars();
  void FillCode();
  void ShowThreadState();
  duza::TDuzaThread* Selected() const;

  QButtonGroup* display_ = nullptr;
  QPushButton* run_ = nullptr;
  QPushButton* trace_ = nullptr;
  QCheckBox* trace_source_ = nullptr;
  QCheckBox* show_code_ = nullptr;
  QCheckBox* show_threads_ = nullptr;
  QListWidget* vars_ = nullptr;
  QListWidget* code_ = nullptr;
  QWidget* code_panel_ = nullptr;
  QWidget* thread_panel_ = nullptr;
  QWidget* lists_panel_ = nullptr;
  QTabBar* threads_ = nullptr;
  QListWidget* state_ = nullptr;
  QListWidget* call_stack_ = nullptr;
  QListWidget* param_stack_ = nullptr;
  QListWidget* eval_stack_ = nullptr;
  TFEditValue* value_editor_ = nullptr;
  std::vector<std::string> listing_;
  std::vector<TVariableLine> lines_;
  int selected_thread_ = -1;  // index in the thread list; -1 none
};

}  // namespace script_editor
