// `TFrmSyntaxColours`: the window in which the user edits the colour scheme of
// the script editor. It edits the current scheme directly and puts back the
// snapshot taken when it opened unless it is confirmed with "Ok"; "Default"
// restores the default scheme, "Load" and "Save As" read and write scheme files
// under <program folder>HEditor/Syntax/.
#pragma once

#include <functional>

#include <QColor>
#include <QDialog>

#include "script_editor/core/syntax_scanner.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace script_editor {

class TFrmSyntaxColours : public QDialog {
 public:
  explicit TFrmSyntaxColours(QWidget* owner);
  bool confirmed = false;  // "Ok" closed the window
  // The colour dialog: the colour chosen for a preset (the preset when cancelled).
  std::function<QColor(const QColor& preset)> choose_colour;
  QListWidget* Classes() const { return list_; }       // `SyntaxColoursList`
  QPushButton* Background() const { return bg_; }      // `BGCol`
  QPushButton* Foreground() const { return fg_; }      // `FGCol`
  QLabel* Example() const { return example_; }         // `ExamplePanel`
  void ShowClass();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void PickColour(bool background);
  QListWidget* list_ = nullptr;
  QLabel* example_ = nullptr;
  QPushButton* bg_ = nullptr;
  QPushButton* fg_ = nullptr;
  TSyntaxScheme snapshot_{};
};

// The scheme file of the program folder (HEditor.ini), read at start and
// written at the end of the program.
std::string SchemeIniPath();

}  // namespace script_editor
