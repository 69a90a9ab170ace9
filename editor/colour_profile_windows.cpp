/*
 * Edits the colour rules that recolour the game's palettes, in two ways. `TFConfigs` works on the
 * text of a `colors.txt` in the mission's or the global folder, with numbered versions beside it
 * that a slider steps through. `TFConfigsInt` works on the mission's rules as lists: it edits a
 * private copy, which becomes the live set only through the preview or a save, and it opens the
 * two small dialogs to fill in one condition or one action. Changes to the live rules are followed
 * by `ApplyColourProfiles`, which brings palettes and map view up to date.
 */
#include "editor/colour_profile_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/archive/data_chain.h"
#include "graphics/layers/colour_profiles.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/layers/sets/side_palettes.h"
#include "map/view/file_io.h"
#include "map/view/map_view.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "session/mission_folders.h"
#include "script_editor/ed_form.h"

namespace editor {

namespace {

// Slots are numbered 1 to 10 in file names and titles, while `SaveSlots` is indexed from 0.
constexpr int32_t kSlotCount = 10;

QString Text(const std::string& s) { return QString::fromStdString(s); }

// "No" is the default button, so a stray Enter does not delete or overwrite anything. Any result
// other than "Yes" counts as a refusal.
bool Confirm(QWidget* parent, const QString& text) {
  return QMessageBox::question(parent, "Question", text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

// An empty name, a file that cannot be opened and an empty file all give an empty string, so
// callers that must know whether the file exists have to test that themselves.
std::string ReadText(const std::string& engine_file) {
  if (engine_file.empty()) return {};
  QFile f(Text(platform::ResolveEnginePath(engine_file)));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

// The result ends in a separator, so callers append a file name directly.
std::string MissionProfileFolder() {
  std::string full;
  foundation::DataFullPath("Missions\\", full);
  return full + session::CheckMissionName(session::MissionFolders.mission_name) + "\\";
}

// These two lists set the order of the entries in the dialogs' combo boxes. The kind itself is
// stored as the entry's data, so reordering them does not change what a rule means.
const uint8_t kConditionKinds[] = {graphics::kColorCondType, graphics::kColorCondSubtype, graphics::kColorCondIndex,
                                   graphics::kColorCondInident, graphics::kColorCondIdent};
const uint8_t kOperationKinds[] = {graphics::kColorOpRgb, graphics::kColorOpAll, graphics::kColorOpHue,
                                   graphics::kColorOpSat, graphics::kColorOpAdd, graphics::kColorOpContr};

}  // namespace

// The rules are reapplied first, the unit and grass calls follow, and the redraw is asked for last
// so that the view is drawn with the finished result. Qt keeps override cursors on a stack, so the
// set and the restore must stay paired.
void ApplyColourProfiles() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  graphics::reapply_all_colour_profiles();
  graphics::priprav_palety_vsech_jednotek();
  graphics::priprav_palety_travy();
  map::RequestViewRedraw();
  QApplication::restoreOverrideCursor();
}

// --- TFConfigs ------------------------------------------------------------------------

namespace {

// The global and the mission's profile read again and applied.
void ReloadMissionProfile() {
  // A map without a mission name has no `colors.txt` to load; in that case only the reapply below
  // is done.
  if (!session::MissionFolders.mission_name.empty())
    graphics::load_color_profiles(session::MissionFolder(session::MissionFolders.mission_name) + "colors.txt", true,
                                  false);
  ApplyColourProfiles();
}

}  // namespace

TFConfigs::TFConfigs(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Configs");
  setObjectName("FConfigs");
  auto* mission = new QPushButton("Edit profile for current mission", this);
  auto* global = new QPushButton("Edit global profile", this);
  Memo = new QPlainTextEdit(this);
  Memo->setMinimumSize(480, 360);
  auto* save = new QPushButton("&Save", this);
  auto* remove = new QPushButton("Delete", this);
  Sc = new QSlider(Qt::Horizontal, this);
  Sc->setObjectName("Sc");
  auto* top = new QHBoxLayout;
  top->addWidget(mission);
  top->addWidget(global);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Sc, 1);
  bottom->addWidget(remove);
  bottom->addWidget(save);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Memo, 1);
  layout->addLayout(bottom);
  connect(mission, &QPushButton::clicked, this, [this] { EditMission(); });
  connect(global, &QPushButton::clicked, this, [this] { EditGlobal(); });
  connect(save, &QPushButton::clicked, this, [this] { SaveVersion(); });
  connect(remove, &QPushButton::clicked, this, [this] { DeleteVersion(); });
  connect(Sc, &QSlider::valueChanged, this, [this](int v) { ShowVersion(v); });
  // The mission's profile is the one shown at first. The slider is already connected here, but
  // `Scan` blocks its signals, so opening the window does not write a version over `colors.txt`.
  EditMission();
  script_editor::LoadEdFormPlace(*this);  // where it was last
}

// Both ways of closing a dialog pass through here, so the window's place is stored after OK and
// after cancel alike.
void TFConfigs::done(int result) {
  script_editor::StoreEdFormPlace(*this);
  QDialog::done(result);
}

// An empty `folder_` stands for "no mission folder": `Scan` then finds no versions, `LoadText`
// clears the text and `SaveVersion` does nothing.
void TFConfigs::EditMission() {
  folder_ = session::MissionFolders.mission_name.empty() ? std::string() : MissionProfileFolder();
  Scan();
  LoadText(folder_ + "colors.txt");
}

void TFConfigs::EditGlobal() {
  foundation::DataFullPath("data\\GlobalColorProfile\\", folder_);
  Scan();
  LoadText(folder_ + "colors.txt");
}

// Lists the folder's files with their times and sets the slider to the versions found. Three
// versions give the range 0 to 2; a single one shows the slider but disables it, as there is
// nothing to step to; none hides it.
void TFConfigs::Scan() {
  std::vector<TListedFile> listing;
  if (!folder_.empty())
    for (const platform::FolderEntry& e : platform::ListFolder(folder_))
      if (e.isFile) listing.push_back({e.name, e.modified});
  versions_ = ScanProfileVersions(listing);
  // Changing the range or value would emit `valueChanged` and so run `ShowVersion`, which writes
  // `colors.txt`. A mere scan must not do that.
  const QSignalBlocker block(Sc);
  Sc->setVisible(!versions_.numbers.empty());
  Sc->setEnabled(versions_.numbers.size() >= 2);
  Sc->setRange(0, std::max<int>(0, static_cast<int>(versions_.numbers.size()) - 1));
  // A negative `current` means that no version was picked out; the slider then keeps its value, as
  // far as the new range allows.
  if (versions_.current >= 0) Sc->setValue(versions_.current);
}

// The test is on `folder_` rather than on `file`, because with no folder the callers still pass a
// bare "colors.txt".
void TFConfigs::LoadText(const std::string& file) {
  Memo->setPlainText(folder_.empty() ? QString() : Text(ReadText(file)));
}

// Saves the text twice: as a new numbered version and as `colors.txt`, the one in use. With 4 as
// the highest number the new version is 5, so the versions already listed are not overwritten. An
// error leaves the text in the editor and skips the rescan and the reload.
void TFConfigs::SaveVersion() {
  if (folder_.empty()) return;
  const std::string text = Memo->toPlainText().toStdString();
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  try {
    platform::CreateFolders(folder_);
    map::WriteEngineFile(folder_ + ProfileVersionFileName(versions_.highest + 1), bytes);
    map::WriteEngineFile(folder_ + "colors.txt", bytes);
  } catch (const std::exception& e) {
    QMessageBox::critical(this, "Error", Text(e.what()));
    return;
  }
  Scan();
  // Moves the slider to its last step, which counts on the newest version being last in the list.
  // The signal is blocked again, since the blocker in `Scan` ended with that call and the file has
  // just been written anyway.
  const QSignalBlocker block(Sc);
  Sc->setValue(Sc->maximum());
  ReloadMissionProfile();
}

// Runs when the slider moves. It does more than show a version: the version is also copied over
// `colors.txt` and applied, so stepping through the versions changes the profile in use.
void TFConfigs::ShowVersion(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(versions_.files.size())) return;
  const std::string file = folder_ + versions_.files[static_cast<size_t>(index)];
  const auto status = platform::GetFileStatus(file);
  // The listing may be out of date. If the version's file has gone, the current `colors.txt` is
  // shown and nothing is written.
  if (!platform::FileExists(file)) {
    LoadText(folder_ + "colors.txt");
    return;
  }
  const std::string text = ReadText(file);
  const QTextCursor caret = Memo->textCursor();
  // Setting the text scrolls back to the top, so the first visible line is read before and
  // restored after. That makes it easy to compare the same place in two versions.
  const int first_line = Memo->verticalScrollBar()->value();
  Memo->setPlainText(Text(text));
  Memo->setTextCursor(caret);
  Memo->verticalScrollBar()->setValue(first_line);
  try {
    // The copy is written from the bytes read, not from the editor's text, so it matches the
    // version exactly.
    map::WriteEngineFile(folder_ + "colors.txt", std::vector<uint8_t>(text.begin(), text.end()));
    // The copy gets the version's own modification time instead of the present one. `Scan` passes
    // these times on with the file names.
    platform::SetFileModified(folder_ + "colors.txt", status.modified);
  } catch (const std::exception& e) {
    QMessageBox::critical(this, "Error", Text(e.what()));
    return;
  }
  ReloadMissionProfile();
}

void TFConfigs::DeleteVersion() {
  const int32_t index = Sc->value();
  if (index < 0 || index >= static_cast<int32_t>(versions_.files.size())) return;
  platform::DeleteFile(folder_ + versions_.files[static_cast<size_t>(index)]);
  // `Scan` moves the slider silently, so `ShowVersion` has to be called by hand to load the
  // version it now stands on. If the last remaining version was deleted the list is empty,
  // `ShowVersion` returns at once, and `colors.txt` and the text stay as they are.
  Scan();
  ShowVersion(Sc->value());
}

// --- TFEdConfCond ---------------------------------------------------------------------

TFEdConfCond::TFEdConfCond(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Condition");
  CBCond = new QComboBox(this);
  for (const uint8_t k : kConditionKinds) CBCond->addItem(Text(TermKindName(k)), k);
  NotBox = new QCheckBox("not", this);
  CBValue = new QComboBox(this);
  // The order of these names matters: the stored type is the row plus 1, so "terrain" is 1 and
  // "crate" is 10. Inserting a name in the middle would change the meaning of existing rules.
  for (const char* t : {"terrain", "grass", "tree", "single_tree", "boulder", "human", "vehicle", "building", "weather", "crate"})
    CBValue->addItem(t);
  SEValue = new QSpinBox(this);
  SEValue->setRange(-1000000, 1000000);
  EdValue = new QLineEdit(this);
  Idents = new QListWidget(this);
  // The list offers the registered palette names as a help for typing. Indexes without a palette
  // are skipped, and so are names that contain "Grass".
  for (size_t i = 0; i < graphics::registered_palette_count(); ++i)
    if (const graphics::RegisteredPalette* p = graphics::registered_palette(i))
      if (p->name.find("Grass") == std::string::npos) Idents->addItem(Text(p->name));
  auto* ok = new QPushButton("Ok", this);
  auto* cancel = new QPushButton("Cancel", this);
  auto* form = new QFormLayout;
  form->addRow(CBCond, NotBox);
  form->addRow("Value:", CBValue);
  form->addRow("", SEValue);
  form->addRow("", EdValue);
  form->addRow("Possible palette idents:", Idents);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(CBCond, &QComboBox::currentIndexChanged, this, [this] { KindChanged(); });
  connect(Idents, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { EdValue->setText(item->text()); });
  // The combo box was filled before its signal was connected, so the first layout has to be set by
  // hand.
  KindChanged();
}

// Shows the one value editor that suits the kind: the type list, the number or the text. The list
// of palette names stays visible but can be used only with the two text kinds.
void TFEdConfCond::KindChanged() {
  const auto kind = static_cast<uint8_t>(CBCond->currentData().toInt());
  CBValue->setVisible(kind == graphics::kColorCondType);
  SEValue->setVisible(kind == graphics::kColorCondSubtype || kind == graphics::kColorCondIndex);
  const bool text = kind == graphics::kColorCondInident || kind == graphics::kColorCondIdent;
  EdValue->setVisible(text);
  Idents->setEnabled(text);
}

void TFEdConfCond::SetTerm(const graphics::tcolorcom& term) {
  // `findData` gives -1 for a kind that is not in the list; the first entry is used then.
  CBCond->setCurrentIndex(std::max(0, CBCond->findData(term.kind)));
  NotBox->setChecked(term.not_flag);
  // The reverse of the numbering in `Term`: a stored 3 selects row 2, "tree". The clamp is needed
  // because `first` can hold a subtype or index number far outside the list.
  CBValue->setCurrentIndex(std::clamp(term.first - 1, 0, CBValue->count() - 1));
  SEValue->setValue(term.first);
  EdValue->setText(Text(term.ident));
  KindChanged();
}

// Only the field that the chosen kind uses is filled. What is left in the hidden editors from
// another kind is not carried into the rule.
graphics::tcolorcom TFEdConfCond::Term() const {
  graphics::tcolorcom t;
  t.kind = static_cast<uint8_t>(CBCond->currentData().toInt());
  t.not_flag = NotBox->isChecked();
  if (t.kind == graphics::kColorCondType) t.first = CBValue->currentIndex() + 1;
  if (t.kind == graphics::kColorCondSubtype || t.kind == graphics::kColorCondIndex) t.first = SEValue->value();
  if (t.kind == graphics::kColorCondInident || t.kind == graphics::kColorCondIdent) t.ident = EdValue->text().toStdString();
  return t;
}

// --- TFEdConfAct ----------------------------------------------------------------------

TFEdConfAct::TFEdConfAct(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Action");
  CBComm = new QComboBox(this);
  for (const uint8_t k : kOperationKinds) CBComm->addItem(Text(TermKindName(k)), k);
  auto* grid = new QGridLayout;
  grid->addWidget(CBComm, 0, 0, 1, 3);
  const char* labels[3] = {"R:", "G:", "B:"};
  for (size_t i = 0; i < 3; ++i) {
    TBValue[i] = new QScrollBar(Qt::Horizontal, this);
    SEValue[i] = new QSpinBox(this);
    grid->addWidget(new QLabel(labels[i], this), static_cast<int>(i) + 1, 0);
    grid->addWidget(TBValue[i], static_cast<int>(i) + 1, 1);
    grid->addWidget(SEValue[i], static_cast<int>(i) + 1, 2);
    // The scroll bar and the number drive each other. This does not loop, because setting a value
    // that is already there emits no signal; it needs both to have the same range, which
    // `KindChanged` sets.
    connect(TBValue[i], &QScrollBar::valueChanged, SEValue[i], &QSpinBox::setValue);
    connect(SEValue[i], &QSpinBox::valueChanged, TBValue[i], &QScrollBar::setValue);
  }
  PanCol = new QPushButton(this);
  grid->addWidget(new QLabel("Color:", this), 4, 0);
  grid->addWidget(PanCol, 4, 1, 1, 2);
  auto* defaults = new QPushButton("Default", this);
  auto* ok = new QPushButton("Ok", this);
  auto* cancel = new QPushButton("Cancel", this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(defaults);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(defaults, &QPushButton::clicked, this, [this] { KindChanged(true); });
  // While adding, a change of kind loads that kind's default values. While editing an existing
  // term the numbers are kept, as far as the new range allows.
  connect(CBComm, &QComboBox::currentIndexChanged, this, [this] { KindChanged(adding_); });
  connect(PanCol, &QPushButton::clicked, this, [this] {
    // `colour_` holds red in the low byte, then green, then blue. Red 255, green 128, blue 0 is
    // 255 + 128 * 256 = 33023. `ShowColour` unpacks it in the same order.
    const QColor c = QColorDialog::getColor(QColor(colour_ & 0xFF, colour_ >> 8 & 0xFF, colour_ >> 16 & 0xFF), this);
    // Cancelling the colour dialog gives an invalid colour; the old one stays.
    if (!c.isValid()) return;
    colour_ = c.red() | c.green() << 8 | c.blue() << 16;
    ShowColour();
  });
  KindChanged(true);
}

// Shows as many number rows as the kind needs and gives them its limits. The hidden rows get the
// same limits, and with `defaults` the same value, so they are in a valid state when a later kind
// shows them.
void TFEdConfAct::KindChanged(bool defaults) {
  const TOperationRange r = OperationRange(static_cast<uint8_t>(CBComm->currentData().toInt()));
  for (size_t i = 0; i < 3; ++i) {
    const bool shown = static_cast<int32_t>(i) < r.rows;
    SEValue[i]->setVisible(shown);
    TBValue[i]->setVisible(shown);
    SEValue[i]->setRange(r.low, r.high);
    TBValue[i]->setRange(r.low, r.high);
    // Only the number box is set; the scroll bar follows through its connection.
    if (defaults) SEValue[i]->setValue(r.value);
  }
  PanCol->setVisible(CBComm->currentData().toInt() == graphics::kColorOpAdd);
  ShowColour();
}

void TFEdConfAct::ShowColour() {
  const QString hex = Text(graphics::IntToHex6(colour_));
  const QColor c(colour_ & 0xFF, colour_ >> 8 & 0xFF, colour_ >> 16 & 0xFF);
  // The text is drawn in the inverse colour to stand out from the background: on pure blue (0, 0,
  // 255) it is yellow (255, 255, 0).
  const QColor inverted(255 - c.red(), 255 - c.green(), 255 - c.blue());
  PanCol->setText(hex);
  PanCol->setStyleSheet("background: " + c.name() + "; color: " + inverted.name() + ";");
}

// With `adding` only the kind of `term` is used and the numbers come from the kind's defaults;
// otherwise the numbers are taken from `term`.
void TFEdConfAct::SetTerm(const graphics::tcolorcom& term, bool adding) {
  adding_ = adding;
  // The signal is blocked so that `KindChanged` runs once, by the explicit call. That call must
  // come before the values are set, because a number box cuts a value to the range it has at that
  // moment.
  const QSignalBlocker block(CBComm);
  CBComm->setCurrentIndex(std::max(0, CBComm->findData(term.kind)));
  KindChanged(adding);
  if (!adding) {
    SEValue[0]->setValue(term.first);
    if (term.kind == graphics::kColorOpRgb) {
      SEValue[1]->setValue(term.second);
      SEValue[2]->setValue(term.third);
    }
    // For this kind `second` is the packed colour, not a green value, so it goes to `colour_` and
    // not to a number row.
    if (term.kind == graphics::kColorOpAdd) colour_ = term.second;
  }
  ShowColour();
}

// The mirror of `SetTerm`: `second` is the green number for the RGB kind and the packed colour for
// the add kind, and stays at its default for the others.
graphics::tcolorcom TFEdConfAct::Term() const {
  graphics::tcolorcom t;
  t.kind = static_cast<uint8_t>(CBComm->currentData().toInt());
  t.first = SEValue[0]->value();
  if (t.kind == graphics::kColorOpRgb) {
    t.second = SEValue[1]->value();
    t.third = SEValue[2]->value();
  }
  if (t.kind == graphics::kColorOpAdd) t.second = colour_;
  return t;
}

// --- TFConfigsInt ---------------------------------------------------------------------

TFConfigsInt::TFConfigsInt(QWidget* parent) : QDialog(parent) {
  setObjectName("FConfigsInt");
  LBCommands = new QListWidget(this);
  SGCond = new QTableWidget(0, 3, this);
  SGCond->setHorizontalHeaderLabels({"not", "Condition", "Value"});
  SGAction = new QTableWidget(0, 2, this);
  SGAction->setHorizontalHeaderLabels({"Action", "Value"});
  // Cells cannot be edited in place; a change goes through the dialogs. Selecting whole rows fits
  // the handlers below, which use the current row as the index of the term.
  for (QTableWidget* g : {SGCond, SGAction}) {
    g->verticalHeader()->setVisible(false);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
  const auto button = [this](const char* text) { return new QPushButton(text, this); };
  QPushButton *add_rule = button("Add"), *delete_rule = button("Delete");
  QPushButton *add_cond = button("Add"), *edit_cond = button("Edit"), *delete_cond = button("Delete");
  QPushButton *add_act = button("Add"), *edit_act = button("Edit"), *delete_act = button("Delete");
  QPushButton *up = button("Up"), *down = button("Down");
  PreviewButton = button("Preview");
  PreviewButton->setCheckable(true);
  PreviewButton->setToolTip("Toggle preview of the local color profile");
  QPushButton* save_use = button("Save && use");
  save_use->setToolTip("Save and use local color profile");
  QPushButton *load = button("Load"), *remove = button("Delete"), *close = button("Close");
  auto* slots_box = new QGroupBox(" Saved color profiles ", this);
  slots_box->setMinimumSize(580, 72);
  for (int32_t n = 1; n <= kSlotCount; ++n) {
    QLineEdit* slot = new QLineEdit(slots_box);
    slot->setObjectName("SaveSlots" + QString::number(n));
    slot->setReadOnly(true);
    slot->setToolTip("Profile " + QString::number(n));
    // Places the slots in two rows of five, 115 pixels apart and 110 wide. Slots 1 and 6 both
    // start at x = 8, and slots 5 and 10 at x = 468, so they end at 578, within the box's minimum
    // width of 580.
    slot->setGeometry(n <= 5 ? n * 115 - 107 : n * 115 - 682, n <= 5 ? 16 : 42, 110, 21);
    slot->setContextMenuPolicy(Qt::CustomContextMenu);
    // `n` and `slot` are captured by value, since the loop's variables are gone when the menu
    // opens.
    connect(slot, &QLineEdit::customContextMenuRequested, this, [this, n, slot](QPoint at) {
      // Looked up each time the menu opens, so the entries match the files present now.
      const std::string file = MissionFile(ProfileSlotFileName(n));
      const bool exists = !file.empty() && foundation::DataFileExists(file, foundation::DataChain.modActive);
      QMenu menu(this);
      QAction* load_slot = menu.addAction("Load");
      load_slot->setEnabled(exists);
      QAction* save_slot = menu.addAction("Save");
      QAction* name_slot = menu.addAction("Edit name");
      QAction* delete_slot = menu.addAction("Delete");
      delete_slot->setEnabled(exists);
      // The result is null when the menu is dismissed; it then equals none of the actions and
      // nothing happens.
      QAction* chosen = menu.exec(slot->mapToGlobal(at));
      const std::string named = names_.count(n) ? " (" + names_[n] + ")" : std::string();
      if (chosen == load_slot) LoadSlot(n);
      if (chosen == save_slot && Confirm(this, "Really save to  profile " + QString::number(n) + " ?")) SaveSlot(n);
      if (chosen == name_slot) {
        bool ok = false;
        const QString name = QInputDialog::getText(this, "Name of profile " + QString::number(n), "Name:",
                                                   QLineEdit::Normal, Text(names_[n]), &ok);
        if (ok) NameSlot(n, name.toStdString());
      }
      if (chosen == delete_slot &&
          Confirm(this, Text("Really delete  profile " + std::to_string(n) + named + " ?"))) {
        std::string full;
        foundation::DataFullPath(MissionFile(ProfileSlotFileName(n)), full);
        platform::DeleteFile(full);
        // Only the profile's file is deleted. The slot's name stays in `names_` and is still
        // shown, now on the grey background.
        RefreshSlots();
      }
    });
    SaveSlots[static_cast<size_t>(n - 1)] = slot;
  }
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(" Commands ", this), 0, 0);
  grid->addWidget(LBCommands, 1, 0, 4, 1);
  grid->addWidget(add_rule, 5, 0);
  grid->addWidget(delete_rule, 6, 0);
  grid->addWidget(SGCond, 1, 1, 1, 3);
  grid->addWidget(add_cond, 2, 1);
  grid->addWidget(edit_cond, 2, 2);
  grid->addWidget(delete_cond, 2, 3);
  grid->addWidget(SGAction, 3, 1, 1, 3);
  grid->addWidget(add_act, 4, 1);
  grid->addWidget(edit_act, 4, 2);
  grid->addWidget(delete_act, 4, 3);
  grid->addWidget(up, 5, 2);
  grid->addWidget(down, 5, 3);
  grid->addWidget(slots_box, 7, 0, 1, 4);
  auto* bottom = new QHBoxLayout;
  for (QPushButton* b : {PreviewButton, save_use, load, remove}) bottom->addWidget(b);
  bottom->addStretch();
  bottom->addWidget(close);
  grid->addLayout(bottom, 8, 0, 1, 4);

  // Selecting another rule fills both grids from it. `Rebuild` blocks this signal while it refills
  // the list.
  connect(LBCommands, &QListWidget::currentRowChanged, this, [this] { Rebuild(); });
  connect(add_rule, &QPushButton::clicked, this, [this] { AddRule(); });
  connect(delete_rule, &QPushButton::clicked, this, [this] {
    const int row = LBCommands->currentRow();
    if (!working_ || row < 0 || row >= static_cast<int>(working_->size()) || !Confirm(this, "Really delete ?")) return;
    working_->erase(working_->begin() + row);
    ChangedWorking();
  });
  // One handler serves add, edit and double click for both grids: `condition` picks the list of
  // terms, `adding` says whether to append or to replace the current row. Cancelling the dialog
  // returns before the rule is touched.
  const auto edit_term = [this](bool condition, bool adding) {
    if (!adding && CurrentRule() == nullptr) return;
    if (adding && (!working_ || working_->empty())) {
      QMessageBox::critical(this, "Error", condition ? "Cannot specify a condition for no commands !"
                                                      : "Cannot specify an action for no commands !");
      return;
    }
    // Adding with no rule selected goes to the first one. The selection has to be made before
    // `CurrentRule` is read, which would otherwise give null; the list is known not to be empty
    // here.
    if (LBCommands->currentRow() < 0) LBCommands->setCurrentRow(0);
    graphics::colorrule* rule = CurrentRule();
    std::vector<graphics::tcolorcom>& terms = condition ? rule->conditions : rule->operations;
    QTableWidget* grid_widget = condition ? SGCond : SGAction;
    const int row = grid_widget->currentRow();
    if (!adding && (row < 0 || row >= static_cast<int>(terms.size()))) return;
    graphics::tcolorcom term;
    if (condition) {
      TFEdConfCond editor(this);
      if (!adding) editor.SetTerm(terms[static_cast<size_t>(row)]);
      if (editor.exec() != QDialog::Accepted) return;
      term = editor.Term();
    } else {
      TFEdConfAct editor(this);
      // A new action starts as an RGB one; its numbers come from the defaults, not from `start`.
      graphics::tcolorcom start;
      start.kind = graphics::kColorOpRgb;
      editor.SetTerm(adding ? start : terms[static_cast<size_t>(row)], adding);
      if (editor.exec() != QDialog::Accepted) return;
      term = editor.Term();
    }
    if (adding) {
      AddTerm(condition, term);
    } else {
      terms[static_cast<size_t>(row)] = term;
      ChangedWorking();
    }
  };
  connect(add_cond, &QPushButton::clicked, this, [edit_term] { edit_term(true, true); });
  connect(edit_cond, &QPushButton::clicked, this, [edit_term] { edit_term(true, false); });
  connect(SGCond, &QTableWidget::cellDoubleClicked, this, [edit_term] { edit_term(true, false); });
  connect(add_act, &QPushButton::clicked, this, [edit_term] { edit_term(false, true); });
  connect(edit_act, &QPushButton::clicked, this, [edit_term] { edit_term(false, false); });
  connect(SGAction, &QTableWidget::cellDoubleClicked, this, [edit_term] { edit_term(false, false); });
  const auto delete_term = [this](bool condition) {
    graphics::colorrule* rule = CurrentRule();
    if (rule == nullptr) return;
    std::vector<graphics::tcolorcom>& terms = condition ? rule->conditions : rule->operations;
    const int row = (condition ? SGCond : SGAction)->currentRow();
    if (row < 0 || row >= static_cast<int>(terms.size()) || !Confirm(this, "Really delete ?")) return;
    terms.erase(terms.begin() + row);
    ChangedWorking();
  };
  connect(delete_cond, &QPushButton::clicked, this, [delete_term] { delete_term(true); });
  connect(delete_act, &QPushButton::clicked, this, [delete_term] { delete_term(false); });
  // Swaps the current action with its neighbour, `step` rows away. Row 0 with step -1 would give
  // -1 and is refused, and so is a move past the end.
  const auto move = [this](int step) {
    graphics::colorrule* rule = CurrentRule();
    const int row = SGAction->currentRow();
    if (rule == nullptr || row < 0 || row + step < 0 || row + step >= static_cast<int>(rule->operations.size())) return;
    graphics::tcolorcom_swap(rule->operations[static_cast<size_t>(row)], rule->operations[static_cast<size_t>(row + step)]);
    ChangedWorking();
    // `Rebuild` selects the old row number again, which now holds the other action. Selecting the
    // new row keeps the moved action current, so repeated clicks carry it further.
    SGAction->selectRow(row + step);
  };
  connect(up, &QPushButton::clicked, this, [move] { move(-1); });
  connect(down, &QPushButton::clicked, this, [move] { move(1); });
  connect(PreviewButton, &QPushButton::toggled, this, [this](bool on) { SetPreview(on); });
  connect(save_use, &QPushButton::clicked, this, [this] {
    if (Confirm(this, "Really save local color profile ?")) SaveAndUse();
  });
  // Replaces the working copy with the rules in the mission's file; unsaved edits are lost.
  connect(load, &QPushButton::clicked, this, [this] {
    if (MissionFile("colors.txt").empty()) return;
    working_ = graphics::load_color_profile_file(MissionFile("colors.txt"));
    if (!working_) working_ = std::make_shared<graphics::colorrules>();
    // `working_` is now a different object, so a running preview has to be pointed at it;
    // otherwise the map would go on showing the old one. `kept_` is left alone, so ending the
    // preview still restores the earlier rules.
    if (preview_) graphics::GraphicsState.mission_color_rules = working_;
    ChangedWorking();
    SetTitle("default");
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    if (MissionFile("colors.txt").empty() || !Confirm(this, "Really delete local color profile ?")) return;
    std::string full;
    foundation::DataFullPath(MissionFile("colors.txt"), full);
    platform::DeleteFile(full);
    // The preview ends first, so that the live pointer is back on the kept rules and the next line
    // frees those rather than the working copy.
    SetPreview(false);
    graphics::free_color_rules(graphics::GraphicsState.mission_color_rules);
    // A fresh empty list, not null, so rules can be added again at once.
    working_ = std::make_shared<graphics::colorrules>();
    ApplyColourProfiles();
    Rebuild();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Callers treat an empty result as "no file possible" and test for it before reading. The path is
// not a full one: before a write or a delete it goes through `DataFullPath`.
std::string TFConfigsInt::MissionFile(const std::string& name) const {
  // A map that was never saved has no mission folder: its profile lives in
  // memory only.
  if (session::MissionFolders.mission_name.empty()) return {};
  return session::MissionFolder(session::MissionFolders.mission_name) + name;
}

void TFConfigsInt::SetTitle(const std::string& what) { setWindowTitle(Text("Local configs: " + what)); }

void TFConfigsInt::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The window edits a copy, so changes do not reach the live rules until the preview or a save.
  // With no mission rules the copy is an empty list, so `working_` is set while the window is
  // shown.
  working_ = graphics::copy_color_rules(graphics::GraphicsState.mission_color_rules);
  if (!working_) working_ = std::make_shared<graphics::colorrules>();
  const std::string names = ReadText([this] {
    std::string full;
    if (const std::string file = MissionFile("colors_profile_names.txt"); !file.empty()) foundation::DataFullPath(file, full);
    return full;
  }());
  names_ = ReadProfileNames(std::span(reinterpret_cast<const uint8_t*>(names.data()), names.size()));
  Rebuild();
  // Selecting the first rule comes after `Rebuild`, which fills the list; the change of row then
  // fills the two grids.
  if (LBCommands->count() > 0) LBCommands->setCurrentRow(0);
  RefreshSlots();
  SetTitle("default");
}

void TFConfigsInt::hideEvent(QHideEvent* event) {
  // The preview has to end before the working copy is released, so that the live rules go back to
  // the kept ones. Edits that were not saved are dropped with the copy.
  SetPreview(false);
  working_.reset();
  QDialog::hideEvent(event);
}

// Gives null when no rule is selected. The pointer leads into the vector of `working_`, so it must
// not be used after a rule was added or removed or the copy was replaced.
graphics::colorrule* TFConfigsInt::CurrentRule() {
  const int row = LBCommands->currentRow();
  if (!working_ || row < 0 || row >= static_cast<int>(working_->size())) return nullptr;
  return &(*working_)[static_cast<size_t>(row)];
}

void TFConfigsInt::Rebuild() {
  // The current rows are read before anything is cleared, so the selection survives the refill.
  const int rule_row = LBCommands->currentRow();
  const int cond_row = SGCond->currentRow(), act_row = SGAction->currentRow();
  {
    // Clearing the list and setting its row would emit `currentRowChanged` and call this method
    // again from inside itself.
    const QSignalBlocker block(LBCommands);
    LBCommands->clear();
    if (working_)
      for (const graphics::colorrule& r : *working_) LBCommands->addItem(Text(RuleListLine(r)));
    // After the last of four rules is deleted the old row is 3 and the count 3, so row 2 is
    // selected. With an empty list the result is -1, no selection.
    LBCommands->setCurrentRow(std::min(rule_row, LBCommands->count() - 1));
  }
  // Read only now, since it depends on the row just restored and on a list that may have become
  // shorter.
  graphics::colorrule* rule = CurrentRule();
  SGCond->setRowCount(rule ? static_cast<int>(rule->conditions.size()) : 0);
  SGAction->setRowCount(rule ? static_cast<int>(rule->operations.size()) : 0);
  if (rule != nullptr) {
    for (size_t i = 0; i < rule->conditions.size(); ++i) {
      const graphics::tcolorcom& t = rule->conditions[i];
      // The table takes ownership of the items and deletes the ones they replace.
      SGCond->setItem(static_cast<int>(i), 0, new QTableWidgetItem(t.not_flag ? "not" : ""));
      SGCond->setItem(static_cast<int>(i), 1, new QTableWidgetItem(Text(TermKindName(t.kind))));
      SGCond->setItem(static_cast<int>(i), 2, new QTableWidgetItem(Text(TermValueText(t))));
    }
    for (size_t i = 0; i < rule->operations.size(); ++i) {
      const graphics::tcolorcom& t = rule->operations[i];
      SGAction->setItem(static_cast<int>(i), 0, new QTableWidgetItem(Text(TermKindName(t.kind))));
      SGAction->setItem(static_cast<int>(i), 1, new QTableWidgetItem(Text(TermValueText(t))));
    }
  }
  SGCond->setVisible(SGCond->rowCount() > 0);
  SGAction->setVisible(SGAction->rowCount() > 0);
  // Without this the term being edited would lose its selection after each change. The row is cut
  // to the new count in the same way as for the rules.
  if (cond_row >= 0) SGCond->selectRow(std::min(cond_row, SGCond->rowCount() - 1));
  if (act_row >= 0) SGAction->selectRow(std::min(act_row, SGAction->rowCount() - 1));
}

// To be called after a change to `working_`. Without a preview the live rules are untouched, so
// the palettes need no new work.
void TFConfigsInt::ChangedWorking() {
  Rebuild();
  if (preview_) ApplyColourProfiles();
}

void TFConfigsInt::AddRule() {
  if (!working_) working_ = std::make_shared<graphics::colorrules>();
  working_->push_back({});
  ChangedWorking();
  // The new row exists only after the rebuild, so it is selected last; that also shows the new
  // rule's empty grids.
  LBCommands->setCurrentRow(LBCommands->count() - 1);
}

// Appends to the selected rule, or to the first one when none is selected. With no rules at all
// there is still no current rule, and the term is dropped.
void TFConfigsInt::AddTerm(bool condition, const graphics::tcolorcom& term) {
  if (LBCommands->currentRow() < 0) LBCommands->setCurrentRow(0);
  graphics::colorrule* rule = CurrentRule();
  if (rule == nullptr) return;
  (condition ? rule->conditions : rule->operations).push_back(term);
  ChangedWorking();
}

// Swaps the working copy in as the live rules and back again. The preview shares the object and
// does not copy it, so later edits reach the map as soon as `ChangedWorking` applies the profiles.
void TFConfigsInt::SetPreview(bool on) {
  // Switching on twice would store the working copy in `kept_` and lose the real rules, so a
  // repeated call has to stop here.
  if (on == preview_) return;
  graphics::TGraphicsState& g = graphics::GraphicsState;
  if (on) {
    kept_ = g.mission_color_rules;
    g.mission_color_rules = working_;
  } else {
    g.mission_color_rules = kept_;
    kept_.reset();
  }
  preview_ = on;
  {
    // The button's `toggled` signal also calls this method. When code ends the preview, the button
    // is only brought into line, without a second call.
    const QSignalBlocker block(PreviewButton);
    PreviewButton->setChecked(on);
  }
  ApplyColourProfiles();
}

// Writes the copy to `colors.txt`, then makes the live rules from that file. A failed write
// returns before anything else changes, so the edits and a running preview remain.
void TFConfigsInt::SaveAndUse() {
  if (session::MissionFolders.mission_name.empty()) {
    QMessageBox::critical(this, "Error", "The map has no mission folder yet: save it first");
    return;
  }
  std::string full;
  foundation::DataFullPath(MissionFile("colors.txt"), full);
  try {
    graphics::SaveColorProfile(working_.get(), full);
  } catch (const std::exception& e) {
    QMessageBox::critical(this, "Error", Text(e.what()));
    return;
  }
  // The order matters: ending the preview puts the kept rules back, these are freed, and then the
  // saved file is loaded in their place. Freeing first would hit the working copy while it is
  // previewed.
  SetPreview(false);
  graphics::free_color_rules(graphics::GraphicsState.mission_color_rules);
  graphics::load_color_profiles(MissionFile("colors.txt"), true, false);
  ApplyColourProfiles();
  Rebuild();
  SetTitle("default");
}

// Stores the copy in a numbered file only; `colors.txt` and the live rules are not changed. The
// slots are refreshed after an error too, so they show what is really there.
void TFConfigsInt::SaveSlot(int32_t slot) {
  if (session::MissionFolders.mission_name.empty()) {
    QMessageBox::critical(this, "Error", "The map has no mission folder yet: save it first");
    return;
  }
  std::string full;
  foundation::DataFullPath(MissionFile(ProfileSlotFileName(slot)), full);
  try {
    graphics::SaveColorProfile(working_.get(), full);
  } catch (const std::exception& e) {
    QMessageBox::critical(this, "Error", Text(e.what()));
  }
  RefreshSlots();
}

// Takes a slot's rules into the working copy, dropping unsaved edits. `colors.txt` stays as it was
// until "Save && use"; only a running preview shows the loaded rules at once.
void TFConfigsInt::LoadSlot(int32_t slot) {
  if (session::MissionFolders.mission_name.empty()) {
    QMessageBox::critical(this, "Error", "The map has no mission folder yet: save it first");
    return;
  }
  working_ = graphics::load_color_profile_file(MissionFile(ProfileSlotFileName(slot)));
  // When the load gives nothing, an empty list takes its place, so the rest of the window has
  // rules to work on.
  if (!working_) working_ = std::make_shared<graphics::colorrules>();
  if (preview_) graphics::GraphicsState.mission_color_rules = working_;
  ChangedWorking();
  SetTitle(std::to_string(slot) + (names_.count(slot) ? " (" + names_[slot] + ")" : std::string()));
}

// All names share one file, so it is written again in full from `names_`. `showEvent` reads it
// back the next time the window opens. A slot can have a name without having a profile.
void TFConfigsInt::NameSlot(int32_t slot, const std::string& name) {
  if (session::MissionFolders.mission_name.empty()) {
    QMessageBox::critical(this, "Error", "The map has no mission folder yet: save it first");
    return;
  }
  names_[slot] = name;
  const std::string text = ProfileNamesText(names_);
  std::string full;
  foundation::DataFullPath(MissionFile("colors_profile_names.txt"), full);
  try {
    map::WriteEngineFile(full, std::vector<uint8_t>(text.begin(), text.end()));
  } catch (const std::exception& e) {
    QMessageBox::critical(this, "Error", Text(e.what()));
  }
  RefreshSlots();
}

void TFConfigsInt::RefreshSlots() {
  for (int32_t n = 1; n <= kSlotCount; ++n) {
    QLineEdit* slot = SaveSlots[static_cast<size_t>(n - 1)];
    slot->setText(Text(names_.count(n) ? names_[n] : std::string()));
    const std::string file = MissionFile(ProfileSlotFileName(n));
    // The empty path of a map without a mission folder is ruled out first, so all its slots come
    // out as unused.
    const bool exists = !file.empty() && foundation::DataFileExists(file, foundation::DataChain.modActive);
    // Slots without a file are painted grey; an empty style sheet gives a used slot its normal
    // look back.
    slot->setStyleSheet(exists ? "" : "background: rgb(212, 208, 200);");
  }
}

}  // namespace editor
