/*
 * Builds a modal search dialog in one of two shapes and carries the search options through it. The
 * constructor's replace flag fixes the shape: the replace form adds a second text, a prompt box
 * and a Replace All button, while the find form puts its options on a tab beside a page for
 * searching the project's files. ShowFor copies the options into the controls, runs the dialog
 * and, unless it was cancelled, copies the choices back. Controls of the other shape are not
 * created, so ShowFor has to branch on the same flag.
 */
#include "script_editor/latin1_text.h"
#include "script_editor/find_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace script_editor {

namespace {

// A group box with two exclusive radio buttons, the first on.
QGroupBox* RadioPair(QWidget* parent, const char* title, const char* first, const char* second, QRadioButton*& a,
                     QRadioButton*& b) {
  // Radio buttons with the same parent exclude each other, so each pair needs its own box; in a
  // shared parent, choosing a direction would clear the scope and origin. The buttons are handed
  // back through a and b.
  QGroupBox* box = new QGroupBox(title, parent);
  QVBoxLayout* layout = new QVBoxLayout(box);
  a = new QRadioButton(first, box);
  b = new QRadioButton(second, box);
  a->setChecked(true);
  layout->addWidget(a);
  layout->addWidget(b);
  return box;
}


}  // namespace

TSearchDialog::TSearchDialog(QWidget* parent, bool replace) : QDialog(parent), replace_(replace) {
  setWindowTitle(replace ? "Replace Text" : "Find Text");
  setModal(true);
  QVBoxLayout* layout = new QVBoxLayout(this);
  QFormLayout* texts = new QFormLayout();
  find_text = new QComboBox(this);
  find_text->setEditable(true);
  find_text->setObjectName("cbFindText");
  texts->addRow("&Text to find:", find_text);
  if (replace) {
    replace_text = new QComboBox(this);
    replace_text->setEditable(true);
    replace_text->setObjectName("cbReplaceText");
    texts->addRow("&Replace with:", replace_text);
  }
  layout->addLayout(texts);
  // The box starts as a child of the dialog, but adding it to find_layout below moves it to
  // find_page, and so onto the Find tab in the find form.
  QGroupBox* options = new QGroupBox("Options", this);
  QVBoxLayout* option_layout = new QVBoxLayout(options);
  case_sensitive_ = new QCheckBox("&Case sensitive", options);
  whole_words_ = new QCheckBox("&Whole words only", options);
  option_layout->addWidget(case_sensitive_);
  option_layout->addWidget(whole_words_);
  if (replace) {
    prompt_ = new QCheckBox("&Prompt on replace", options);
    prompt_->setChecked(true);
    option_layout->addWidget(prompt_);
  }
  QWidget* find_page = new QWidget(this);
  QVBoxLayout* find_layout = new QVBoxLayout(find_page);
  find_layout->addWidget(options);
  find_layout->addWidget(RadioPair(find_page, "Direction", "Forwar&d", "&Backward", forward_, backward_));
  find_layout->addWidget(RadioPair(find_page, "Scope", "&Global", "&Selected text", global_, selected_));
  find_layout->addWidget(RadioPair(find_page, "Origin", "&From cursor", "&Entire scope", from_cursor_, entire_scope_));
  if (replace) {
    layout->addWidget(find_page);
  } else {
    // The order of the tabs matters: ShowFor takes index 1 to mean a search in files.
    pages = new QTabWidget(this);
    pages->addTab(find_page, "Find");
    QWidget* files_page = new QWidget(pages);
    QVBoxLayout* files_layout = new QVBoxLayout(files_page);
    QGroupBox* where = new QGroupBox("Where", files_page);
    QVBoxLayout* where_layout = new QVBoxLayout(where);
    all_files_in_project_ = new QRadioButton("Search all files in &project", where);
    all_files_in_project_->setChecked(true);
    where_layout->addWidget(all_files_in_project_);
    files_layout->addWidget(where);
    pages->addTab(files_page, "Find in Files");
    layout->addWidget(pages);
  }
  QDialogButtonBox* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("btOK");
  ok->setDefault(true);
  if (replace) {
    QPushButton* all = buttons->addButton("Replace &All", QDialogButtonBox::ActionRole);
    all->setObjectName("btReplaceAll");
    // A button with ActionRole triggers neither accepted nor rejected, so it closes the dialog
    // itself, with a result code that ShowFor can tell from OK.
    connect(all, &QPushButton::clicked, this, [this] { done(kDialogAll); });
  }
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole)->setObjectName("btCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

int TSearchDialog::ShowFor(TFindReplaceOptions& o) {
  // For the three pairs below only the wanted button is checked, which clears its partner;
  // unchecking the current one directly would have no effect in an exclusive pair.
  case_sensitive_->setChecked(o.caseSensitive);
  whole_words_->setChecked(o.wholeWords);
  (o.forward ? forward_ : backward_)->setChecked(true);
  (o.global ? global_ : selected_)->setChecked(true);
  (o.fromCursor ? from_cursor_ : entire_scope_)->setChecked(true);
  find_text->setEditText(Latin1(o.searchText));
  if (replace_) {
    replace_text->setEditText(Latin1(o.replaceText));
    prompt_->setChecked(o.promptOnReplace);
  }
  if (all_files_in_project_) all_files_in_project_->setChecked(o.allFilesInProject);
  find_text->setFocus();
  const int result = exec();
  // Cancel or Escape returns before anything is written, so the caller's options and histories
  // stay as they were.
  if (result == QDialog::Rejected) return result;
  o.caseSensitive = case_sensitive_->isChecked();
  o.wholeWords = whole_words_->isChecked();
  o.forward = forward_->isChecked();
  o.global = global_->isChecked();
  o.fromCursor = from_cursor_->isChecked();
  o.searchText = Latin1Bytes(find_text->currentText());
  // The newest text goes to the end of the history. The combo box gets it as well, so a dialog
  // that is shown again offers it in its list.
  o.findHistory.push_back(o.searchText);
  find_text->addItem(find_text->currentText());
  if (replace_) {
    o.replaceText = Latin1Bytes(replace_text->currentText());
    o.replaceHistory.push_back(o.replaceText);
    replace_text->addItem(replace_text->currentText());
    o.promptOnReplace = prompt_->isChecked();
    o.replace = true;
    // Both OK and Replace All reach this point and store the same texts and options; only the
    // result code separates them.
    o.replaceAll = result == kDialogAll;
  } else {
    // The find form leaves replaceText, promptOnReplace and replaceAll at their earlier values, so
    // replace has to be looked at first.
    o.allFiles = pages->currentIndex() == 1;
    o.replace = false;
  }
  return result;
}

}  // namespace script_editor
