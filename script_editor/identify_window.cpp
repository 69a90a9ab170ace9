/*
 * Builds the reference dialog and keeps its list, usage text and description text in step. Edits
 * to the filter line or the filter type start a one-shot timer, whose timeout calls FillList; a
 * new choice of kind calls it at once. FillList rebuilds the sorted list, selects the first row
 * and hands over to ShowItem, which reads the texts of the current row. A caller that wants one
 * identifier shown calls ClearFilter and sets identifier_to_show before showing the dialog, since
 * showEvent reads it and fills the list through the current filter.
 */
#include "script_editor/latin1_text.h"
#include "script_editor/identify_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextEdit>
#include <QVBoxLayout>

#include "foundation/pascal.h"
#include "platform/host_files.h"
#include "script_editor/core/identifier_reference.h"

namespace script_editor {

namespace {
// Quiet time after the last filter change before the list is rebuilt, so fast typing causes one
// rebuild instead of one per key.
constexpr int kRefreshMs = 500;
// Inclusive upper end of the random sample number: bounded() excludes its limit, so ShowItem
// passes 999 and gets 0 to 998.
constexpr int kLargestSample = 998;
}  // namespace

TFrmIdentify::TFrmIdentify(QWidget* owner) : QDialog(owner) {
  setObjectName("FrmIdentify");
  setWindowTitle("Identify");
  resize(640, 520);
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Here you can find out what functions, events, varibles and constants in duza do.", this));
  QGridLayout* top = new QGridLayout();
  top->addWidget(new QLabel("Type", this), 0, 0);
  kind_ = new QComboBox(this);
  kind_->addItems({"Functions", "Events", "Varibles", "Constants"});
  top->addWidget(kind_, 0, 1);
  filter_type_ = new QComboBox(this);
  filter_type_->addItems({"Starts With", "Contains"});
  top->addWidget(filter_type_, 0, 2);
  filter_ = new QLineEdit(this);
  top->addWidget(filter_, 0, 3);
  layout->addLayout(top);
  list_ = new QListWidget(this);
  layout->addWidget(list_, 2);
  QHBoxLayout* moves = new QHBoxLayout();
  prev_ = new QPushButton("< Prev", this);
  next_ = new QPushButton("Next >", this);
  moves->addWidget(prev_);
  moves->addWidget(next_);
  layout->addLayout(moves);
  selected_label_ = new QLabel("Usage:", this);
  layout->addWidget(selected_label_);
  usage_ = new QTextEdit(this);
  usage_->setReadOnly(true);
  description_ = new QTextEdit(this);
  description_->setReadOnly(true);
  layout->addWidget(usage_, 1);
  layout->addWidget(description_, 1);
  QPushButton* close = new QPushButton("Close", this);
  layout->addWidget(close, 0, Qt::AlignHCenter);
  refresh_timer_.setSingleShot(true);
  refresh_timer_.setInterval(kRefreshMs);
  CreateMissingIdentFiles();
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // activated comes from the user's choice and not from setCurrentIndex, so showEvent has to call
  // FillList itself after it sets the kind.
  connect(kind_, &QComboBox::activated, this, [this](int) {
    kind_chosen_ = true;
    FillList();
  });
  connect(filter_, &QLineEdit::textChanged, this, [this] { refresh_timer_.start(); });
  connect(filter_type_, &QComboBox::currentIndexChanged, this, [this] { refresh_timer_.start(); });
  connect(&refresh_timer_, &QTimer::timeout, this, [this] { FillList(); });
  connect(list_, &QListWidget::itemClicked, this, [this] { ShowItem(); });
  // A row set from code sends no itemClicked, so both buttons call ShowItem themselves. At the
  // first or last row the selection stays put.
  connect(prev_, &QPushButton::clicked, this, [this] {
    if (list_->currentRow() > 0) list_->setCurrentRow(list_->currentRow() - 1);
    ShowItem();
  });
  connect(next_, &QPushButton::clicked, this, [this] {
    if (list_->currentRow() + 1 < list_->count()) list_->setCurrentRow(list_->currentRow() + 1);
    ShowItem();
  });
}

// Signals are blocked so that clearing the text does not start the refresh timer, and stop() drops
// a refresh already waiting. The list keeps its old rows until the next FillList.
void TFrmIdentify::ClearFilter() {
  filter_->blockSignals(true);
  filter_->clear();
  filter_->blockSignals(false);
  refresh_timer_.stop();
}

// Stops the timer first, because this rebuild already covers the refresh it was waiting to do.
void TFrmIdentify::FillList() {
  refresh_timer_.stop();
  const int kind = std::max(0, kind_->currentIndex());
  list_->setUpdatesEnabled(false);
  list_->clear();
  // The filter text is turned into bytes to match the core's single-byte items. Index 0 of the
  // filter type is "Starts With"; the other entry, "Contains", passes false.
  std::vector<std::string> items = FilterIdentifiers(IdentifierItems(kind), kind, Latin1Bytes(filter_->text()),
                                                     filter_type_->currentIndex() == 0);
  std::sort(items.begin(), items.end());
  for (const std::string& item : items) list_->addItem(Latin1(item));
  list_->setUpdatesEnabled(true);
  // An empty list has no row to select, so currentRow stays at -1 and ShowItem takes its early
  // return.
  if (list_->count() > 0) list_->setCurrentRow(0);
  ShowItem();
}

void TFrmIdentify::ShowItem() {
  const int row = list_->currentRow();
  if (row < 0) {
    prev_->setEnabled(false);
    next_->setEnabled(true);
    return;
  }
  selected_label_->setText("Usage");
  const int kind = std::max(0, kind_->currentIndex());
  const std::string name = ItemIdentifier(kind, Latin1Bytes(list_->item(row)->text()));
  std::string usage, description;
  platform::ReadHostFile(IdentFilePath(kind, name, "usage"), usage);
  platform::ReadHostFile(IdentFilePath(kind, name, "description"), description);
  // A blank usage text is replaced by a template built with a fresh random number. Its carriage
  // returns become line feeds before the text goes to the edit.
  if (foundation::Trim(usage).empty()) {
    const int32_t sample = static_cast<int32_t>(QRandomGenerator::global()->bounded(kLargestSample + 1));
    usage = UsageTemplate(kind, name, sample);
    for (char& c : usage)
      if (c == '\r') c = '\n';
  }
  usage_->setPlainText(Latin1(usage));
  description_->setPlainText(Latin1(description));
  // With five rows, row 0 enables Next alone (1 < 5) and row 4 enables Prev alone (5 < 5 fails).
  prev_->setEnabled(row > 0);
  next_->setEnabled(row + 1 < list_->count());
}

// A known identifier selects its kind and row. Without one, the first showing lists the functions,
// and later showings keep the list as it was left.
void TFrmIdentify::showEvent(QShowEvent* event) {
  const int kind = identifier_to_show.empty() ? -1 : FindIdentifierKind(identifier_to_show);
  if (kind >= 0) {
    kind_->setCurrentIndex(kind);
    kind_chosen_ = true;
    FillList();
    // The loop runs to the end, so if several rows match without regard to case, the last one is
    // selected.
    for (int row = 0; row < list_->count(); ++row)
      if (foundation::SameText(Latin1Bytes(list_->item(row)->text()), identifier_to_show)) list_->setCurrentRow(row);
    ShowItem();
  } else if (!kind_chosen_) {
    kind_->setCurrentIndex(kIdentFunctions);
    kind_chosen_ = true;
    FillList();
  }
  QDialog::showEvent(event);
}

}  // namespace script_editor
