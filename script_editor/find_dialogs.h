// `TFindDlg` ("Find Text") and `TReplaceDlg` ("Replace Text"): the modal search
// dialogs. Each copies the process-wide search options in when shown and back
// when confirmed; Cancel leaves the options as they were.
#pragma once

#include <QDialog>

#include "script_editor/core/find_replace.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QTabWidget;

namespace script_editor {

// The replace dialog's "All" button result.
constexpr int kDialogAll = 3;

class TSearchDialog : public QDialog {
 public:
  TSearchDialog(QWidget* parent, bool replace);
  // Shows the dialog over the options; the dialog result (Accepted, Rejected or
  // kDialogAll).
  int ShowFor(TFindReplaceOptions& options);

  QComboBox* find_text = nullptr;     // `cbFindText`
  QComboBox* replace_text = nullptr;  // `cbReplaceText` (replace only)
  QTabWidget* pages = nullptr;        // the find dialog's "Find" / "Find in Files" pages

 private:
  bool replace_;
  QCheckBox* case_sensitive_ = nullptr;
  QCheckBox* whole_words_ = nullptr;
  QCheckBox* prompt_ = nullptr;
  QRadioButton* forward_ = nullptr;
  QRadioButton* backward_ = nullptr;
  QRadioButton* global_ = nullptr;
  QRadioButton* selected_ = nullptr;
  QRadioButton* from_cursor_ = nullptr;
  QRadioButton* entire_scope_ = nullptr;
  QRadioButton* all_files_in_project_ = nullptr;
};

}  // namespace script_editor
