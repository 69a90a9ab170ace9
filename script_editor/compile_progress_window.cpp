/*
 * Turns each step the compiler reports into a change of a TCompileProgress record, then redraws
 * the labels and the bar from it, so the widgets hold no progress of their own. The exchange runs
 * inside the compiler's call: Follow updates the record, draws, lets waiting events run at some
 * steps and returns. A press on Cancel is handled during such an event run; it raises a flag and
 * hides the window, and the same call then gives the flag back.
 */
#include "script_editor/compile_progress_window.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace script_editor {

TFProgress::TFProgress(QWidget* owner) : QDialog(owner, Qt::Tool) {
  setObjectName("FProgress");
  setWindowTitle("DUZA Compile Progress");
  pages_ = new QStackedWidget(this);

  QWidget* compile = new QWidget(pages_);  // `TSCompile`
  modules_ = new QListWidget(compile);
  modules_->setObjectName("LBModules");
  // The five-character fields line up only in a fixed-pitch font.
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  module_lines_ = new QLabel(compile);
  module_lines_->setObjectName("LabModLines");
  module_lines_->setFont(fixed);
  total_lines_ = new QLabel(compile);
  total_lines_->setObjectName("LabTotLines");
  total_lines_->setFont(fixed);
  bar_ = new QProgressBar(compile);
  bar_->setObjectName("PBComp");
  bar_->setTextVisible(false);
  QVBoxLayout* compile_layout = new QVBoxLayout(compile);
  compile_layout->addWidget(modules_);
  compile_layout->addWidget(new QLabel("Module lines:", compile));
  compile_layout->addWidget(module_lines_);
  compile_layout->addWidget(new QLabel("Total lines:", compile));
  compile_layout->addWidget(total_lines_);
  compile_layout->addWidget(bar_);
  pages_->addWidget(compile);

  QWidget* linker = new QWidget(pages_);  // `TSLinker`
  QVBoxLayout* linker_layout = new QVBoxLayout(linker);
  linker_layout->addWidget(new QLabel("Linking...", linker), 0, Qt::AlignCenter);
  // The order of addition fixes the page numbers, 0 for compiling and 1 for linking, which Follow
  // and OnLinkerPage use directly.
  pages_->addWidget(linker);

  cancel_ = new QPushButton("&Cancel", this);
  cancel_->setObjectName("ButCancel");
  connect(cancel_, &QPushButton::clicked, this, [this] {
    // Nothing is stopped here; the flag makes Follow return false from this step on, until the
    // next kBegin replaces the whole record.
    state_.cancelled = true;
    hide();
  });
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(cancel_, 0, Qt::AlignHCenter);
  resize(300, 320);
}

bool TFProgress::OnLinkerPage() const { return pages_->currentIndex() == 1; }

bool TFProgress::Follow(duza::TDuzaCompileStep step, const std::string& name, int32_t value) {
  using duza::TDuzaCompileStep;
  switch (step) {
    case TDuzaCompileStep::kBegin:
      state_.Begin();
      modules_->clear();
      pages_->setCurrentIndex(0);
      ShowState();
      show();
      break;
    case TDuzaCompileStep::kAddModule:
      state_.AddModule(name, value);
      modules_->addItem(QString::fromStdString(name));
      ShowState();
      // repaint draws at once without running the event queue, so a Cancel press waits for a step
      // that calls ProcessPending.
      repaint();
      break;
    case TDuzaCompileStep::kStartModule:
      state_.StartModule(name);
      // A name missing from the list gives -1, and the row selected before then stays.
      if (state_.current >= 0) modules_->setCurrentRow(state_.current);
      ShowState();
      break;
    case TDuzaCompileStep::kProgress:
      state_.Progress(value);
      ShowState();
      ProcessPending();
      break;
    case TDuzaCompileStep::kEndModule:
      state_.EndModule();
      ShowState();
      ProcessPending();
      break;
    case TDuzaCompileStep::kLinking:
      state_.Linking();
      pages_->setCurrentIndex(1);
      ProcessPending();
      break;
    case TDuzaCompileStep::kDone:
      hide();
      break;
  }
  return !state_.cancelled;
}

void TFProgress::ShowState() {
  module_lines_->setText(QString::fromStdString(state_.ModuleLabel()));
  total_lines_->setText(QString::fromStdString(state_.TotalLabel()));
  // QProgressBar shows a busy animation for a range of 0 to 0, so the maximum is at least 1 even
  // when no lines are counted yet.
  bar_->setRange(0, std::max<int32_t>(1, state_.total));
  bar_->setValue(state_.BarPosition());
}

void TFProgress::ProcessPending() {
  // Once the window is hidden, by Cancel for example, no more events run from here.
  if (isVisible()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace script_editor
