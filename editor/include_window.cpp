/*
 * Lets the user pick one include library by name or create a new one without leaving the dialog.
 * The list is read afresh at each show and after each attempt to create a library, and Chosen
 * reports the current row once the dialog has closed.
 */
#include "editor/include_window.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "editor/core/include_libraries.h"
#include "editor/mission_dialogs.h"

namespace editor {

TFrmAddIncludes::TFrmAddIncludes(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Add Include File");
  IncludesLB = new QListWidget(this);
  AddButton = new QPushButton("Add", this);
  CreateButton = new QPushButton("Create New", this);
  auto* cancel = new QPushButton("&Cancel", this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AddButton);
  buttons->addWidget(CreateButton);
  buttons->addStretch();
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Select a include file to add to the mission", this));
  layout->addWidget(IncludesLB);
  layout->addLayout(buttons);
  connect(AddButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Cancelling or giving an empty name ends the command with nothing created. The list is refilled
  // after an error too, so it matches what is there.
  connect(CreateButton, &QPushButton::clicked, this, [this] {
    TFQuery query(this);
    std::string name;
    if (!query.Ask("Enter Name", "Name:", name) || name.empty()) return;
    const std::string error = CreateIncludeLibrary(name);
    if (!error.empty()) QMessageBox::critical(this, "Error", QString::fromStdString(error));
    Fill();
  });
}

void TFrmAddIncludes::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Fill();
}

// Rebuilds the list and chooses its first row, so a library just created is not chosen by itself.
void TFrmAddIncludes::Fill() {
  IncludesLB->clear();
  for (const std::string& name : ListIncludeLibraries()) IncludesLB->addItem(QString::fromStdString(name));
  if (IncludesLB->count() > 0) IncludesLB->setCurrentRow(0);
}

// Looks at the current row and not at how the dialog ended, so after Cancel it can still return a
// name; callers need the dialog's result as well.
std::string TFrmAddIncludes::Chosen() const {
  return IncludesLB->currentItem() != nullptr ? IncludesLB->currentItem()->text().toStdString() : std::string();
}

}  // namespace editor
