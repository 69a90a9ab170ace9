/*
 * Shows the script's threads, code, variables and stacks in a window, and lets the user step, set
 * marks and change values. ReloadCode fetches the listing and calls Refresh, which chooses a
 * thread and fills the lists; this happens whenever the window becomes active. The script's state
 * lives outside the window, which keeps only the listing, the variable lines and the index of the
 * chosen thread. Row numbers on screen are indices into those two vectors. A double click on a
 * variable opens TFEditValue, which works on a copy until it is accepted.
 */
#include "script_editor/latin1_text.h"
#include "script_editor/debug_window.h"
#include "script_editor/ed_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "DUZA/script_code.h"
#include "DUZA/script_threads.h"
#include "foundation/pascal.h"
#include "script_editor/core/script_editor_state.h"
#include "script_editor/core/script_files.h"

namespace script_editor {

namespace {

// Width in pixels of the strip at the left of the code list where a click toggles a breakpoint.
constexpr int kGutterWidth = 16;
// A dialog for a list element opens this far right of and below the dialog it came from, so both
// can be seen.
constexpr int kElementOffset = 32;
const QColor kNavy(0, 0, 128);
const QColor kAqua(0, 255, 255);
const QColor kSilver(192, 192, 192);
const QColor kMaroon(128, 0, 0);


// A null title leaves the label out. The widgets belong to the parent, which deletes them.
QListWidget* TitledList(QWidget* parent, QVBoxLayout* layout, const char* title) {
  if (title) layout->addWidget(new QLabel(title, parent));
  QListWidget* list = new QListWidget(parent);
  layout->addWidget(list);
  return list;
}

// Fills a list with lines and an empty last line, scrolled to its end, nothing selected.
void FillLines(QListWidget* list, const std::vector<std::string>& lines) {
  // When the number of lines is unchanged, only the texts are replaced and the items stay: three
  // lines fit a list of four rows, whose last row is empty already.
  if (list->count() == static_cast<int>(lines.size()) + 1) {
    for (size_t i = 0; i < lines.size(); ++i) list->item(static_cast<int>(i))->setText(Latin1(lines[i]));
  } else {
    list->clear();
    for (const std::string& line : lines) list->addItem(Latin1(line));
    list->addItem("");
  }
  list->scrollToBottom();
  list->clearSelection();
}

}  // namespace

// ---------------------------------------------------------------------------
// TFEditValue

TFEditValue::TFEditValue(QWidget* owner) : QDialog(owner) {
  setWindowTitle("Edit Value");
  setObjectName("FEditValue");
  QVBoxLayout* layout = new QVBoxLayout(this);
  QGroupBox* types = new QGroupBox(this);
  QHBoxLayout* type_row = new QHBoxLayout(types);
  type_group_ = new QButtonGroup(this);
  int id = 0;
  // The ids 0 to 4 given here must match the kEdit constants and the order of the pages below,
  // because ShowValue uses one number for the button and the page.
  for (const char* caption : {"&Undefined", "&Integer", "&Real", "&String", "&List"}) {
    QRadioButton* b = new QRadioButton(caption, types);
    type_group_->addButton(b, id++);
    type_row->addWidget(b);
  }
  layout->addWidget(types);
  editors_ = new QStackedWidget(this);
  // An undefined value has nothing to edit, but its empty page is needed to keep the page numbers
  // equal to the type numbers.
  editors_->addWidget(new QWidget(editors_));
  integer_ = new QSpinBox(editors_);
  // A spin box allows only 0 to 99 unless it is given a range.
  integer_->setRange(INT32_MIN, INT32_MAX);
  editors_->addWidget(integer_);
  real_ = new QLineEdit(editors_);
  editors_->addWidget(real_);
  string_ = new QPlainTextEdit(editors_);
  editors_->addWidget(string_);
  list_ = new QListWidget(editors_);
  // Lets eventFilter see Insert, End and Delete before the list handles them itself.
  list_->installEventFilter(this);
  editors_->addWidget(list_);
  layout->addWidget(editors_);
  QHBoxLayout* buttons = new QHBoxLayout();
  ok_ = new QPushButton("Ok", this);
  QPushButton* cancel = new QPushButton("Cancel", this);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // The dialog stays open when the text does not fit its type.
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (TakeEditedText()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(type_group_, &QButtonGroup::idClicked, this, [this](int type) {
    if (showing_) return;
    // Text that does not parse shows its error and leaves value_ as it was, so the conversion then
    // starts from the last valid value.
    TakeEditedText();
    value_ = ConvertEditedValue(value_, type);
    ShowValue();
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
    EditElement(list_->currentRow() < 0 ? 0 : list_->currentRow());
  });
}

void TFEditValue::ShowValue() {
  // While this is set, the handler of the type buttons does nothing, so showing a value cannot
  // convert it.
  showing_ = true;
  const int type = EditedTypeOf(value_);
  type_group_->button(type)->setChecked(true);
  editors_->setCurrentIndex(type);
  switch (type) {
    case kEditInteger: integer_->setValue(duza::var_to_int(value_)); break;
    case kEditReal: real_->setText(Latin1(duza::var_to_text(value_))); break;
    case kEditString: string_->setPlainText(Latin1(duza::var_to_text(value_))); break;
    case kEditList:
      list_->clear();
      for (const duza::TDuzaVar& item : value_.Items()) list_->addItem(Latin1(duza::var_to_text(item)));
      break;
    default: break;
  }
  showing_ = false;
}

// Reads the editor that belongs to the type of value_, not to the checked button: when the user
// switches the type, the button has already changed but the text still belongs to the old type.
// Returns false after showing the error.
bool TFEditValue::TakeEditedText() {
  std::string text;
  switch (EditedTypeOf(value_)) {
    case kEditInteger: text = foundation::IntToStr(integer_->value()); break;
    case kEditReal: text = Latin1Bytes(real_->text()); break;
    // Line breaks are taken out, so text typed in two lines as "ab" and "cd" becomes "abcd".
    case kEditString: text = Latin1Bytes(string_->toPlainText().remove('\n')); break;
    default: return true;  // undefined, and lists, which change element by element
  }
  // Parsed into a variable of its own, so that a failure leaves value_ unchanged.
  duza::TDuzaVar parsed;
  std::string error;
  if (!ParseEditedText(EditedTypeOf(value_), text, parsed, error)) {
    QMessageBox::critical(this, "Error", Latin1(error));
    return false;
  }
  value_ = parsed;
  return true;
}

// Opens a further dialog of the same class for one element, so lists within lists can be edited to
// any depth. Nothing changes unless that dialog is accepted.
void TFEditValue::EditElement(int row) {
  if (EditedTypeOf(value_) != kEditList || row < 0 || row >= static_cast<int>(value_.Items().size())) return;
  TFEditValue element(this);
  element.move(pos() + QPoint(kElementOffset, kElementOffset));
  if (element.EditValue(value_.Items()[static_cast<size_t>(row)], false) != QDialog::Accepted) return;
  duza::TDuzaItems& items = value_.MutableItems();
  duza::copy_var(items[static_cast<size_t>(row)], element.Value());
  ShowValue();
  // ShowValue has rebuilt the list and lost the current row, so it is set again.
  list_->setCurrentRow(row);
}

// Insert adds an element before the current row, End adds one behind the last, and Delete removes
// the current one. Other keys, and keys for values that are not lists, go on to the dialog.
bool TFEditValue::eventFilter(QObject* watched, QEvent* event) {
  if (watched != list_ || event->type() != QEvent::KeyPress || EditedTypeOf(value_) != kEditList)
    return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const int row = list_->currentRow();
  duza::TDuzaItems& items = value_.MutableItems();
  if (key == Qt::Key_Insert || key == Qt::Key_End) {
    // With three elements, Insert on row 1 gives 1 and End gives 3. Insert without a current row
    // also adds at the end.
    const int at = key == Qt::Key_Insert && row >= 0 ? row : static_cast<int>(items.size());
    items.insert(items.begin() + at, duza::TDuzaVar::Int(0));
    // The items were changed directly, so this has to follow each insertion or removal before the
    // list is used again.
    duza::DuzaRecountList(value_.list);
    ShowValue();
    list_->setCurrentRow(at);
    // The new element is opened for editing at once. Cancelling that dialog keeps the element with
    // its value 0.
    EditElement(at);
    return true;
  }
  if (key == Qt::Key_Delete && row >= 0 && row < static_cast<int>(items.size())) {
    items.erase(items.begin() + row);
    duza::DuzaRecountList(value_.list);
    ShowValue();
    // The row stays where it was, unless the last element went: removing row 2 of three selects
    // row 1. An emptied list gives -1, which means no current row.
    list_->setCurrentRow(std::min(row, static_cast<int>(items.size()) - 1));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Runs the dialog on a copy and returns its result code. The caller takes the new value from
// Value() after an accepted run and stores it itself.
int TFEditValue::EditValue(const duza::TDuzaVar& value, bool read_only) {
  value_ = value;
  if (value_.tag == duza::kVarList) value_.MutableItems();  // a list of its own, not shared with the script
  ShowValue();
  // A read-only value can still be looked at, but not accepted.
  ok_->setEnabled(!read_only);
  return exec();
}

// ---------------------------------------------------------------------------
// TFDebug

TFDebug::TFDebug(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName("FDebug");
  setWindowTitle("Debug");
  resize(900, 520);
  QVBoxLayout* layout = new QVBoxLayout(this);
  QHBoxLayout* top = new QHBoxLayout();
  QGroupBox* pages = new QGroupBox(this);
  QHBoxLayout* page_row = new QHBoxLayout(pages);
  display_ = new QButtonGroup(this);
  int id = 0;
  // The ids must follow the order of TVariablePage, because FillVars and EditRow cast them to it.
  for (const char* caption : {"&Vars", "&Duza Vars", "Tri&ggers", "T&ags", "Arti&facts"}) {
    QRadioButton* b = new QRadioButton(caption, pages);
    display_->addButton(b, id++);
    page_row->addWidget(b);
  }
  display_->button(0)->setChecked(true);
  top->addWidget(pages);
  run_ = new QPushButton("&Run", this);
  trace_ = new QPushButton("&Trace", this);
  trace_source_ = new QCheckBox("Trace &Source", this);
  show_code_ = new QCheckBox("&Code", this);
  show_threads_ = new QCheckBox("&Threads", this);
  // The boxes are checked before their signals are connected further down, so no Refresh runs
  // while the lists do not exist yet.
  for (QCheckBox* box : {trace_source_, show_code_, show_threads_}) box->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{run_, trace_, trace_source_, show_code_, show_threads_}) top->addWidget(w);
  layout->addLayout(top);

  QSplitter* split = new QSplitter(Qt::Horizontal, this);
  // Hiding the splitter hides the variables, the code and the threads together, which ReloadCode
  // does when there is no listing.
  lists_panel_ = split;
  vars_ = new QListWidget(split);
  vars_->setObjectName("LBVars");
  QPalette vars_palette = vars_->palette();
  vars_palette.setColor(QPalette::Base, kMaroon);
  vars_palette.setColor(QPalette::Text, Qt::yellow);
  vars_->setPalette(vars_palette);
  vars_->setFont(QFont("Monospace"));
  code_panel_ = new QWidget(split);
  QVBoxLayout* code_layout = new QVBoxLayout(code_panel_);
  code_ = new QListWidget(code_panel_);
  code_->setObjectName("LBCode");
  QPalette code_palette = code_->palette();
  code_palette.setColor(QPalette::Base, kNavy);
  code_->setPalette(code_palette);
  code_->setFont(QFont("Monospace"));
  code_->setSelectionMode(QAbstractItemView::NoSelection);
  // Mouse events of a list go to its viewport, so a filter on the list itself would not see the
  // clicks.
  code_->viewport()->installEventFilter(this);
  code_layout->addWidget(code_);
  thread_panel_ = new QWidget(split);
  QVBoxLayout* thread_layout = new QVBoxLayout(thread_panel_);
  threads_ = new QTabBar(thread_panel_);
  thread_layout->addWidget(threads_);
  state_ = TitledList(thread_panel_, thread_layout, nullptr);
  state_->setObjectName("LBState");
  call_stack_ = TitledList(thread_panel_, thread_layout, "Call Stack");
  param_stack_ = TitledList(thread_panel_, thread_layout, "Param Stack");
  eval_stack_ = TitledList(thread_panel_, thread_layout, "Eval Stack");
  layout->addWidget(split, 1);
  value_editor_ = new TFEditValue(this);

  connect(run_, &QPushButton::clicked, this, [this] { Run(); });
  connect(trace_, &QPushButton::clicked, this, [this] { Trace(); });
  connect(trace_source_, &QCheckBox::toggled, this, [](bool on) { ScriptEditorState.traceSource = on; });
  connect(show_code_, &QCheckBox::toggled, this, [this](bool) { Refresh(); });
  connect(show_threads_, &QCheckBox::toggled, this, [this](bool) { Refresh(); });
  connect(display_, &QButtonGroup::idClicked, this, [this](int) { FillVars(); });
  connect(threads_, &QTabBar::currentChanged, this, [this](int index) {
    // The tab bar reports -1 when its last tab is removed, which is not a choice of the user.
    if (index < 0 || index == selected_thread_) return;
    selected_thread_ = index;
    // The variable page does not depend on the chosen thread, so only the code and the thread's
    // state are filled again.
    FillCode();
    ShowThreadState();
  });
  connect(vars_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { EditRow(vars_->row(item)); });
  LoadEdFormPlace(*this);
}

TFDebug::~TFDebug() { StoreEdFormPlace(*this); }

// Fetches the threads anew on each call and keeps only an index between calls, so no pointer to a
// thread that has ended is held. Null when the index lies outside the list.
duza::TDuzaThread* TFDebug::Selected() const {
  const std::vector<duza::TDuzaThread*> threads = ScriptThreads();
  return selected_thread_ >= 0 && selected_thread_ < static_cast<int>(threads.size())
             ? threads[static_cast<size_t>(selected_thread_)]
             : nullptr;
}

void TFDebug::ReloadCode() {
  listing_ = duza::DuzaCode.length() > 0 ? duza::DuzaListingLines() : std::vector<std::string>{};
  // Makes Refresh choose the thread again, so a thread stopped in the meantime comes to the front.
  selected_thread_ = -1;
  lists_panel_->setVisible(!listing_.empty());
  trace_->setEnabled(!listing_.empty());
  Refresh();
}

void TFDebug::Refresh() {
  const std::vector<duza::TDuzaThread*> threads = ScriptThreads();
  // A choice that is still within the list is kept. Otherwise the first thread is taken, or the
  // stopped one if there is one.
  if (selected_thread_ < 0 || selected_thread_ >= static_cast<int>(threads.size())) {
    selected_thread_ = threads.empty() ? -1 : 0;
    for (size_t i = 0; i < threads.size(); ++i)
      if (threads[i] == StoppedThread()) selected_thread_ = static_cast<int>(i);
  }
  // Removing and adding tabs changes the current tab, and the signal for it would overwrite
  // selected_thread_ in the middle of the update.
  threads_->blockSignals(true);
  // The tabs carry only running numbers, so they still fit as long as the count is the same.
  if (threads_->count() != static_cast<int>(threads.size())) {
    while (threads_->count() > 0) threads_->removeTab(0);
    for (size_t i = 0; i < threads.size(); ++i) threads_->addTab("Thread" + QString::number(i + 1));
  }
  if (selected_thread_ >= 0) threads_->setCurrentIndex(selected_thread_);
  threads_->blockSignals(false);
  const duza::TDuzaThread* stopped = StoppedThread();
  // A thread that has ended can still be reported as the stopped one, so its active flag is
  // checked as well.
  trace_->setEnabled(stopped != nullptr && stopped->active);
  show_threads_->setEnabled(!threads.empty());
  // The panel is hidden without threads, but the box keeps its check, so the panel comes back when
  // there are threads again.
  thread_panel_->setVisible(show_threads_->isChecked() && show_threads_->isEnabled());
  code_panel_->setVisible(show_code_->isChecked());
  FillCode();
  FillVars();
  ShowThreadState();
}

// Writes and colours every row of the listing for the chosen thread. Rows are created only when
// their number changes.
void TFDebug::FillCode() {
  const duza::TDuzaThread* t = Selected();
  const int32_t pc = t && t->active ? t->pc : -1;
  code_->setUpdatesEnabled(false);
  if (code_->count() != static_cast<int>(listing_.size())) {
    code_->clear();
    for (size_t i = 0; i < listing_.size(); ++i) code_->addItem("");
  }
  int current = -1;
  for (size_t i = 0; i < listing_.size(); ++i) {
    const std::string& line = listing_[i];
    QListWidgetItem* item = code_->item(static_cast<int>(i));
    const int32_t position = ListingLinePosition(line);
    const bool mark = position >= 0 && CodeBreakpointMark(position) == 1;
    // Both numbers can be -1, for a line without code and for a missing thread, so the first test
    // keeps such lines from counting as current.
    const bool is_current = position >= 0 && position == pc;
    if (is_current) current = static_cast<int>(i);
    // Two characters always stand before the text, a circle and a blank or two blanks, so the code
    // stays aligned.
    item->setText((mark ? QString(QChar(0x25CF)) + " " : QString("  ")) + Latin1(line));
    if (position < 0) {
      item->setForeground(kSilver);
      item->setBackground(kNavy);
    } else if (is_current) {
      // The colour of the current line goes before that of a breakpoint. The circle still shows
      // the mark there.
      item->setForeground(Qt::black);
      item->setBackground(kAqua);
    } else if (mark) {
      item->setForeground(Qt::white);
      item->setBackground(Qt::red);
    } else {
      item->setForeground(Qt::white);
      item->setBackground(kNavy);
    }
  }
  code_->setUpdatesEnabled(true);
  // Without a current line the list stays where the user scrolled it.
  if (current >= 0) code_->scrollToItem(code_->item(current), QAbstractItemView::PositionAtCenter);
}

void TFDebug::FillVars() {
  // checkedId gives -1 when no button is checked, and max turns that into the first page. The
  // lines are kept in the order of the rows, which LineAt relies on.
  lines_ = VariablePageLines(static_cast<TVariablePage>(std::max(0, display_->checkedId())), line_text);
  vars_->setUpdatesEnabled(false);
  vars_->clear();
  for (const TVariableLine& line : lines_) vars_->addItem(Latin1(line.text));
  vars_->setUpdatesEnabled(true);
}

void TFDebug::ShowThreadState() {
  const duza::TDuzaThread* t = Selected();
  if (!t) {
    // Without a thread the old stacks must not stay on screen.
    for (QListWidget* list : {state_, call_stack_, param_stack_, eval_stack_}) list->clear();
    return;
  }
  FillLines(state_, ThreadStateLines(*t));
  FillLines(call_stack_, CallStackLines(*t));
  FillLines(param_stack_, ParamStackLines(*t));
  FillLines(eval_stack_, EvalStackLines(*t));
}

// The pointer leads into lines_, whose contents FillVars replaces. A row outside the lines gives
// null.
const TVariableLine* TFDebug::LineAt(int row) const {
  return row >= 0 && row < static_cast<int>(lines_.size()) ? &lines_[static_cast<size_t>(row)] : nullptr;
}

// What a double click does depends on the page: variables open the value dialog, triggers switch
// over directly, and tags and artifacts only show a message.
void TFDebug::EditRow(int row) {
  const TVariableLine* line = LineAt(row);
  if (!line) return;
  switch (static_cast<TVariablePage>(display_->checkedId())) {
    case TVariablePage::kVars:
    case TVariablePage::kDuzaVars: {
      duza::TDuzaVar value;
      // A line that stands for no value has nothing to edit.
      if (!VariableValue(*line, value)) return;
      if (value_editor_->EditValue(value, !VariableWritable(*line)) == QDialog::Accepted) {
        std::string error;
        if (!SetVariableValue(*line, value_editor_->Value(), error)) QMessageBox::critical(this, "Error", Latin1(error));
      }
      // Filled again after a cancelled or refused change too, so the list shows what the script
      // holds now.
      FillVars();
      return;
    }
    case TVariablePage::kTriggers:
      if (ToggleTrigger(*line)) FillVars();
      return;
    case TVariablePage::kTags: QMessageBox::information(this, "Information", "Tag edit not available."); return;
    case TVariablePage::kArtifacts:
      QMessageBox::information(this, "Information", "Artifact edit not available.");
      return;
  }
}

void TFDebug::ApplyBreakpoints() {
  // The namespace has to be written out, because inside the class the plain name means this method
  // and not the free function. Without a callback each file counts as having no breakpoints.
  script_editor::ApplyBreakpoints([this](const std::string& file) {
    return breakpoint_lines ? breakpoint_lines(file) : std::vector<int32_t>{};
  });
  FillCode();
}

void TFDebug::Trace() {
  // F7 and F8 call this without the button, so its enabled state is checked here for them.
  if (!trace_->isEnabled()) return;
  TraceStoppedThread(ScriptEditorState.traceSource);
  // The window is brought up to date before the callback runs, which may be unset.
  Refresh();
  if (show_stop) show_stop();
}

// The window does not run the script itself but leaves that to the callback. Without one, the
// button and F9 do nothing.
void TFDebug::Run() {
  if (enter_game_mode) enter_game_mode();
}

void TFDebug::keyPressEvent(QKeyEvent* event) {
  // The keys work only without Shift, Ctrl and Alt. Other combinations go on to the base class.
  if ((event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
    switch (event->key()) {
      case Qt::Key_F7:
      case Qt::Key_F8: Trace(); return;
      case Qt::Key_F9: Run(); return;
      default: break;
    }
  }
  QWidget::keyPressEvent(event);
}

void TFDebug::changeEvent(QEvent* event) {
  // The script may have moved on or been compiled again while another window was in front, so
  // everything is read again.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) ReloadCode();
  QWidget::changeEvent(event);
}

bool TFDebug::eventFilter(QObject* watched, QEvent* event) {
  if (watched == code_->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QListWidgetItem* item = code_->itemAt(mouse->position().toPoint());
    if (item && mouse->position().x() <= kGutterWidth) {
      // The row can index the listing directly, because FillCode keeps one row for each of its
      // lines.
      const int32_t position = ListingLinePosition(listing_[static_cast<size_t>(code_->row(item))]);
      // A line without a code position cannot hold a breakpoint, so the click does nothing.
      if (position >= 0) {
        ToggleCodeBreakpoint(position);
        FillCode();
      }
    }
    return true;  // clicks never leave a line selected
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace script_editor
