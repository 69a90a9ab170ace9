/*
 * Draws a campaign's save tree, lets the user pick, inspect or delete a save, and asks a mission's
 * question before that save is handed back. Layout and hit testing come from `CampaignTreeBoxes`
 * and `CampaignNodeAt`; the tree widget only paints and reports nodes through two callbacks. The
 * main window keeps the chosen node and a temporary child node under it, which has to be removed
 * before the choice changes, before a branch is deleted and before the window closes. `Prepare`
 * has to run before the window is used, since it scans the saves and makes the first choice.
 */
#include "editor/campaign_save_windows.h"

#include <algorithm>

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/core/campaign_save_view.h"
#include "foundation/pascal.h"
#include "session/campaign_structure.h"

namespace editor {

namespace {

QString CampText(const std::string& text) { return QString::fromStdString(text); }

QColor StateColour(uint8_t state, const QPalette& palette) {
  switch (state) {
    case 1: return QColor(0, 255, 0);
    case 2: return QColor(255, 255, 0);
    case 3: return QColor(255, 0, 0);
    case kCampStateCurrent: return QColor(255, 255, 255);
    default: return palette.color(QPalette::Button);
  }
}

}  // namespace

// --- TCampSaveTree ---

TCampSaveTree::TCampSaveTree(QWidget* parent) : QWidget(parent) {
  // Without tracking, Qt sends move events only while a button is held, and `hovered` would not
  // fire on a plain hover.
  setMouseTracking(true);
  setMinimumSize(600, kCampTreeTop + kCampTreeStep * session::kCampaignMissions);
}

// Nodes are matched by address, not by name, so the argument has to be the node in the tree itself
// and not a copy. A node that is not drawn gives the point (0, 0).
QPoint TCampSaveTree::NodeCentre(const session::tcampsave& node) {
  for (const TCampNodeBox& box : CampaignTreeBoxes())
    if (box.node == &node) return {box.x, box.y};
  return {};
}

void TCampSaveTree::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  for (const TCampRowLabel& label : CampaignRowLabels()) {
    painter.setPen(label.current ? Qt::white : Qt::black);
    // `drawText` takes the baseline, so the ascent is added to make `label.y` the top of the text.
    painter.drawText(8, label.y + painter.fontMetrics().ascent(), CampText(label.name));
  }
  for (const TCampNodeBox& box : CampaignTreeBoxes()) {
    painter.setPen(Qt::black);
    if (!box.child_x.empty()) {
      // The connector goes 12 pixels below the centre, sideways to each child's x, then down to
      // the top edge of the child's box. It is drawn before this node's rectangle.
      painter.drawLine(box.x, box.y + kCampBoxHalfHeight, box.x, box.y + 12);
      for (const int32_t cx : box.child_x) {
        painter.drawLine(box.x, box.y + 12, cx, box.y + 12);
        painter.drawLine(cx, box.y + 12, cx, box.child_y - kCampBoxHalfHeight);
      }
    }
    const QRect rect(box.x - kCampBoxHalfWidth, box.y - kCampBoxHalfHeight, 2 * kCampBoxHalfWidth,
                     2 * kCampBoxHalfHeight);
    painter.fillRect(rect, StateColour(box.state, palette()));
    // `selected` is only compared with the node's address here, never followed.
    painter.setPen(box.node == selected ? QPen(Qt::white, 3) : QPen(Qt::black));
    painter.drawRect(rect);
    if (!box.marks.empty()) {
      painter.setPen(Qt::white);
      // The marks are drawn twice, black over white and one pixel up and left, so the white shows
      // as an edge that keeps them readable on any state colour.
      painter.drawText(box.x - 8, box.y - 5 + painter.fontMetrics().ascent(), CampText(box.marks));
      painter.setPen(Qt::black);
      painter.drawText(box.x - 9, box.y - 6 + painter.fontMetrics().ascent(), CampText(box.marks));
    }
  }
}

void TCampSaveTree::mouseMoveEvent(QMouseEvent* event) {
  if (session::tcampsave* node = CampaignNodeAt(event->position().x(), event->position().y()); node && hovered)
    hovered(node);
}

void TCampSaveTree::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (session::tcampsave* node = CampaignNodeAt(event->position().x(), event->position().y()); node && clicked)
    clicked(node);
}

// --- TFEdAsk ---

TFEdAsk::TFEdAsk(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Question");
  PanQuestion = new QLabel(this);
  PanQuestion->setWordWrap(true);
  auto* buttons = new QHBoxLayout;
  // The three buttons are made once and hidden; `Ask` shows as many as it needs. Button index 0
  // gives answer 1, which leaves 0 free to mean no answer.
  for (size_t i = 0; i < Answers.size(); ++i) {
    Answers[i] = new QPushButton(this);
    Answers[i]->hide();
    buttons->addWidget(Answers[i]);
    connect(Answers[i], &QPushButton::clicked, this, [this, i] {
      answer_ = static_cast<int32_t>(i) + 1;
      accept();
    });
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PanQuestion);
  layout->addLayout(buttons);
}

int32_t TFEdAsk::Ask(const std::string& question, const std::vector<std::string>& answers) {
  PanQuestion->setText(CampText(question));
  // Buttons past the end of `answers` are hidden again, because an earlier question may have shown
  // them. Answers after the third have no button and are ignored.
  for (size_t i = 0; i < Answers.size(); ++i) {
    Answers[i]->setVisible(i < answers.size());
    if (i < answers.size()) Answers[i]->setText(CampText(answers[i]));
  }
  // Cleared before the dialog runs, so a number from an earlier question cannot come back.
  answer_ = 0;
  return exec() == QDialog::Accepted ? answer_ : 0;
}

// --- TFCampSaveInspect ---

TFCampSaveInspect::TFCampSaveInspect(const std::string& file, QWidget* parent) : QDialog(parent) {
  setWindowTitle(CampText(file));
  auto* grid = new QGridLayout(this);
  // Makes one captioned column and returns its list: the caption in row 0, the list below it in
  // row 1.
  const auto list = [&](const char* caption, int column) {
    grid->addWidget(new QLabel(caption, this), 0, column);
    auto* box = new QListWidget(this);
    grid->addWidget(box, 1, column);
    return box;
  };
  Variables = list("Variables", 0);
  Dead = list("Dead", 1);
  Alive = list("Alive", 2);
  Groups = list("Groups", 3);
  std::string error;
  const TCampSaveContents contents = InspectCampaignSave(file, &error);
  for (const auto& [box, lines] : {std::pair{Variables, &contents.variables}, std::pair{Dead, &contents.dead},
                                   std::pair{Alive, &contents.alive}, std::pair{Groups, &contents.groups}})
    for (const std::string& line : *lines) box->addItem(CampText(line));
  // A read error is shown as a line in the first list, so the window still opens and says why it
  // has little to show.
  if (!error.empty()) Variables->addItem(CampText("The file cannot be read: " + error));
  resize(760, 420);
}

// --- TFCampSave ---

TFCampSave::TFCampSave(QWidget* parent) : QDialog(parent) {
  Tree = new TCampSaveTree(this);
  ButOpen = new QPushButton("&Open", this);
  ButInspect = new QPushButton("&Inspect", this);
  ButDelete = new QPushButton("&Delete", this);
  auto* cancel = new QPushButton("Cancel", this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButOpen);
  buttons->addWidget(ButInspect);
  buttons->addWidget(ButDelete);
  buttons->addStretch();
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Tree, 1);
  layout->addLayout(buttons);
  connect(ButOpen, &QPushButton::clicked, this, [this] { OpenClick(); });
  connect(ButInspect, &QPushButton::clicked, this, [this] { InspectClick(); });
  connect(ButDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Hovering puts the save's name in the window title; it does not change the selection.
  Tree->hovered = [this](session::tcampsave* node) { setWindowTitle(CampText(node->name)); };
  Tree->clicked = [this](session::tcampsave* node) { NodeClick(node); };
  confirm = [this](const std::string& text) {
    return QMessageBox::question(this, "Confirm", CampText(text), QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  };
  ask = [this](const std::string& question, const std::vector<std::string>& answers) {
    TFEdAsk dialog(this);
    return dialog.Ask(question, answers);
  };
}

// The two pointers are cleared without deleting anything: `done` already removed the temporary
// node of the previous showing. They must be null before `Select`, which would otherwise try to
// delete through an old pointer.
void TFCampSave::Prepare() {
  if (!session::Campaign.selected) session::select_campaign(session::kDefaultCampaign);
  setWindowTitle(CampText(session::Campaign.short_name + " campaign"));
  selected_ = continue_ = nullptr;
  chosen_.clear();
  answer_ = 1;
  Select(session::ScanCampaignSaves());
}

// The old temporary node goes first, then a new one is made under `node`. Passing `continue_`
// itself would select a node that was just deleted, which is why `NodeClick` catches that case.
// Null clears the selection and makes no child.
void TFCampSave::Select(session::tcampsave* node) {
  DropContinueHere();
  selected_ = node;
  if (node != nullptr) continue_ = session::new_campaign_save(node);
  ShowButtons();
}

void TFCampSave::DropContinueHere() {
  if (continue_ == nullptr) return;
  session::delete_campaign_save(continue_);
  continue_ = nullptr;
}

void TFCampSave::ShowButtons() {
  ButOpen->setEnabled(selected_ != nullptr);
  ButDelete->setEnabled(selected_ != nullptr);
  ButInspect->setEnabled(selected_ != nullptr);
  // The tree holds its own copy of the pointer, so it has to be set again after each change,
  // before the repaint.
  Tree->selected = selected_;
  Tree->update();
}

// A click on the temporary node means "start from here" and opens the save above it; a click on
// another node moves the selection there.
void TFCampSave::NodeClick(session::tcampsave* node) {
  if (node == continue_) {
    OpenClick();
    return;
  }
  Select(node);
}

void TFCampSave::OpenClick() {
  if (selected_ == nullptr) return;
  DropContinueHere();
  // The mission number comes from a save, so it is clamped before it indexes the mission table.
  const int32_t mission = std::clamp(selected_->mission, 0, session::kCampaignMissions - 1);
  const session::TCampaignMission& m = session::Campaign.campaign.missions[static_cast<size_t>(mission)];
  answer_ = 1;
  // A won mission that asks where to go next asks it here.
  if (m.question_flag != 0 && m.next_count > 1 && ask) {
    std::vector<std::string> answers;
    for (int32_t i = 0; i < std::min(m.next_count, 3); ++i) answers.push_back(m.choice_texts[static_cast<size_t>(i)]);
    // `ask` gives 0 when the question is closed unanswered; that counts as answer 1, and the save
    // is still opened.
    answer_ = std::max(1, ask(m.question, answers));
  }
  chosen_ = selected_->name;
  accept();
}

void TFCampSave::DeleteClick() {
  if (selected_ == nullptr) return;
  const std::vector<session::tcampsave*> branch = CampaignBranch(selected_, continue_);
  if (branch.empty() || !confirm || !confirm(DeleteBranchQuestion(branch.size()))) return;
  DropContinueHere();
  // The temporary node hangs under the selected one, so it is dropped first; otherwise `continue_`
  // would point into the deleted branch. Nothing is selected afterwards, and the buttons stay grey
  // until a node is clicked.
  session::delete_campaign_save_tree(selected_);
  selected_ = nullptr;
  ShowButtons();
}

void TFCampSave::InspectClick() {
  if (selected_ == nullptr) return;
  TFCampSaveInspect inspect(session::CampaignSavesFolder() + selected_->name + ".txt", this);
  inspect.exec();
}

// `accept` and `reject` both end here, so the temporary node goes whichever way the window closes.
// After `OpenClick` it is already gone and the drop does nothing.
void TFCampSave::done(int result) {
  // The continue-here node lives only while the window is open.
  DropContinueHere();
  QDialog::done(result);
}

}  // namespace editor
