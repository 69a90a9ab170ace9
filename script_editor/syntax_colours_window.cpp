/*
 * Lets the user change the live scheme in ScriptEditorState, so each edit takes effect there at
 * once and not on confirmation. showEvent takes a snapshot, the buttons change the scheme and call
 * ShowClass to repaint, and done, which both accept and reject reach, puts the snapshot back
 * unless confirmed is set. The selected list row is the index of the colour pair being edited.
 * Files written by "Save As" stay even when the window is cancelled.
 */
#include "script_editor/syntax_colours_window.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/host_files.h"
#include "platform/host_paths.h"
#include "script_editor/core/script_editor_state.h"
#include "script_editor/duza_lexer.h"

namespace script_editor {

namespace {

// Packs red into the low byte, then green, then blue: red 255, green 128, blue 0 gives 0x0080FF.
// It has to mirror SchemeColour, or a picked colour would show as another one.
uint32_t SchemeValue(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

void Paint(QWidget* w, const QColor& bg, const QColor& fg) {
  w->setStyleSheet(QString("background-color: %1; color: %2;").arg(bg.name(), fg.name()));
}

// The name is appended without a separator, so ProgramFolder() must end in one.
std::string SyntaxFolder() { return platform::ProgramFolder() + "HEditor/Syntax/"; }

}  // namespace

std::string SchemeIniPath() { return platform::ProgramFolder() + "HEditor.ini"; }

TFrmSyntaxColours::TFrmSyntaxColours(QWidget* owner) : QDialog(owner, Qt::Tool) {
  setObjectName("FrmSyntaxColours");
  setWindowTitle(" ");
  QHBoxLayout* layout = new QHBoxLayout(this);
  list_ = new QListWidget(this);
  // The order of the names must match the order of the scheme's pairs, since rows are used as
  // indexes.
  for (const char* name : kSchemeClassNames) list_->addItem(name);
  layout->addWidget(list_);
  QVBoxLayout* right = new QVBoxLayout();
  example_ = new QLabel("Example Text", this);
  QFont example_font("Courier New");
  example_font.setPixelSize(19);
  example_->setFont(example_font);
  example_->setAlignment(Qt::AlignCenter);
  example_->setMinimumSize(220, 60);
  right->addWidget(example_);
  bg_ = new QPushButton("Background Colour", this);
  fg_ = new QPushButton("Font Colour", this);
  right->addWidget(bg_);
  right->addWidget(fg_);
  QHBoxLayout* buttons = new QHBoxLayout();
  QPushButton* ok = new QPushButton("Ok", this);
  QPushButton* cancel = new QPushButton("Cancel", this);
  QPushButton* defaults = new QPushButton("Default", this);
  QPushButton* load = new QPushButton("Load", this);
  QPushButton* save = new QPushButton("Save As", this);
  for (QPushButton* b : {ok, cancel, defaults, load, save}) buttons->addWidget(b);
  right->addLayout(buttons);
  layout->addLayout(right);
  // Selected before the signal is connected, so nothing is painted yet; showEvent does the first
  // painting.
  list_->setCurrentRow(0);
  choose_colour = [this](const QColor& preset) {
    // A cancelled colour dialog returns an invalid colour; handing back the preset tells
    // PickColour that nothing changed.
    const QColor chosen = QColorDialog::getColor(preset, this);
    return chosen.isValid() ? chosen : preset;
  };
  connect(list_, &QListWidget::currentRowChanged, this, [this](int) { ShowClass(); });
  connect(bg_, &QPushButton::clicked, this, [this] { PickColour(true); });
  connect(fg_, &QPushButton::clicked, this, [this] { PickColour(false); });
  connect(ok, &QPushButton::clicked, this, [this] {
    // Must come before accept(), which leads to done(), where the flag is read.
    confirmed = true;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(defaults, &QPushButton::clicked, this, [this] {
    // Replaces the whole scheme, not just the selected class; "Cancel" still undoes it.
    ScriptEditorState.scheme = DefaultScheme();
    ShowClass();
  });
  connect(load, &QPushButton::clicked, this, [this] {
    platform::CreateHostFolders(SyntaxFolder());
    const QString file = QFileDialog::getOpenFileName(this, "Load", QString::fromStdString(SyntaxFolder()),
                                                      "(*.SyntaxColours)");
    if (file.isEmpty()) return;
    ReadSchemeFile(file.toStdString(), ScriptEditorState.scheme);
    ShowClass();
  });
  connect(save, &QPushButton::clicked, this, [this] {
    platform::CreateHostFolders(SyntaxFolder());
    QString file = QFileDialog::getSaveFileName(this, "Save As", QString::fromStdString(SyntaxFolder()),
                                                "(*.SyntaxColours)");
    if (file.isEmpty()) return;
    // The check is case-sensitive: "dark" becomes "dark.SyntaxColours", and a name that already
    // ends so is kept.
    if (!file.endsWith(".SyntaxColours")) file += ".SyntaxColours";
    WriteSchemeFile(file.toStdString(), ScriptEditorState.scheme);
  });
}

void TFrmSyntaxColours::ShowClass() {
  // With no row selected currentRow() is -1, and the first class is used.
  const int cls = std::max(0, list_->currentRow());
  const TColourPair& pair = ScriptEditorState.scheme[static_cast<size_t>(cls)];
  Paint(example_, SchemeColour(pair.bg), SchemeColour(pair.fg));
  Paint(bg_, SchemeColour(pair.bg), SchemeColour(pair.fg));
  // The font button has the pair swapped, so its background shows the font colour.
  Paint(fg_, SchemeColour(pair.fg), SchemeColour(pair.bg));
}

void TFrmSyntaxColours::PickColour(bool background) {
  const int cls = std::max(0, list_->currentRow());
  TColourPair& pair = ScriptEditorState.scheme[static_cast<size_t>(cls)];
  uint32_t& value = background ? pair.bg : pair.fg;
  const QColor preset = SchemeColour(value);
  const QColor chosen = choose_colour(preset);
  // An unchanged colour leaves the stored number untouched, including its top byte, which
  // SchemeValue would set to zero.
  if (chosen != preset) value = SchemeValue(chosen);
  ShowClass();
}

void TFrmSyntaxColours::showEvent(QShowEvent* event) {
  // The same window can be shown again, and an earlier "Ok" must not make a later "Cancel" keep
  // its edits.
  confirmed = false;
  snapshot_ = ScriptEditorState.scheme;
  ShowClass();
  QDialog::showEvent(event);
}

void TFrmSyntaxColours::done(int result) {
  // Restored before the base class closes the dialog and emits its signals, so handlers of those
  // signals find the final scheme.
  if (!confirmed) ScriptEditorState.scheme = snapshot_;
  QDialog::done(result);
}

}  // namespace script_editor
