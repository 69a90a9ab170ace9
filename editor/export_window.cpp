/*
 * Asks for a folder and reports the answer through the dialog result: Export accepts, Cancel
 * rejects, and the caller reads the path from EdPath. Nothing is written here, and the typed path
 * is not checked.
 */
#include "editor/export_window.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace editor {

TFExportBmp::TFExportBmp(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Export BMPs");
  EdPath = new QLineEdit(this);
  EdPath->setObjectName("EdPath");
  EdPath->setMinimumWidth(360);
  ButBrowse = new QPushButton("&Browse", this);
  ButExport = new QPushButton("&Export", this);
  auto* cancel = new QPushButton("Cancel", this);
  auto* path = new QHBoxLayout;
  path->addWidget(EdPath, 1);
  path->addWidget(ButBrowse);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButExport);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Export folder:", this));
  layout->addLayout(path);
  layout->addLayout(buttons);
  ButExport->setDefault(true);
  connect(ButExport, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButBrowse, &QPushButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, "Export BMPs", EdPath->text());
    // Cancelling the folder dialog returns an empty string, and the path already entered is then
    // kept.
    if (!folder.isEmpty()) EdPath->setText(folder);
  });
}

void TFExportBmp::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    // Done on show, when the dialog's size is known. A 400 x 120 dialog on a 1920 x 1080 screen
    // moves to (760, 480).
    move((s.width() - width()) / 2, (s.height() - height()) / 2);
  }
}

}  // namespace editor
