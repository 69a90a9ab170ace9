/*
 * Lets the user pick, name and size missions in modal dialogs: a text prompt, an open and a save
 * browser, a new-map dialog and a wizard. Both browsers walk two levels, the groups and then one
 * group's missions, and keep their place in level_, folder_ and level0_row_. Their constructors
 * leave the list empty, so Prepare has to run before they are shown. In the two size dialogs the
 * preview writes to the spin boxes, whose change signal evens the number and redraws the preview.
 * Results are left in members or widgets for the caller to read after the dialog closes.
 */
#include "editor/mission_dialogs.h"

#include <algorithm>

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "editor/core/mission_files.h"
#include "foundation/path_names.h"
#include "platform/host_paths.h"
#include "session/mission_folders.h"

namespace editor {

namespace {

QString DialogText(const std::string& text) { return QString::fromStdString(text); }

constexpr int kPreviewSide = 160;
constexpr int kListWidth = 201;
constexpr const char* kUpItem = "..";

// The host path of an engine path, for Qt's picture loader.
QString HostPath(const std::string& engine_path) { return DialogText(platform::ResolveEnginePath(engine_path)); }

// "No" is the default button, so a stray Enter does not confirm.
bool AskYesNo(QWidget* parent, const QString& question) {
  return QMessageBox::question(parent, "Question", question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

// The same list entries (names) shown in the colour of their level.
void FillFolderList(QListWidget* list, int level, const std::vector<std::string>& names) {
  list->clear();
  const QColor colour = level == 0 ? list->palette().color(QPalette::Highlight) : list->palette().color(QPalette::Text);
  // The up item is added only on the second level and always comes first, ahead of the names.
  // Callers recognise it by its text, so it must never be taken for a mission name.
  if (level == 1) list->addItem(kUpItem);
  for (const std::string& name : names) {
    auto* item = new QListWidgetItem(DialogText(name), list);
    item->setForeground(colour);
  }
}

}  // namespace

// --- TFQuery ---

TFQuery::TFQuery(QWidget* parent) : QDialog(parent) {
  prompt_ = new QLabel(this);
  EdQuery = new QLineEdit(this);
  EdQuery->setObjectName("EdQuery");
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("&Ok", QDialogButtonBox::AcceptRole);
  buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt_);
  layout->addWidget(EdQuery);
  layout->addWidget(buttons);
}

// The text serves as input and output: it fills the field, selected so that typing replaces it,
// and is overwritten only when the dialog is accepted. After a cancel it is unchanged and the
// result is false. An empty answer can be accepted, so callers test for it themselves.
bool TFQuery::Ask(const QString& caption, const QString& prompt, std::string& text) {
  setWindowTitle(caption);
  prompt_->setText(prompt);
  prompt_->setVisible(!prompt.isEmpty());
  EdQuery->setText(DialogText(text));
  EdQuery->selectAll();
  if (exec() != QDialog::Accepted) return false;
  text = EdQuery->text().toStdString();
  return true;
}

void TFQuery::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    // Half the spare space goes to each side: a dialog 400 wide on a screen 1920 wide starts at
    // 760.
    move((s.width() - width()) / 2, (s.height() - height()) / 2);
  }
}

// --- TFOpenMission ---

TFOpenMission::TFOpenMission(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Open Mission");
  setObjectName("FOpenMission");
  LBMissions = new QListWidget(this);
  LBMissions->setObjectName("LBMissions");
  LBMissions->setSortingEnabled(false);
  LDirectory = new QLabel(this);
  LSize = new QLabel(this);
  ImPreview = new QLabel(this);
  ImPreview->setFixedSize(256, 200);
  ImPreview->setAlignment(Qt::AlignCenter);
  ButOpen = new QPushButton("&ChDir", this);
  ButRemove = new QPushButton("&Remove", this);
  ButDuplicate = new QPushButton("&Duplicate as", this);
  ButUp = new QPushButton("Up", this);
  QPushButton* cancel = new QPushButton("Cancel", this);
  // The default button keeps its place while ShowSelection changes its caption between "&ChDir"
  // and "&Open"; OpenClick decides by the level and the folder, not by the caption.
  ButOpen->setDefault(true);
  auto* preview = new QVBoxLayout;
  preview->addWidget(LSize);
  preview->addWidget(ImPreview);
  preview->addStretch();
  auto* lists = new QHBoxLayout;
  lists->addWidget(LBMissions, 1);
  lists->addLayout(preview);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {ButOpen, ButRemove, ButDuplicate, ButUp, cancel}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LDirectory);
  layout->addLayout(lists);
  layout->addLayout(buttons);
  resize(560, 400);
  connect(ButOpen, &QPushButton::clicked, this, [this] { OpenClick(); });
  connect(ButUp, &QPushButton::clicked, this, [this] { UpClick(); });
  connect(ButRemove, &QPushButton::clicked, this, [this] { RemoveClick(); });
  connect(ButDuplicate, &QPushButton::clicked, this, [this] { DuplicateClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(LBMissions, &QListWidget::itemDoubleClicked, this, [this] { OpenClick(); });
  // Every change of row updates the buttons and the preview. FillList still calls ShowSelection
  // itself, because setting a row that is already current emits nothing.
  connect(LBMissions, &QListWidget::currentRowChanged, this, [this] { ShowSelection(); });
  // RemoveClick and DuplicateClick ask only through these two functions, so assigning others
  // replaces the message box and the prompt without touching the click code.
  confirm = [this](const QString& question) { return AskYesNo(this, question); };
  ask_name = [this](const QString& caption, std::string& name) {
    TFQuery query(this);
    return query.Ask(caption, "New Mission Name:", name);
  };
}

void TFOpenMission::Prepare(const std::string& current_map) {
  std::string group, name;
  session::split_mission_name(current_map, group, name);
  chosen_.clear();
  level0_row_ = -1;
  level_ = 0;
  folder_.clear();
  // The dialog opens inside the current map's group only if the map name has a backslash and the
  // group still lists missions; otherwise it starts at the first level. The group goes into
  // folder_ unchanged and is later joined directly to a name, so it has to end in a backslash, as
  // the one built in OpenClick does.
  if (current_map.find('\\') != std::string::npos && !ListMissionFolders(group).empty()) {
    level_ = 1;
    folder_ = group;
  }
  FillList();
}

void TFOpenMission::FillList() {
  if (level_ == 0) {
    FillFolderList(LBMissions, 0, ListMissionFolders(""));
    // level0_row_ is -1 until a group has been entered, which leaves nothing selected. The upper
    // bound covers a list that has become shorter: remembered row 5 with 4 entries left selects
    // row 3, and an empty list gives -1.
    LBMissions->setCurrentRow(std::min(level0_row_, LBMissions->count() - 1));
  } else {
    FillFolderList(LBMissions, 1, ListMissionFolders(folder_));
    LBMissions->setCurrentRow(-1);
  }
  ShowSelection();
}

// Gives the full mission name, or an empty string when nothing or the up item is selected. On the
// second level folder_ already ends in a backslash, so "A\" and "B" give "A\B".
std::string TFOpenMission::SelectedName() const {
  const QListWidgetItem* item = LBMissions->currentItem();
  if (item == nullptr || item->text() == kUpItem) return {};
  return (level_ == 1 ? folder_ : std::string()) + item->text().toStdString();
}

void TFOpenMission::ShowSelection() {
  const std::string selected = SelectedName();
  // On the second level every entry but the up item counts as a mission. On the first level the
  // folder has to be checked, since it may be a group.
  const bool mission = !selected.empty() && (level_ == 1 || IsMissionFolder(selected));
  if (level_ == 0) {
    // A folder that is a mission itself opens from the first level.
    ButOpen->setText(mission ? "&Open" : "&ChDir");
    ButOpen->setEnabled(LBMissions->currentItem() != nullptr);
    ButRemove->setEnabled(false);
    ButDuplicate->setEnabled(false);
    ButUp->setEnabled(false);
    LDirectory->setText("Directory: None Selected");
  } else {
    ButOpen->setText("&Open");
    ButOpen->setEnabled(LBMissions->currentItem() != nullptr);
    ButRemove->setEnabled(!selected.empty());
    ButDuplicate->setEnabled(!selected.empty());
    ButUp->setEnabled(true);
    LDirectory->setText(DialogText("Directory: " + folder_));
  }
  // On the second level, or with a mission selected, the list is held at its narrow width to leave
  // room for the preview.
  LBMissions->setFixedWidth(level_ == 1 || mission ? kListWidth : QWIDGETSIZE_MAX);
  // setFixedWidth sets the minimum as well as the maximum. In the wide case this line brings the
  // minimum back down to 201, without which the list would demand the largest width Qt allows.
  LBMissions->setMinimumWidth(kListWidth);
  const bool show_preview = mission;
  LSize->setVisible(show_preview);
  ImPreview->setVisible(show_preview);
  if (!show_preview) return;
  LSize->setText(DialogText("Size: " + MissionMapSize(selected)));
  const std::string picture = MissionPreviewPath(selected);
  // The pixmap stays null when there is no picture or it cannot be loaded, and setting it then
  // clears the picture of the mission selected before.
  QPixmap pixmap;
  if (!picture.empty()) pixmap.load(HostPath(picture));
  ImPreview->setPixmap(pixmap);
}

// Reached from the button, a double click and the Enter key. On the first level a mission folder
// is chosen at once and any other folder is entered; on the second the up item goes back and every
// other entry is chosen. The dialog is accepted only after chosen_ is set.
void TFOpenMission::OpenClick() {
  QListWidgetItem* item = LBMissions->currentItem();
  if (item == nullptr) return;
  if (level_ == 0) {
    const std::string name = item->text().toStdString();
    if (IsMissionFolder(name)) {
      chosen_ = name;
      accept();
      return;
    }
    // The row is remembered before FillList, which clears the list and with it the current row and
    // the item. The name was copied above for the same reason.
    level0_row_ = LBMissions->currentRow();
    level_ = 1;
    folder_ = name + "\\";
    FillList();
    return;
  }
  if (item->text() == kUpItem) {
    UpClick();
    return;
  }
  chosen_ = folder_ + item->text().toStdString();
  accept();
}

void TFOpenMission::UpClick() {
  // The button is disabled on the first level, but Backspace arrives here on either level, so the
  // test is needed.
  if (level_ == 0) return;
  level_ = 0;
  folder_.clear();
  FillList();
}

// Enter and Backspace are handled here and not passed on. Other keys go to QDialog, which keeps
// Escape closing the dialog.
void TFOpenMission::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OpenClick();
    return;
  }
  if (event->key() == Qt::Key_Backspace) {
    UpClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFOpenMission::RemoveClick() {
  const std::string name = SelectedName();
  // Only entries of a group can be removed. The up item gives an empty name and stops here too.
  if (name.empty() || level_ != 1) return;
  if (!confirm(DialogText("Really remove misson " + name + " ?"))) return;
  std::string error;
  if (!RemoveEditorMission(name, error)) QMessageBox::critical(this, "Error", DialogText(error));
  // The list is read again after a failure as well, so it shows what is really on disk.
  FillList();
}

void TFOpenMission::DuplicateClick() {
  const std::string source = SelectedName();
  if (source.empty() || level_ != 1) return;
  const std::vector<std::string> listed = ListMissionFolders(folder_);
  // The current item cannot be null here, because a non-empty SelectedName comes from one.
  std::string typed = LBMissions->currentItem()->text().toStdString();
  std::string cleaned;
  // Asks until the cleaned name is neither empty nor already listed in this group, or until the
  // user cancels. The typed text survives each round, so the user corrects it instead of starting
  // over.
  for (;;) {
    if (!ask_name(DialogText("Duplicating mission '" + source + "'..."), typed)) return;
    cleaned = CleanTypedMissionName(typed);
    if (!cleaned.empty() && !NameListed(cleaned, listed)) break;
  }
  std::string error;
  if (!DuplicateEditorMission(source, folder_ + cleaned, error)) QMessageBox::critical(this, "Error", DialogText(error));
  FillList();
  // The list was rebuilt, so the copy has to be found by its text. MatchFixedString compares whole
  // texts without regard to case; if the copy failed and nothing matches, no entry is selected.
  const QList<QListWidgetItem*> copies = LBMissions->findItems(DialogText(cleaned), Qt::MatchFixedString);
  if (!copies.isEmpty()) LBMissions->setCurrentItem(copies.front());
}

// --- TFSaveAs ---

TFSaveAs::TFSaveAs(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Save As");
  setObjectName("FSaveAs");
  LBMissions = new QListWidget(this);
  LBMissions->setObjectName("LBMissions");
  ButUp = new QPushButton("Up", this);
  BtnNewDir = new QPushButton("New directory", this);
  EdDir = new QLineEdit(this);
  EdDir->setObjectName("EdDir");
  EdDir->setReadOnly(true);
  EdName = new QLineEdit(this);
  EdName->setObjectName("EdName");
  BtnSave = new QPushButton("&Save", this);
  BtnSave->setObjectName("BtnSave");
  QPushButton* cancel = new QPushButton("Cancel", this);
  BtnSave->setDefault(true);
  auto* top = new QHBoxLayout;
  top->addWidget(ButUp);
  top->addWidget(BtnNewDir);
  top->addStretch();
  auto* form = new QFormLayout;
  form->addRow("Directory:", EdDir);
  form->addRow("Name:", EdName);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BtnSave);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(LBMissions);
  layout->addLayout(form);
  layout->addLayout(buttons);
  resize(360, 420);
  connect(ButUp, &QPushButton::clicked, this, [this] { UpClick(); });
  connect(BtnNewDir, &QPushButton::clicked, this, [this] { NewDirClick(); });
  // Saving accepts the dialog without further tests, so CheckSave must keep this button disabled
  // whenever the target is incomplete.
  connect(BtnSave, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(EdName, &QLineEdit::textChanged, this, [this] { CheckSave(); });
  // A click on a mission copies its name into the field, ready for saving over it. On the first
  // level the entries are groups and are not copied.
  connect(LBMissions, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (level_ == 1 && item->text() != kUpItem) EdName->setText(item->text());
  });
  connect(LBMissions, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (level_ == 0) {
      EnterGroup(item->text());
    } else if (item->text() == kUpItem) {
      UpClick();
    }
  });
  ask_name = [this](const QString& caption, std::string& name) {
    TFQuery query(this);
    return query.Ask(caption, "New directory: ", name);
  };
}

void TFSaveAs::Prepare(const std::string& current_map) {
  std::string group, name;
  session::split_mission_name(current_map, group, name);
  level0_row_ = -1;
  level_ = 0;
  folder_.clear();
  // The folder only has to exist here. Unlike the open dialog, this one may start in a group
  // without missions, since a new one can be saved there.
  if (current_map.find('\\') != std::string::npos && session::IsDirectory(MissionsRoot() + group)) {
    level_ = 1;
    folder_ = group;
  }
  EdName->clear();
  Refresh();
}

// Plain joining works because the directory field shows folder_ with its closing backslash: "A\"
// and "B" give "A\B".
std::string TFSaveAs::Target() const { return EdDir->text().toStdString() + EdName->text().toStdString(); }

void TFSaveAs::EnterGroup(const QString& group) {
  // The row has to be read before Refresh clears the list, so that UpClick can return to it.
  level0_row_ = LBMissions->currentRow();
  level_ = 1;
  folder_ = group.toStdString() + "\\";
  Refresh();
}

void TFSaveAs::UpClick() {
  level_ = 0;
  folder_.clear();
  Refresh();
}

void TFSaveAs::NewDirClick() {
  std::string typed;
  if (!ask_name("New directory", typed)) return;
  const std::string cleaned = CleanTypedMissionName(typed);
  if (cleaned.empty()) return;
  const std::string path = MissionsRoot() + cleaned;
  // A folder that already exists is accepted without a message; only a failed creation is
  // reported. The folder is made directly under the missions root, which matches the button being
  // enabled on the first level only.
  if (!session::IsDirectory(path) && !session::CreateDirectoryPath(path))
    QMessageBox::critical(this, "Error", DialogText("Cannot create " + path));
  Refresh();
}

void TFSaveAs::Refresh() {
  if (level_ == 0) {
    FillFolderList(LBMissions, 0, ListMissionFolders(""));
    LBMissions->setCurrentRow(std::min(level0_row_, LBMissions->count() - 1));
  } else {
    FillFolderList(LBMissions, 1, ListMissionFolders(folder_));
    LBMissions->setCurrentRow(-1);
  }
  ButUp->setEnabled(level_ == 1);
  BtnNewDir->setEnabled(level_ == 0);
  EdDir->setText(DialogText(folder_));
  // Called directly because the button also depends on folder_, whose change sends no signal from
  // the name field.
  CheckSave();
}

void TFSaveAs::CheckSave() {
  // The name becomes one folder name: what a mission name may not hold is dropped.
  const QString typed = EdName->text();
  const std::string cleaned = CleanTypedMissionName(typed.toStdString());
  // Setting the text emits textChanged and enters this method again. The inner call finds the text
  // already clean and goes no further, which relies on CleanTypedMissionName returning its own
  // output unchanged.
  if (DialogText(cleaned) != typed) EdName->setText(DialogText(cleaned));
  // An empty folder_ means the first level, so a mission can be saved only inside a group.
  BtnSave->setEnabled(!folder_.empty() && !cleaned.empty());
}

// --- the size preview ---

QPixmap MapSizePreview(int width, int height, double scale) {
  QPixmap pixmap(kPreviewSide, kPreviewSide);
  pixmap.fill(Qt::black);
  QPainter painter(&pixmap);
  painter.setPen(Qt::green);
  // Rows are drawn at three quarters of a column's size, computed in whole numbers before scaling.
  // A map of 60 by 80 becomes a square of 60 by 60 at scale 1, and of 24 by 24 at 0.4.
  painter.drawRect(0, 0, static_cast<int>(width * scale), static_cast<int>((height * 3 / 4) * scale));
  return pixmap;
}

namespace {

// The preview label: a press or drag sets the size from the pointer.
class TSizePreview : public QLabel {
 public:
  TSizePreview(QSpinBox* dx, QSpinBox* dy, double scale, QWidget* parent)
      : QLabel(parent), dx_(dx), dy_(dy), scale_(scale) {
    setFixedSize(kPreviewSide, kPreviewSide);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override { Take(event); }
  void mouseMoveEvent(QMouseEvent* event) override {
    // A move counts only with the left button held, so passing over the label changes nothing.
    if (event->buttons() & Qt::LeftButton) Take(event);
  }

 private:
  void Take(QMouseEvent* event) {
    // Reverses the scaling of MapSizePreview. At scale 1 the point 59, 59 gives a width of 60 and
    // a height of 59 * 4 / 3 + 1 = 79, which KeepEven raises to 80. A drag beyond the edge can
    // give values outside the limits, and the spin boxes clamp them.
    int x = static_cast<int>(event->position().x() / scale_), y = static_cast<int>(event->position().y() / scale_);
    // Shift takes the smaller distance for both directions, so the drawn outline is square; the
    // hex counts still differ by the factor 4/3.
    if (event->modifiers() & Qt::ShiftModifier) x = y = std::min(x, y);
    dx_->setValue(x + 1);
    dy_->setValue(y * 4 / 3 + 1);
  }
  QSpinBox* dx_;
  QSpinBox* dy_;
  double scale_;
};

QSpinBox* SizeBox(QWidget* parent, const char* name, int minimum, int maximum, int value) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  // The range is set before the value, because a spin box clamps a value to the range in force at
  // that moment.
  box->setRange(minimum, maximum);
  box->setSingleStep(2);
  box->setValue(value);
  return box;
}

// An odd size goes up by one (the box's own maximum holds it).
void KeepEven(QSpinBox* box, const std::function<void()>& redraw) {
  QObject::connect(box, &QSpinBox::valueChanged, box, [box, redraw](int value) {
    const int even = EvenMapSize(value);
    if (even != value && even <= box->maximum()) {
      // Setting the even value emits valueChanged again, and that inner call does the redraw;
      // returning here avoids a second one. Typing 61 thus sets 62 and redraws once. If the even
      // number would exceed the maximum, the odd one stays and is drawn.
      box->setValue(even);
      return;
    }
    redraw();
  });
}

}  // namespace

// --- TFNewMap ---

TFNewMap::TFNewMap(QWidget* parent) : QDialog(parent) {
  setWindowTitle("New Map");
  SEdDX = SizeBox(this, "SEdDX", kMinMapWidth, kMaxMapWidth, 60);
  SEdDY = SizeBox(this, "SEdDY", kMinMapHeight, kMaxMapHeight, 80);
  EdName = new QLineEdit(this);
  EdName->setObjectName("EdName");
  EdName->setEnabled(false);
  ImSize = new TSizePreview(SEdDX, SEdDY, 1.0, this);
  // Connected after ImSize exists, because Redraw writes to it. The starting values were set
  // before this and emitted nothing here, hence the direct Redraw at the end.
  KeepEven(SEdDX, [this] { Redraw(); });
  KeepEven(SEdDY, [this] { Redraw(); });
  auto* form = new QFormLayout;
  form->addRow("x size", SEdDX);
  form->addRow("y size", SEdDY);
  form->addRow("Name", EdName);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
  buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  // Removes every connection from the button box to this dialog, so it has to stay ahead of the
  // rejected connection below, which it would otherwise remove too. OK then goes through OkClick
  // alone, which can keep the dialog open.
  disconnect(buttons, nullptr, this, nullptr);
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addLayout(form);
  row->addWidget(ImSize);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
  Redraw();
}

void TFNewMap::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Redraw();
}

void TFNewMap::Redraw() { ImSize->setPixmap(MapSizePreview(SEdDX->value(), SEdDY->value(), 1.0)); }

void TFNewMap::OkClick() {
  // The name is required only while its field is enabled. The constructor disables it, so by
  // default an empty name is accepted.
  if (EdName->isEnabled() && EdName->text().isEmpty()) {
    QMessageBox::warning(this, "Warning", "Please enter a shortname for the map");
    return;
  }
  accept();
}

// --- TFrmWizard ---

TFrmWizard::TFrmWizard(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Wizard");
  setObjectName("FrmWizard");
  WizLabel = new QLabel("Select an Action", this);
  Pages = new QStackedWidget(this);

  auto* first = new QWidget(Pages);
  auto* first_layout = new QVBoxLayout(first);
  for (const char* line : {"Welcome to the Quelmark Editor. With this program you can make single player missions and",
                           "multiplayer maps.", "If you are new to this program you should try the tutorials at:"})
    first_layout->addWidget(new QLabel(line, first));
  // The tutorials page lies in the program's own help folder.
  auto* link = new QLabel("<a href=\"help/tutorials.html\">help/tutorials.html</a>", first);
  link->setOpenExternalLinks(true);
  first_layout->addWidget(link);
  // The order of the captions has to match the values of TWizardChoice, since NextClick casts the
  // button's index to it.
  const char* choices[4] = {"Start a new Singleplayer mission", "Start a new Multiplayer map", "Load a map",
                            "Start a new Skirmish map"};
  auto* choice_group = new QButtonGroup(first);
  auto* nations_box = new QGroupBox(first);
  auto* nations_layout = new QHBoxLayout(nations_box);
  const char* nations[3] = {"American", "Arabian", "Russian"};
  for (int n = 0; n < 3; ++n) {
    // These buttons have another parent than the choices, so Qt keeps the two sets exclusive
    // separately and picking a nation does not clear the chosen action.
    Nations[n] = new QRadioButton(nations[n], nations_box);
    nations_layout->addWidget(Nations[n]);
  }
  Nations[0]->setChecked(true);
  for (int c = 0; c < 4; ++c) {
    Choices[c] = new QRadioButton(choices[c], first);
    choice_group->addButton(Choices[c], c);
    first_layout->addWidget(Choices[c]);
    if (c == 0) first_layout->addWidget(nations_box);
  }
  Choices[0]->setChecked(true);
  Pages->addWidget(first);

  auto* second = new QWidget(Pages);
  EdName = new QLineEdit(second);
  EdName->setObjectName("EdName");
  SEdDX = SizeBox(second, "SEdDX", 1, kMaxMapWidth, 60);
  SEdDY = SizeBox(second, "SEdDY", 1, kMaxMapHeight, 80);
  // 160 / 400 gives 0.4, so a map 100 wide is drawn 40 pixels wide. Redraw works out the same
  // factor; if the two differed, a drag would set another size than the one drawn under the
  // pointer.
  constexpr double kScale = static_cast<double>(kPreviewSide) / 400.0;
  ImSize = new TSizePreview(SEdDX, SEdDY, kScale, second);
  KeepEven(SEdDX, [this] { Redraw(); });
  KeepEven(SEdDY, [this] { Redraw(); });
  auto* form = new QFormLayout;
  form->addRow("Short Name", EdName);
  form->addRow("x size", SEdDX);
  form->addRow("y size", SEdDY);
  auto* second_layout = new QHBoxLayout(second);
  second_layout->addLayout(form);
  second_layout->addWidget(ImSize);
  Pages->addWidget(second);

  Button2 = new QPushButton("Next", this);
  Button4 = new QPushButton("Close", this);
  Button2->setDefault(true);
  connect(Button2, &QPushButton::clicked, this, [this] { NextClick(); });
  connect(Button4, &QPushButton::clicked, this, [this] { BackClick(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button4);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(WizLabel);
  layout->addWidget(Pages);
  layout->addLayout(buttons);
}

// Each showing starts on the first page with an empty name and cleared results, so nothing from an
// earlier run is taken for a new answer. The sizes and the radio buttons keep their last state.
void TFrmWizard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Pages->setCurrentIndex(0);
  Button2->setText("Next");
  Button4->setText("Close");
  EdName->clear();
  done = false;
  load_map = false;
  created.clear();
  Redraw();
}

void TFrmWizard::Redraw() {
  ImSize->setPixmap(MapSizePreview(SEdDX->value(), SEdDY->value(), static_cast<double>(kPreviewSide) / 400.0));
}

void TFrmWizard::BackClick() {
  // One button serves both pages: it closes the dialog on the first and returns from the second,
  // where the typed name and sizes are kept.
  if (Pages->currentIndex() == 0) {
    reject();
    return;
  }
  Pages->setCurrentIndex(0);
  WizLabel->setText("Select an option from below");
  Button2->setText("Next");
  Button4->setText("Close");
}

void TFrmWizard::NextClick() {
  done = true;
  // Loading needs neither name nor size, so it ends the wizard straight from the first page with
  // load_map set and created left empty.
  if (Choices[static_cast<int>(TWizardChoice::LoadMap)]->isChecked()) {
    load_map = true;
    accept();
    return;
  }
  if (Pages->currentIndex() == 0) {
    Pages->setCurrentIndex(1);
    WizLabel->setText("Enter a name for the map and pick a size");
    Button2->setText("Finish");
    Button4->setText("Back");
    return;
  }
  if (EdName->text().isEmpty()) {
    QMessageBox::warning(this, "Warning", "Please enter a shortname for the map");
    return;
  }
  TWizardChoice choice = TWizardChoice::Singleplayer;
  for (int c = 0; c < 4; ++c)
    if (Choices[c]->isChecked()) choice = static_cast<TWizardChoice>(c);
  // The nation is the button's index and is passed on for every choice, along with the choice
  // itself; the two helper functions turn the pair into the name and the campaign number.
  int nation = 0;
  for (int n = 0; n < 3; ++n)
    if (Nations[n]->isChecked()) nation = n;
  const std::string name = WizardMissionName(choice, nation, EdName->text().toStdString());
  // create_map returns an empty string on success and the message to show otherwise. If it was
  // never assigned, a fixed message takes its place, so the wizard reports this instead of calling
  // an empty function.
  const std::string error = create_map ? create_map(name, SEdDX->value(), SEdDY->value(),
                                                    WizardCampaignNumber(choice, nation))
                                       : std::string("The wizard cannot make maps here");
  if (!error.empty()) {
    QMessageBox::critical(this, "Error", DialogText(error));
    // The dialog stays open with its entries after a failure, so the user can change them and try
    // again. created is set only once the map has been made.
    return;
  }
  created = name;
  accept();
}

}  // namespace editor
