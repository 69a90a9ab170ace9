// `TFrmIdentify` ("Identify"): the reference window of the script language's
// identifiers. For the chosen identifier it shows its usage and description
// texts from DUZA/ident/<kind>/ beside the program, or a usage template made
// from the language's tables when the usage text is empty. The script editor
// opens it modally from Tools > Identify with the editor's block text.
#pragma once

#include <string>
#include <vector>

#include <QDialog>
#include <QTimer>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace script_editor {

class TFrmIdentify : public QDialog {
 public:
  explicit TFrmIdentify(QWidget* owner);
  std::string identifier_to_show;  // set by the caller before showing
  void ClearFilter();              // `Filter` cleared and `RefreshTimer` stopped
  void FillList();
  void ShowItem();
  QComboBox* Kind() const { return kind_; }           // `ComboBox1`
  QListWidget* List() const { return list_; }          // `IdentList`
  QTextEdit* Usage() const { return usage_; }          // `UsageEdit`
  QTextEdit* Description() const { return description_; }  // `DescriptionEdit`
  QLineEdit* Filter() const { return filter_; }        // `Filter`
  QPushButton* Prev() const { return prev_; }
  QPushButton* Next() const { return next_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QComboBox* kind_ = nullptr;
  QComboBox* filter_type_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* prev_ = nullptr;
  QPushButton* next_ = nullptr;
  QLabel* selected_label_ = nullptr;
  QTextEdit* usage_ = nullptr;
  QTextEdit* description_ = nullptr;
  QTimer refresh_timer_;  // `RefreshTimer`
  bool kind_chosen_ = false;
};

}  // namespace script_editor
