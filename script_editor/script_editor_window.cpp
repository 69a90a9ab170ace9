/*
 * Runs the script editor's main window: a tab strip of editors between an includes panel and a
 * page control with identifier help and notes. The vector of editors and the pages of the tab
 * widget hold the same editors in the same order, so one index serves both, and active_index_ is
 * that index or -1. Tabs are added and removed through AddTab and DeleteTab, and the active one
 * changes through SetActiveIndex, which blocks the tab widget's signals to avoid re-entry. Menu
 * commands, editor callbacks and the public calls all work on this shared state. Closing goes
 * through QuerySave before editors are destroyed.
 */
#include "script_editor/latin1_text.h"
#include "script_editor/script_editor_window.h"
#include "script_editor/ed_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "foundation/pascal.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"
#include "script_editor/code_editor.h"
#include "script_editor/completion_popup.h"
#include "script_editor/core/debugger_link.h"
#include "script_editor/core/identifier_reference.h"
#include "script_editor/core/script_editor_state.h"
#include "script_editor/duza_lexer.h"
#include "script_editor/find_dialogs.h"
#include "script_editor/split_client_bottom.h"
#include "script_editor/identify_window.h"
#include "script_editor/syntax_colours_window.h"

namespace script_editor {

namespace {

// Pause after the last edit of the notes before they are written to disk.
constexpr int kNoteSaveMs = 1000;
constexpr int kSplitterHeight = 3;    // the bar over the message list
constexpr int kInfoListHeight = 80;   // the message list's first height
// Minimum widths of the four status panels, in the order UpdateStatus fills them: caret, modified,
// insert mode, file name.
constexpr std::array<int, 4> kStatusWidths = {70, 70, 70, 50};


}  // namespace

TFHEdit::TFHEdit(QWidget* owner) : QMainWindow(owner, Qt::Window) {
  setObjectName("FHEdit");
  setWindowTitle("DUZA Editor");
  resize(760, 560);
  // Must run before BuildMenus, which takes the check marks of the two block options from the
  // values read here.
  ReadSettings();
  // The current scheme: the defaults, then the program folder's scheme file.
  ScriptEditorState.scheme = DefaultScheme();
  ReadSchemeFile(SchemeIniPath(), ScriptEditorState.scheme);
  BuildPanels();
  BuildMenus();
  for (size_t i = 0; i < status_.size(); ++i) {
    status_[i] = new QLabel(this);
    status_[i]->setMinimumWidth(kStatusWidths[i]);
    // The last panel gets the stretch, so the file name takes the width the other three leave
    // free.
    statusBar()->addWidget(status_[i], i == 3 ? 1 : 0);
  }
  status_[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  note_save_timer_.setSingleShot(true);
  note_save_timer_.setInterval(kNoteSaveMs);
  connect(&note_save_timer_, &QTimer::timeout, this, [this] { SaveNotes(); });
  setAcceptDrops(true);
  // Comes last so that the stored place is applied after the default size set above.
  LoadEdFormPlace(*this);
}

// The scheme goes back to the program folder's file when the editor ends, and
// the window's place to the editor's settings tree.
TFHEdit::~TFHEdit() {
  WriteSchemeFile(SchemeIniPath(), ScriptEditorState.scheme);
  StoreEdFormPlace(*this);
}

// Builds the three parts of the central splitter, in index order: the includes panel (0, hidden at
// first), the main panel (1) and the right pages (2). The signals are connected after the widgets
// have their first contents, and the closing FillIdentList call does the first fill.
void TFHEdit::BuildPanels() {
  QSplitter* split = new QSplitter(Qt::Horizontal, this);
  left_panel_ = new QWidget(split);
  QVBoxLayout* left = new QVBoxLayout(left_panel_);
  QTabWidget* left_pages = new QTabWidget(left_panel_);
  QWidget* includes_page = new QWidget(left_pages);
  QVBoxLayout* includes = new QVBoxLayout(includes_page);
  includes_list_ = new QListWidget(includes_page);
  includes->addWidget(includes_list_);
  QHBoxLayout* buttons = new QHBoxLayout();
  add_include_ = new QPushButton("Add", includes_page);
  remove_include_ = new QPushButton("Remove", includes_page);
  buttons->addWidget(add_include_);
  buttons->addWidget(remove_include_);
  includes->addLayout(buttons);
  left_pages->addTab(includes_page, "Includes");
  left->addWidget(left_pages);
  left_panel_->hide();

  // `MainPanel`: the tab strip over the message list, with the splitter
  // between them; the list carries no messages yet and stays hidden, and the
  // splitter is hidden with it.
  QWidget* main_panel = new QWidget(split);
  main_panel->setObjectName("MainPanel");
  QVBoxLayout* main_layout = new QVBoxLayout(main_panel);
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->setSpacing(0);
  tabs_ = new QTabWidget(main_panel);
  tabs_->setObjectName("TabControl");
  info_list_ = new QListWidget(main_panel);
  info_list_->setObjectName("InfoList");
  info_list_->setFixedHeight(kInfoListHeight);
  splitter_ = new TSplitClientBottom(main_panel);
  splitter_->setObjectName("Splitter");
  splitter_->SetOrientation(TOrientation::soHorizontal);
  splitter_->SetThickness(kSplitterHeight);
  splitter_->SetLeftTopControl(tabs_);
  splitter_->SetRightBottomControl(info_list_);
  main_layout->addWidget(tabs_, 1);
  main_layout->addWidget(splitter_);
  main_layout->addWidget(info_list_);
  // Installed once tabs_ and splitter_ exist, because eventFilter uses both whichever object it is
  // watching.
  info_list_->installEventFilter(this);
  info_list_->hide();
  splitter_->hide();
  tabs_->setDocumentMode(true);
  // Handles tab changes made through the tab widget itself. SetActiveIndex blocks signals while it
  // moves the tab, so its own change does not come back here.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index != active_index_) SetActiveIndex(index);
  });
  tabs_->tabBar()->installEventFilter(this);

  right_panel_ = new QTabWidget(split);
  right_panel_->setObjectName("RightPageControl");
  QWidget* identify = new QWidget(right_panel_);
  QVBoxLayout* id_layout = new QVBoxLayout(identify);
  ident_kind_ = new QComboBox(identify);
  ident_kind_->addItems({"Functions", "Events", "Varibles", "Constants"});
  ident_list_ = new QListWidget(identify);
  // The list keeps itself sorted, so FillIdentList can add items in whatever order the core
  // returns them.
  ident_list_->setSortingEnabled(true);
  description_ = new QTextEdit(identify);
  description_->setReadOnly(true);
  id_layout->addWidget(ident_kind_);
  id_layout->addWidget(ident_list_, 3);
  id_layout->addWidget(description_, 1);
  right_panel_->addTab(identify, "Identify (Lite)");
  notes_ = new QTextEdit(right_panel_);
  notes_->setObjectName("Notes");
  right_panel_->addTab(notes_, "Notes");
  right_panel_->setCurrentWidget(notes_);
  connect(ident_kind_, &QComboBox::currentIndexChanged, this, [this](int) { FillIdentList(); });
  connect(ident_list_, &QListWidget::currentRowChanged, this, [this](int) { ShowIdentDescription(); });
  // While LoadNotes fills the edit, the flag keeps the freshly read text from being scheduled for
  // saving. Further typing restarts the timer.
  connect(notes_, &QTextEdit::textChanged, this, [this] {
    if (!loading_notes_) note_save_timer_.start();
  });
  // Spare width is shared three to one between the main panel and the right pages.
  split->setStretchFactor(1, 3);
  split->setStretchFactor(2, 1);
  setCentralWidget(split);
  FillIdentList();
}

// Builds the menus around one helper that adds an action, gives it a shortcut if the key is not
// empty and connects its handler. The handlers look up the active editor when they run, so they
// follow tab changes made after the menus were built.
void TFHEdit::BuildMenus() {
  QMenuBar* bar = menuBar();
  const auto item = [this](QMenu* menu, const char* caption, QKeySequence key, auto action) {
    QAction* a = menu->addAction(caption);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, action);
    return a;
  };
  QMenu* file = bar->addMenu("File");
  item(file, "&New", {}, [this] { NewFile("", 0); });
  item(file, "&Open", QKeySequence(Qt::Key_F3), [this] {
    const QString chosen = QFileDialog::getOpenFileName(this, "Open", Latin1(default_dir_),
                                                        "Text file (*.txt);;Any file (*.*)", nullptr);
    if (!chosen.isEmpty()) LoadFile(chosen.toStdString());
  });
  // NewFile already gives an editor a file name, so saving a new tab normally writes straight to
  // that name without a dialog.
  item(file, "&Save", QKeySequence(Qt::Key_F2), [this] {
    if (TMyEdit* e = ActiveEditor()) SaveFile(active_index_, e->GetFileName());
  });
  // The empty name makes SaveFile take its dialog branch.
  item(file, "Save &As...", {}, [this] { SaveFile(active_index_, ""); });
  item(file, "Sa&ve All", QKeySequence(Qt::SHIFT | Qt::Key_F2), [this] { SaveAllModules(); });
  // If the user cancels, CloseTab keeps the tab and editors_ is not empty. A "New" tab is added
  // when the last one has gone and auto_create_new_file is set.
  item(file, "&Close", QKeySequence(Qt::ALT | Qt::Key_F3), [this] {
    CloseTab(active_index_);
    if (editors_.empty() && auto_create_new_file) NewFile("New", 0);
  });
  item(file, "C&lose All", {}, [this] { QueryCloseAll(); });
  item(file, "Exit", QKeySequence(Qt::ALT | Qt::Key_X), [this] { close(); });

  QMenu* edit = bar->addMenu("&Edit");
  // Wraps an editor action so that it does nothing when no tab is open.
  const auto on_editor = [this](auto f) {
    return [this, f] {
      if (TMyEdit* e = ActiveEditor()) f(e);
    };
  };
  // In these captions the part after the tab character is display text. No shortcut is set on the
  // actions, so the menu does not take those keys.
  item(edit, "&Undo\tCtrl+Z", {}, on_editor([](TMyEdit* e) { e->undo(); }));
  item(edit, "Cu&t\tShift+Del", {}, on_editor([](TMyEdit* e) { e->cut(); }));
  item(edit, "&Copy\tCtrl+Ins", {}, on_editor([](TMyEdit* e) { e->copy(); }));
  item(edit, "&Paste\tShift+Ins", {}, on_editor([](TMyEdit* e) { e->paste(); }));
  item(edit, "&Delete\tCtrl+Del", {}, on_editor([](TMyEdit* e) { e->removeSelectedText(); }));
  item(edit, "Se&lect all\tCtrl+A", {}, on_editor([](TMyEdit* e) { e->selectAll(); }));

  QMenu* search = bar->addMenu("&Search");
  item(search, "&Find", {}, [this] { FindCommand(); });
  item(search, "&Replace", {}, [this] { ReplaceCommand(); });
  item(search, "Find &Next", {}, [this] { FindNextCommand(); });

  QMenu* options = bar->addMenu("&Options");
  // The handler reads persistent_action_, which is assigned before the action can be triggered.
  // The new value reaches the active editor now and the other editors when SetActiveIndex makes
  // them active.
  persistent_action_ = item(options, "&Persistent Blocks", {}, [this] {
    persistent_blocks_ = persistent_action_->isChecked();
    WriteSettings();
    if (TMyEdit* e = ActiveEditor()) e->persistent_blocks = persistent_blocks_;
  });
  persistent_action_->setCheckable(true);
  persistent_action_->setChecked(persistent_blocks_);
  overwrite_action_ = item(options, "&Overwrite Blocks", {}, [this] {
    overwrite_blocks_ = overwrite_action_->isChecked();
    WriteSettings();
    if (TMyEdit* e = ActiveEditor()) e->overwrite_blocks = overwrite_blocks_;
  });
  overwrite_action_->setCheckable(true);
  overwrite_action_->setChecked(overwrite_blocks_);
  // The panel is toggled by its own visibility, and the check mark is toggled by Qt. The two agree
  // because the panel starts hidden and the action unchecked.
  QAction* includes = item(options, "Show Includes", {}, [this] { left_panel_->setVisible(!left_panel_->isVisible()); });
  includes->setCheckable(true);
  QAction* right = item(options, "Show Right Panel", {}, [this] { right_panel_->setVisible(!right_panel_->isVisible()); });
  right->setCheckable(true);
  right->setChecked(true);

  // The hidden "Shortcuts" menu: its keys only.
  for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::Key_F6)})
    connect(new QShortcut(key, this), &QShortcut::activated, this, [this] { NextPage(1); });
  for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::SHIFT | Qt::Key_F6)})
    connect(new QShortcut(key, this), &QShortcut::activated, this, [this] { NextPage(-1); });

  QMenu* tools = bar->addMenu("Tools");
  // The dialog is created on first use and kept, so its kind and list survive between calls. The
  // filter is cleared before the identifier is set, or an old filter could hide the row that
  // showEvent looks for.
  item(tools, "Identify", {}, [this] {
    TMyEdit* e = ActiveEditor();
    if (!e) return;
    if (!identify_) identify_ = new TFrmIdentify(this);
    identify_->ClearFilter();
    identify_->identifier_to_show = foundation::Trim(e->GetBlockText());
    identify_->exec();
  });
  item(tools, "Select Font", {}, [this] {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, EditorFont(), this);
    if (!ok) return;
    ScriptEditorState.fontName = chosen.family().toStdString();
    // pointSize() is -1 for a font whose size is given in pixels; the previous size is kept then.
    ScriptEditorState.fontSize = chosen.pointSize() > 0 ? chosen.pointSize() : ScriptEditorState.fontSize;
    for (TMyEdit* e : editors_) e->SetEditorFont(EditorFont());
    WriteSettings();
  });
  item(tools, "Syntax Colours", {}, [this] {
    TFrmSyntaxColours colours(this);
    // The size is settled before the move, because centring needs the final width. With x() 100, a
    // window width of 760 and a dialog width of 300, the left edge is 100 + 380 - 150 = 330.
    colours.adjustSize();
    colours.move(x() + width() / 2 - colours.width() / 2, y() + height() / 2 - colours.height() / 2);
    colours.exec();
    if (!colours.confirmed) return;
    // Open editors are recoloured once the dialog has been confirmed; otherwise they keep the
    // colours they have.
    for (TMyEdit* e : editors_) e->SetColours(ScriptEditorState.scheme);
  });
}

// The key spellings are shared with WriteSettings, so changing one in a single place would lose
// the stored value. The font entries use the current state as their default.
void TFHEdit::ReadSettings() {
  persistent_blocks_ = settings_.ReadBool("PersistenBlocks", false);
  overwrite_blocks_ = settings_.ReadBool("OverwriteBlocks", true);
  ScriptEditorState.fontName = settings_.ReadString("FontName", ScriptEditorState.fontName);
  ScriptEditorState.fontSize = settings_.ReadInteger("FontSize", ScriptEditorState.fontSize);
}

void TFHEdit::WriteSettings() {
  settings_.WriteBool("PersistenBlocks", persistent_blocks_);
  settings_.WriteBool("OverwriteBlocks", overwrite_blocks_);
  settings_.WriteString("FontName", ScriptEditorState.fontName);
  settings_.WriteInteger("FontSize", ScriptEditorState.fontSize);
}

// Updates are off while the list is refilled, so it repaints once. The direct call at the end also
// covers an empty list, where no row is selected to trigger the description.
void TFHEdit::FillIdentList() {
  const int kind = std::max(0, ident_kind_->currentIndex());
  ident_list_->setUpdatesEnabled(false);
  ident_list_->clear();
  for (const std::string& text : IdentifierItems(kind)) ident_list_->addItem(Latin1(text));
  ident_list_->setUpdatesEnabled(true);
  if (ident_list_->currentRow() < 0 && ident_list_->count() > 0) ident_list_->setCurrentRow(0);
  ShowIdentDescription();
}

// The description is cleared first, so an item without a description file shows blank text and not
// the previous item's.
void TFHEdit::ShowIdentDescription() {
  description_->clear();
  const QListWidgetItem* item = ident_list_->currentItem();
  if (!item) return;
  const int kind = std::max(0, ident_kind_->currentIndex());
  std::string text;
  if (platform::ReadHostFile(IdentFilePath(kind, ItemIdentifier(kind, Latin1Bytes(item->text())), "description"), text))
    description_->setPlainText(Latin1(text));
}

std::string TFHEdit::Completed(const std::string& name) const {
  return CompleteFileName(name, default_ext_, default_dir_);
}

// Opens an empty tab under a name; nothing is written to disk here. With an empty name the user is
// asked, and cancelling or an empty answer returns false.
bool TFHEdit::NewFile(const std::string& given, int32_t position) {
  std::string name = given;
  if (name.empty()) {
    bool ok = false;
    const QString answer = QInputDialog::getText(this, "Input File Name", "File name", QLineEdit::Normal,
                                                 Latin1("New" + foundation::IntToStr(new_file_counter_)), &ok);
    if (!ok || answer.isEmpty()) return false;
    // The counter moves on once a name is accepted, so a cancelled prompt offers the same number
    // again. At 1 the prompt offers "New1", and after acceptance the next one offers "New2".
    ++new_file_counter_;
    name = Latin1Bytes(answer);
  }
  name = FilterFileName(name);
  // The folder is joined without adding a separator, so default_dir_ has to end with one.
  if (FolderPart(name).empty()) name = default_dir_ + name;
  const int32_t index = AddTab(name, position);
  if (index < 0) return false;
  editors_[static_cast<size_t>(index)]->SetFileName(name);
  return true;
}

// Creates an editor, wires its callbacks, inserts it and makes it active. Returns its index, or -1
// if an exception was thrown.
int32_t TFHEdit::AddTab(const std::string& name, int32_t position) {
  try {
    TMyEdit* editor = new TMyEdit(tabs_);
    // Position 0 means the end, not the front. With three tabs, positions 0 and 4 both give index
    // 3, while position 1 puts the tab before the second one.
    const int32_t at = position <= 0 || position > EditorCount() ? EditorCount() : position;
    editor->on_change = [this] { UpdateStatus(); };
    editor->on_cursor_move = [this] { UpdateStatus(); };
    editor->on_all_changes_removed = [this] { UpdateStatus(); };
    // The insert mode belongs to the window: a change in one editor is stored here, and
    // SetActiveIndex passes it on to the next editor made active.
    editor->on_insert_state_change = [this, editor] {
      insert_mode_ = editor->InsertMode();
      UpdateStatus();
    };
    editor->on_breakpoint_changed = [this, editor](int32_t line, bool state) {
      if (on_breakpoint_changed) on_breakpoint_changed(editor->GetFileName(), line, state);
    };
    editor->on_find = [this] { FindCommand(); };
    editor->on_find_next = [this] { FindNextCommand(); };
    editor->on_replace = [this] { ReplaceCommand(); };
    // The completion window is created at the first request and then shared by the editors.
    editor->on_complete = [this](const std::string& word, QPoint at_point) {
      if (!insight_) insight_ = std::make_unique<TInsightForm>(this);
      return insight_->ShowCompletion(at_point, word);
    };
    editor->on_hover = [](const std::string& word) { return HoverValueText(word); };
    editor->SetInsertMode(insert_mode_);
    // The vector is updated before the tab widget, whose signals are blocked: inserting the first
    // page changes the current tab, and the handler must not run before both sides match.
    editors_.insert(editors_.begin() + at, editor);
    tabs_->blockSignals(true);
    tabs_->insertTab(at, editor, Latin1(TabCaption(name, default_ext_)));
    tabs_->blockSignals(false);
    // The new tab has to be active before SetActiveTabCaption, which works on active_index_.
    SetActiveIndex(at);
    SetActiveTabCaption(name);
    editor->SetCaret(1, 1);
    return active_index_;
  } catch (const std::exception&) {
    return -1;
  }
}

// Removes the editor from the vector and the tab widget together. An index out of range is
// ignored, so callers may pass -1.
void TFHEdit::DeleteTab(int32_t index) {
  if (index < 0 || index >= EditorCount()) return;
  TMyEdit* editor = editors_[static_cast<size_t>(index)];
  editors_.erase(editors_.begin() + index);
  tabs_->blockSignals(true);
  tabs_->removeTab(index);
  tabs_->blockSignals(false);
  // removeTab does not destroy the page. The deletion is deferred so that an editor can finish a
  // call that is still running.
  editor->deleteLater();
  const int32_t old = active_index_;
  // The active position is kept but limited to the last tab. Closing index 2 of three gives min(2,
  // 1) = 1, and closing the only tab gives min(0, -1) = -1, which means no active editor.
  active_index_ = -1;
  SetActiveIndex(std::min(old, EditorCount() - 1));
}

// The one place that changes the active tab. An index out of range sets active_index_ to -1, after
// which ActiveEditor returns null. The window's insert mode and block options are copied into the
// editor because other tabs may have changed them in the meantime.
void TFHEdit::SetActiveIndex(int32_t index) {
  const int32_t previous = active_index_;
  tabs_->blockSignals(true);
  if (index >= 0 && index < EditorCount()) tabs_->setCurrentIndex(index);
  tabs_->blockSignals(false);
  active_index_ = index >= 0 && index < EditorCount() ? index : -1;
  if (TMyEdit* e = ActiveEditor()) {
    e->SetInsertMode(insert_mode_);
    e->persistent_blocks = persistent_blocks_;
    e->overwrite_blocks = overwrite_blocks_;
    UpdateStatus();
    // Focus is given only while the window is visible, so work on a hidden window does not move
    // it.
    if (isVisible()) e->setFocus();
  }
  (void)previous;
}

TMyEdit* TFHEdit::ActiveEditor() const { return EditorAt(active_index_); }

TMyEdit* TFHEdit::EditorAt(int32_t index) const {
  return index >= 0 && index < EditorCount() ? editors_[static_cast<size_t>(index)] : nullptr;
}

// Compares the shown captions without regard to case, not the editors' file names, and returns the
// first match or null.
TMyEdit* TFHEdit::FindEditorByCaption(const std::string& name) const {
  for (int32_t i = 0; i < EditorCount(); ++i)
    if (foundation::SameText(Latin1Bytes(tabs_->tabText(i)), name)) return editors_[static_cast<size_t>(i)];
  return nullptr;
}

std::string TFHEdit::GetActiveModuleName() const {
  return active_index_ >= 0 ? Latin1Bytes(tabs_->tabText(active_index_)) : std::string();
}

// The caption may be a shortened form made by TabCaption, so the tooltip carries the name as it
// was given.
void TFHEdit::SetActiveTabCaption(const std::string& file) {
  if (active_index_ < 0) return;
  tabs_->setTabText(active_index_, Latin1(TabCaption(file, default_ext_)));
  tabs_->setTabToolTip(active_index_, Latin1(file));
}

void TFHEdit::SetDefaultExt(const std::string& ext) { default_ext_ = NormalizeExtension(ext); }

// An active, unmodified tab captioned "New" is dropped first, so the loaded file takes over from
// the empty starting tab. If reading fails, the tab just added is removed again.
bool TFHEdit::LoadFile(const std::string& file) {
  try {
    if (!editors_.empty() && GetActiveModuleName() == "New" && !ActiveEditor()->Modified()) DeleteTab(active_index_);
    const int32_t index = AddTab(file, 0);
    if (index < 0) return false;
    if (!editors_[static_cast<size_t>(index)]->LoadFromFile(file)) {
      DeleteTab(index);
      return false;
    }
    UpdateStatus();
    return true;
  } catch (const std::exception&) {
    QMessageBox::critical(this, "Error", "Critical Error during Load File in function LoadFile.");
    return false;
  }
}

// The first attempt does not force the write. If the file has changed on disk the user decides,
// and a second attempt is forced after Yes. Declining returns false, just as a failed write does.
bool TFHEdit::WriteEditor(TMyEdit* editor, const std::string& file) {
  TSaveResult result = editor->SaveToFile(file, false);
  if (result == TSaveResult::kChangedOnDisk) {
    const auto answer = QMessageBox::warning(
        this, "Confirm", Latin1("File '" + file + "' was changed on disk since it was read. Overwrite it ?"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) return false;
    result = editor->SaveToFile(file, true);
  }
  return result == TSaveResult::kSaved;
}

// Writes directly when the editor has a file name and a name was passed in; otherwise it goes
// through the Save As dialog.
bool TFHEdit::SaveFile(int32_t index, const std::string& name) {
  TMyEdit* editor = EditorAt(index);
  if (!editor) return false;
  try {
    const std::string before = editor->GetFileName();
    bool ok = false;
    if (!before.empty() && !name.empty()) {
      // A name without an extension gets the default one: with default_ext_ ".txt", "main" becomes
      // "main.txt" and "main.inc" stays as it is.
      const std::string target = ExtensionPart(name).empty() ? name + default_ext_ : name;
      ok = WriteEditor(editor, target);
    } else {
      // The name offered in the dialog is the editor's file name, then the given name, then the
      // tab caption, whichever is found first to be usable.
      std::string target = !before.empty() ? before : !name.empty() ? name : Latin1Bytes(tabs_->tabText(index));
      ok = SaveFileAs(index, Completed(target));
    }
    // The caption is rebuilt when the save gave the editor a different file name and its tab is
    // the active one.
    if (ok && editor->GetFileName() != before && index == active_index_)
      tabs_->setTabText(index, Latin1(SavedTabCaption(editor->GetFileName(), default_ext_, default_dir_)));
    UpdateStatus();
    return ok;
  } catch (const std::exception&) {
    QMessageBox::critical(this, "Error", "Critical Error during Save File in function SavedFile.");
    return false;
  }
}

bool TFHEdit::SaveFileAs(int32_t index, const std::string& name) {
  TMyEdit* editor = EditorAt(index);
  if (!editor) return false;
  try {
    const QString chosen = QFileDialog::getSaveFileName(this, "Save As", Latin1(name), "Text file (*.txt);;Any file (*.*)");
    if (chosen.isEmpty()) return false;
    return WriteEditor(editor, chosen.toStdString());
  } catch (const std::exception&) {
    QMessageBox::critical(this, "Error", "Critical Error during Save File As in function SavedFileAs.");
    return false;
  }
}

// Stops at the first save that fails or is cancelled and returns false; modified editors after it
// stay unsaved.
bool TFHEdit::SaveAllModules() {
  bool ok = true;
  for (int32_t i = 0; i < EditorCount() && ok; ++i)
    if (editors_[static_cast<size_t>(i)]->Modified()) ok = SaveFile(i, editors_[static_cast<size_t>(i)]->GetFileName());
  UpdateStatus();
  return ok;
}

// Tells whether the tab may be closed. A missing or unmodified editor gives true, Yes gives the
// result of the write, No gives true and discards the changes, and Cancel gives false.
bool TFHEdit::QuerySave(int32_t index) {
  TMyEdit* editor = EditorAt(index);
  if (!editor || !editor->Modified()) return true;
  const auto answer = QMessageBox::warning(this, "Confirm",
                                           Latin1("File '" + editor->GetFileName() + "' was modified. Save changes ?"),
                                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Yes) return WriteEditor(editor, editor->GetFileName());
  return answer == QMessageBox::No;
}

bool TFHEdit::CloseTab(int32_t index) {
  if (!QuerySave(index)) return false;
  DeleteTab(index);
  return true;
}

// Asks about all the tabs before deleting one, so Cancel at the third tab leaves them all open,
// though files already answered with Yes have been written.
bool TFHEdit::QueryCloseAll() {
  for (int32_t i = 0; i < EditorCount(); ++i)
    if (!QuerySave(i)) return false;
  while (EditorCount() > 0) DeleteTab(EditorCount() - 1);
  new_file_counter_ = 1;
  // After success there may again be one tab, so callers must go by the return value and not by an
  // empty editor list.
  if (editors_.empty() && auto_create_new_file) NewFile("New", 0);
  return true;
}

// Acts on the active editor; the index argument is not used. It changes the caption and the
// editor's name and does not touch a file itself.
void TFHEdit::RenameModule(int32_t, const std::string& given) {
  TMyEdit* editor = ActiveEditor();
  if (!editor) return;
  std::string name = given;
  if (name.empty()) {
    bool ok = false;
    const QString answer = QInputDialog::getText(this, "Input new File Name", "File name", QLineEdit::Normal,
                                                 Latin1(FileNamePart(editor->GetFileName())), &ok);
    if (!ok || answer.isEmpty()) return;
    name = Latin1Bytes(answer);
  }
  SetActiveTabCaption(name);
  editor->SetFileName(name);
}

// Matches on the file name without its folder and without regard to case. The loop does not stop
// at a match, so with two open files of the same name the later tab ends up active and supplies
// the result.
bool TFHEdit::GotoModuleLine(const std::string& file, int32_t line) {
  const std::string wanted = FileNamePart(file);
  bool result = false;
  for (int32_t i = 0; i < EditorCount(); ++i) {
    TMyEdit* editor = editors_[static_cast<size_t>(i)];
    if (!foundation::SameText(FileNamePart(editor->GetFileName()), wanted)) continue;
    if (!isVisible()) show();
    SetActiveIndex(i);
    result = editor->GotoLine(line);
  }
  return result;
}

// Lines count from 1. A matching editor that is too short is passed over, and an empty string is
// returned when no editor has the line.
std::string TFHEdit::GetModuleLineText(const std::string& file, int32_t line) const {
  const std::string wanted = FileNamePart(file);
  for (const TMyEdit* editor : editors_)
    if (foundation::SameText(FileNamePart(editor->GetFileName()), wanted) && line >= 1 && line <= editor->LineCount())
      return editor->LineText(line);
  return {};
}

// Joins the breakpoint lines of the open editors with this file name, in tab order. Here the names
// must match in case as well.
std::vector<int32_t> TFHEdit::GetBreakpointLines(const std::string& file) const {
  std::vector<int32_t> out;
  const std::string wanted = FileNamePart(file);
  for (const TMyEdit* editor : editors_)
    if (FileNamePart(editor->GetFileName()) == wanted)
      for (const int32_t line : editor->BreakpointLines()) out.push_back(line);
  return out;
}

// With no active editor the panels keep their last text.
void TFHEdit::UpdateStatus() {
  TMyEdit* e = ActiveEditor();
  if (!e) return;
  int32_t column = 0, line = 0;
  e->GetCaret(column, line);
  status_[0]->setText(Latin1(CaretPanelText(column, line)));
  status_[1]->setText(ModifiedPanelText(e->Modified()));
  status_[2]->setText(InsertPanelText(e->InsertMode()));
  status_[3]->setText(Latin1(e->GetFileName()));
}

std::string TFHEdit::StatusText(int panel) const {
  return panel >= 0 && panel < 4 ? Latin1Bytes(status_[static_cast<size_t>(panel)]->text()) : std::string();
}

// Adding the count before the remainder keeps a backward step from going negative: with three
// tabs, stepping -1 from index 0 gives (0 - 1 + 3) % 3 = 2. The early return also rules out a
// division by zero.
void TFHEdit::NextPage(int32_t step) {
  if (EditorCount() < 2) return;
  SetActiveIndex((active_index_ + step + EditorCount()) % EditorCount());
}

// Prepares the shared options and runs the find or replace dialog, each created once and kept. The
// search text and scope are set before the dialog opens, so these two stay changed even after
// Cancel.
int TFHEdit::ShowSearchDialog(TMyEdit* editor, bool replace) {
  TFindReplaceOptions& o = ScriptEditorState.search;
  int32_t start = 0;
  o.searchText = editor->WordAtCaret(start);
  int32_t column = 0, line = 0, bc = 0, bl = 0, ec = 0, el = 0;
  editor->GetCaret(column, line);
  // The caret must lie strictly within the block for the search to start as "selected". For a
  // block from column 5 to 10 on one line, column 7 counts as inside while 5 and 10 do not.
  const bool inside = editor->Block(bc, bl, ec, el) && (bl < line || (bl == line && bc < column)) &&
                      (line < el || (line == el && column < ec));
  o.global = !inside;
  std::unique_ptr<TSearchDialog>& dialog = replace ? replace_dialog_ : find_dialog_;
  if (!dialog) dialog = std::make_unique<TSearchDialog>(this, replace);
  return dialog->ShowFor(o);
}

// PrepareSearch comes before SearchLoop for each editor searched. A search in all files starts at
// the first tab, makes tabs active as it goes and stops at the first one where SearchLoop returns
// true.
void TFHEdit::FindCommand() {
  TMyEdit* editor = ActiveEditor();
  if (!editor || ShowSearchDialog(editor, false) == QDialog::Rejected) return;
  TFindReplaceOptions& o = ScriptEditorState.search;
  if (!o.allFiles) {
    if (PrepareSearch(*editor, o)) SearchLoop(*editor, o);
    return;
  }
  for (int32_t i = 0; i < EditorCount(); ++i) {
    SetActiveIndex(i);
    if (PrepareSearch(*ActiveEditor(), o) && SearchLoop(*ActiveEditor(), o)) return;
  }
}

// The current editor is not prepared again, so its search continues from the earlier one. The tabs
// after it are prepared, as their search is just starting; there is no wrap back to the first tab.
void TFHEdit::FindNextCommand() {
  TMyEdit* editor = ActiveEditor();
  if (!editor) return;
  TFindReplaceOptions& o = ScriptEditorState.search;
  if (SearchLoop(*editor, o) || !o.allFiles) return;
  for (int32_t i = active_index_ + 1; i < EditorCount(); ++i) {
    SetActiveIndex(i);
    if (PrepareSearch(*ActiveEditor(), o) && SearchLoop(*ActiveEditor(), o)) return;
  }
}

// Both the OK and the "All" results go on from here, since just Rejected stops the command. The
// replacement stays in the active editor.
void TFHEdit::ReplaceCommand() {
  TMyEdit* editor = ActiveEditor();
  if (!editor || ShowSearchDialog(editor, true) == QDialog::Rejected) return;
  TFindReplaceOptions& o = ScriptEditorState.search;
  if (PrepareSearch(*editor, o)) SearchLoop(*editor, o);
}

// The flag stops the text change from starting the save timer, and stop() drops a save still
// waiting from before the reload.
void TFHEdit::LoadNotes() {
  loading_notes_ = true;
  std::string text;
  if (platform::ReadHostFile(default_dir_ + "notes.txt", text)) {
    notes_->setPlainText(Latin1(text));
  } else {
    notes_->clear();
  }
  loading_notes_ = false;
  note_save_timer_.stop();
}

// Can be called by the timer or directly, so it stops the timer first to avoid a second write.
// Line ends are converted to CR LF for the file.
void TFHEdit::SaveNotes() {
  note_save_timer_.stop();
  if (!default_dir_.empty()) platform::CreateHostFolders(default_dir_);
  platform::WriteHostFileAtomic(default_dir_ + "notes.txt", ToCrLf(Latin1Bytes(notes_->toPlainText())));
}

void TFHEdit::showEvent(QShowEvent* event) {
  LoadNotes();
  QMainWindow::showEvent(event);
}

// Gaining activation makes sure there is a tab when auto_create_new_file is set, focuses the
// editor and tells the host. Losing it to the completion window does not count as leaving the
// editor, hence the completionOpen test.
void TFHEdit::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) {
      if (first_activation_) first_activation_ = false;
      if (editors_.empty() && auto_create_new_file) NewFile("New", 0);
      if (TMyEdit* e = ActiveEditor(); e && isVisible()) e->setFocus();
      UpdateStatus();
      if (on_editor_activate) on_editor_activate();
    } else if (!ScriptEditorState.completionOpen && on_editor_deactivate) {
      on_editor_deactivate();
    }
  }
  QMainWindow::changeEvent(event);
}

// Watches the message list and the tab bar without consuming their events: the result comes from
// the base class, so normal handling goes on.
bool TFHEdit::eventFilter(QObject* watched, QEvent* event) {
  // The splitter is shown and hidden with the message list.
  if (watched == info_list_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
    splitter_->setVisible(event->type() == QEvent::Show);
  if (watched == tabs_->tabBar() && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton && on_page_right_click) on_page_right_click(mouse->button());
  }
  return QMainWindow::eventFilter(watched, event);
}

// Saves notes still waiting for the timer, whichever way the close ends. With hide_on_close the
// window is just hidden and its tabs stay open; otherwise it closes only if QueryCloseAll was not
// cancelled.
void TFHEdit::closeEvent(QCloseEvent* event) {
  if (note_save_timer_.isActive()) SaveNotes();
  if (hide_on_close) {
    hide();
    event->ignore();
    return;
  }
  if (QueryCloseAll()) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace script_editor
