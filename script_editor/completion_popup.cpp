/*
 * Shows the list at a point, waits for a choice and returns the text as a plain function result.
 * ShowCompletion fills the rows, selects the best match and runs an event loop; the key filter
 * sets result_ and hides the window, and the hide event clears waiting_, which ends the loop. Rows
 * and items_ share one order, so a row number is also an index into items_.
 */
#include "script_editor/latin1_text.h"
#include "script_editor/completion_popup.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

#include "platform/host_paths.h"
#include "script_editor/core/script_editor_state.h"

namespace script_editor {

namespace {
constexpr int kPopupWidth = 423;
constexpr int kPopupHeight = 136;
constexpr int kItemHeight = 13;

}  // namespace

// Qt closes a Qt::Popup window on a click outside it; this too passes through hideEvent, and the
// typed word is returned.
TInsightForm::TInsightForm(QWidget* owner) : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint) {
  setObjectName("InsightForm");
  resize(kPopupWidth, kPopupHeight);
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  list_ = new QListWidget(this);
  list_->setUniformItemSizes(true);
  // The list has the focus, so key presses go to it; the filter sees them before the list does.
  list_->installEventFilter(this);
  layout->addWidget(list_);
  items_ = LoadInsightFile(platform::ProgramFolder() + "Insight.dat");
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && row < static_cast<int>(items_.size())) list_->setToolTip(Latin1(items_[static_cast<size_t>(row)].line));
  });
}

std::string TInsightForm::ShowCompletion(QPoint at, const std::string& word) {
  try {
    result_ = word;
    list_->clear();
    for (const TInsightItem& item : items_) {
      std::string shown = item.keyword + " " + item.name + item.parameters;
      if (!item.comment.empty()) shown += "   " + item.comment;
      QListWidgetItem* row = new QListWidgetItem(Latin1(shown), list_);
      row->setSizeHint(QSize(0, kItemHeight + 4));
      row->setToolTip(Latin1(item.line));
    }
    const int32_t best = BestInsightEntry(items_, word);
    move(at);
    // Without entries the popup is not shown and the result is empty, so no loop starts waiting
    // for a hide.
    if (best < 0) return {};
    list_->setCurrentRow(best);
    ScriptEditorState.completionOpen = true;
    show();
    list_->setFocus();
    QEventLoop loop;
    waiting_ = true;
    while (waiting_ && isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
    ScriptEditorState.completionOpen = false;
    return result_;
  } catch (const std::exception&) {
    ScriptEditorState.completionOpen = false;
    QMessageBox::critical(parentWidget(), "Error", "Something is wrong. Try restart QM.");
    return {};
  }
}

void TInsightForm::hideEvent(QHideEvent* event) {
  waiting_ = false;
  QWidget::hideEvent(event);
}

bool TInsightForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != list_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const QKeyEvent* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      const int row = list_->currentRow();
      // With no valid row, Enter is swallowed and the popup stays open.
      if (row < 0 || row >= static_cast<int>(items_.size())) return true;
      result_ = items_[static_cast<size_t>(row)].name;
      hide();
      return true;
    }
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
      hide();
      return true;
    default: break;
  }
  const QString typed = key->text();
  if (typed.size() == 1 && (typed[0].isLetterOrNumber() || typed[0] == ' ')) {
    // A letter, digit or space joins the word: "Get" and a typed "T" return "GetT".
    result_ += typed.toLatin1().toStdString();
    hide();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace script_editor
