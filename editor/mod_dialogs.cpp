/*
 * Builds two modal dialogs that create a mod or pick the one to edit, and applies the pick to the
 * process. The selection window scans the mods into a list that runs parallel to its combo box, so
 * a row number is also the index of the mod. Its create button opens the other dialog and rescans
 * when a mod was made. Launching goes through `ChooseMod`, which changes the current folder and
 * the shared `DataChain` state, and the window closes with acceptance when that returns an empty
 * error text.
 */
#include "editor/mod_dialogs.h"

#include <filesystem>
#include <system_error>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "foundation/mod_state.h"
#include "platform/host_paths.h"

namespace editor {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

std::filesystem::path ModFolder(const std::string& short_name) {
  return std::filesystem::path(platform::ProgramFolder()) / "mods" / short_name;
}

}  // namespace

TFrmCreateMod::TFrmCreateMod(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Create Mod");
  auto* form = new QFormLayout;
  ModNameEdit = new QLineEdit("MyMod", this);
  DirEdit = new QLineEdit("MyMod", this);
  DirEdit->setMaxLength(static_cast<int>(kModShortNameLength));
  VersionEdit = new QLineEdit("1.0", this);
  MenuMusicEdit = new QLineEdit(this);
  form->addRow("Mod Name", ModNameEdit);
  form->addRow("Short Name", DirEdit);
  form->addRow("Version", VersionEdit);
  form->addRow("Menu Music", MenuMusicEdit);
  // The order is a contract: box i is read back by position into `mod.extraction` in
  // `Button1Click`, so reordering the captions would change what each box extracts.
  const char* extract[4] = {"Extract Campaigns", "Extract Multiplayer Maps", "Extract Skirmish Maps",
                            "Extract data, gallery, groundbi and texts"};
  for (size_t i = 0; i < Extract.size(); ++i) {
    Extract[i] = new QCheckBox(extract[i], this);
    form->addRow(Extract[i]);
  }
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* create = buttons->addButton("Create", QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  create->setDefault(true);
  // Wired to `Button1Click` rather than to `accept`, so a failed creation leaves the dialog open
  // with the entries intact.
  connect(create, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void TFrmCreateMod::Button1Click() {
  TNewMod mod;
  mod.name = ModNameEdit->text().toStdString();
  mod.short_name = DirEdit->text().toStdString();
  mod.version = VersionEdit->text().toStdString();
  mod.menu_music = MenuMusicEdit->text().toStdString();
  mod.extraction = {Extract[0]->isChecked(), Extract[1]->isChecked(), Extract[2]->isChecked(), Extract[3]->isChecked()};
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string error = CreateMod(mod);
  QApplication::restoreOverrideCursor();
  // Stored before the error check, so `LastMod` describes a failed attempt as well.
  last_mod_ = mod;
  if (!error.empty()) {
    // Puts back the short name as it stands after `CreateMod`, so the user corrects the value the
    // error is about.
    DirEdit->setText(Text(mod.short_name));
    QMessageBox::critical(this, "Error", Text(error));
    return;
  }
  // Partial extraction still counts as created: the flag is set before the warning, and the dialog
  // is accepted either way.
  created = true;
  // The mod is made; what could not be extracted is said, not hidden.
  if (!mod.not_extracted.empty()) {
    std::string text = std::to_string(mod.not_extracted.size()) + " files were not extracted, the first: ";
    QMessageBox::warning(this, "Warning", Text(text + mod.not_extracted.front()));
  }
  accept();
}

TFrmSelectMod::TFrmSelectMod(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Select Mod");
  ModBox = new QComboBox(this);
  picture_ = new QLabel(this);
  picture_->setMinimumSize(320, 160);
  picture_->setScaledContents(true);
  auto* launch = new QPushButton("Select Mod", this);
  auto* create = new QPushButton("Create Mod", this);
  auto* close = new QPushButton("Close Editor", this);
  launch->setDefault(true);
  connect(launch, &QPushButton::clicked, this, [this] { LaunchButtonClick(); });
  connect(create, &QPushButton::clicked, this, [this] {
    TFrmCreateMod dialog(this);
    dialog.exec();
    // Rescanning selects entry 0, not necessarily the new mod; after a cancel the list and its
    // selection stay as they were.
    if (dialog.created) FillModBox();
  });
  connect(close, &QPushButton::clicked, this, [this] {
    // Set before `reject` so that the caller can tell this button from an ordinary dismissal such
    // as Escape, which leaves the flag false.
    close_editor = true;
    reject();
  });
  connect(ModBox, &QComboBox::currentIndexChanged, this, [this] { ModBoxChange(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(launch);
  buttons->addWidget(create);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(picture_);
  layout->addWidget(ModBox);
  layout->addLayout(buttons);
  FillModBox();
}

void TFrmSelectMod::FillModBox() {
  // Replaced before the combo box is touched, because clearing and adding items emit index changes
  // that run `ModBoxChange` against `mods_`.
  mods_ = ScanMods();
  ModBox->clear();
  for (const TModInfo& mod : mods_) ModBox->addItem(Text(mod.display_name));
  if (!mods_.empty()) ModBox->setCurrentIndex(0);
  // Called explicitly because no signal comes when the index does not change, as with an empty
  // list that stays at -1; the picture must still be hidden then.
  ModBoxChange();
}

void TFrmSelectMod::ModBoxChange() {
  const int index = ModBox->currentIndex();
  picture_->clear();
  // A mod without its picture shows none: no empty frame above the list.
  picture_->hide();
  if (index < 0 || index >= static_cast<int>(mods_.size())) return;
  const std::filesystem::path image = ModFolder(mods_[static_cast<size_t>(index)].short_name) / "modimage.jpg";
  std::error_code error;
  // The overload with an error code does not throw, so an unreadable or absent path simply counts
  // as no picture.
  if (!std::filesystem::is_regular_file(image, error)) return;
  picture_->setPixmap(QPixmap(Text(image.string())));
  picture_->show();
}

void TFrmSelectMod::LaunchButtonClick() {
  const int index = ModBox->currentIndex();
  // An empty list has nothing to launch: the window stays.
  if (index < 0 || index >= static_cast<int>(mods_.size())) return;
  const std::string error = ChooseMod(mods_[static_cast<size_t>(index)]);
  if (!error.empty()) {
    QMessageBox::critical(this, "Error", Text(error));
    return;
  }
  accept();
}

std::string ChooseMod(const TModInfo& mod) {
  const std::string short_name = CleanShortName(mod.short_name);
  // A name that cleaning would alter is refused, not silently corrected, since it becomes both a
  // folder and an ini file name.
  if (short_name != mod.short_name || short_name.empty()) return "Invalid mod name: " + mod.short_name;
  std::error_code error;
  // The current folder belongs to the whole process, so relative paths resolve inside the mod from
  // here on. It comes before the `DataChain` writes so that a failure leaves the earlier mod state
  // untouched.
  std::filesystem::current_path(ModFolder(short_name), error);
  if (error) return "I/O error: cannot open the mod folder " + ModFolder(short_name).string();
  foundation::DataChain.modName = short_name;
  // The parts are joined as plain text, so `gameFolder` has to end with a separator; "MyMod" gives
  // `mods\MyMod.ini` below it.
  foundation::ReadModIni(foundation::DataChain.gameFolder + "mods\\" + short_name + ".ini");
  foundation::DataChain.modActive = true;
  return {};
}

}  // namespace editor
