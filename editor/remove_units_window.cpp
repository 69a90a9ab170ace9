// `TFRemoveUnits`, the "Remove units" window of the Edit menu and of the unit
// list.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/core/remove_units.h"
#include "editor/selection_windows.h"
#include "simulation/definitions/definitions.h"

namespace editor {

TFRemoveUnits::TFRemoveUnits(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Remove units");
  setObjectName("FRemoveUnits");
  const char* nations[4] = {"A&pes", "&American", "Ara&bian", "&Russian"};
  auto* boxes = new QVBoxLayout;
  // The index n also picks choice.nations[n] in RemoveSelectedClick, so the order of the captions
  // carries meaning.
  for (size_t n = 0; n < Nations.size(); ++n) {
    Nations[n] = new QCheckBox(nations[n], this);
    Nations[n]->setChecked(true);
    boxes->addWidget(Nations[n]);
  }
  Oil = new QCheckBox("&Oil sources", this);
  Siberium = new QCheckBox("&Siberit sources", this);
  boxes->addWidget(Oil);
  boxes->addWidget(Siberium);
  CBSide = new QComboBox(this);
  CBSide->setObjectName("CBSide");
  CBTyp = new QComboBox(this);
  CBTyp->setObjectName("CBTyp");
  // RemoveSelectedClick hands on the bare index, so "Vehicle" leaves as kind_entry 2; a reordered
  // list would remove other objects than its text says.
  for (const char* kind : {"all types", "Human", "Vehicle", "Building", "Crates"}) CBTyp->addItem(kind);
  auto* form = new QFormLayout;
  form->addRow("Side", CBSide);
  form->addRow("Type", CBTyp);
  QPushButton* selected = new QPushButton("Remove selected", this);
  QPushButton* all = new QPushButton("Remove ALL", this);
  QPushButton* cancel = new QPushButton("Cancel", this);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {selected, all, cancel}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(boxes);
  layout->addLayout(form);
  layout->addLayout(buttons);
  connect(selected, &QPushButton::clicked, this, [this] { RemoveSelectedClick(); });
  connect(all, &QPushButton::clicked, this, [this] { RemoveAllClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // No is the default button, so Enter pressed in haste removes nothing.
  confirm = [this](const QString& question) {
    return QMessageBox::question(this, "Question", question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  };
  FillBoxes();
}

void TFRemoveUnits::FillBoxes() {
  // Read before clear(), which drops the current index to -1. In the constructor the box is still
  // empty, so keep is -1 and entry 0 gets chosen.
  const int keep = CBSide->currentIndex();
  CBSide->clear();
  const int32_t entries = RemoveUnitsSideEntries(simulation::Definitions.def_max_sides);
  // From the third entry on the number shown is e - 1: entry 2 reads "Side 1", entry 4 "Side 3".
  for (int32_t e = 0; e < entries; ++e)
    CBSide->addItem(e == 0 ? QString("all sides") : e == 1 ? QString("neutral") : QString("Side %1").arg(e - 1));
  // With entry 5 chosen and only 4 entries left, the choice goes back to "all sides".
  CBSide->setCurrentIndex(keep >= 0 && keep < CBSide->count() ? keep : 0);
  if (CBTyp->currentIndex() < 0) CBTyp->setCurrentIndex(0);
}

void TFRemoveUnits::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FillBoxes();
  if (parentWidget() != nullptr) move(parentWidget()->geometry().center() - rect().center());
}

// Answering No leaves everything as it was. After a removal the window stays open, so another
// choice can follow.
void TFRemoveUnits::RemoveSelectedClick() {
  if (!confirm("Really remove selected units and sources?")) return;
  TRemoveUnitsChoice choice;
  for (size_t n = 0; n < Nations.size(); ++n) choice.nations[n] = Nations[n]->isChecked();
  choice.oil = Oil->isChecked();
  choice.siberium = Siberium->isChecked();
  choice.side_entry = CBSide->currentIndex();
  choice.kind_entry = CBTyp->currentIndex();
  RemoveChosenUnits(choice);
  // Runs after the removal, so the owner sees what is left; calling it while unset would throw.
  if (removed) removed();
}

void TFRemoveUnits::RemoveAllClick() {
  if (!confirm("Really remove ALL units?")) return;
  // None of the boxes or lists is read here.
  RemoveAllUnits();
  if (removed) removed();
}

}  // namespace editor
