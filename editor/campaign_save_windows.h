// The campaign save windows of Missio&n, "&Testing": `TFCampSave` draws the
// current profile's campaign save tree and picks the save a mission run starts
// from (with a continue-here node under the chosen save), `TFCampSaveInspect`
// lists the variables and characters one save keeps, and `TFEdAsk` asks a
// campaign mission's start question (editor/core/campaign_save_view.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace session {
struct tcampsave;
}

namespace editor {

// The drawn tree; it tells its window of the node under the pointer and of clicks.
class TCampSaveTree : public QWidget {
 public:
  explicit TCampSaveTree(QWidget* parent = nullptr);
  std::function<void(session::tcampsave* node)> hovered, clicked;
  const session::tcampsave* selected = nullptr;
  // The pixel of a node's centre.
  static QPoint NodeCentre(const session::tcampsave& node);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

// `TFEdAsk`: a question with one to three answer buttons; Ask returns the
// number (1..3) of the pressed one, 0 when closed without an answer.
class TFEdAsk : public QDialog {
 public:
  explicit TFEdAsk(QWidget* parent = nullptr);
  int32_t Ask(const std::string& question, const std::vector<std::string>& answers);
  QLabel* PanQuestion = nullptr;
  std::array<QPushButton*, 3> Answers{};

 private:
  int32_t answer_ = 0;
};

// `TFCampSaveInspect`: "Variables", "Dead", "Alive" and "Groups" of one save file.
class TFCampSaveInspect : public QDialog {
 public:
  explicit TFCampSaveInspect(const std::string& file, QWidget* parent = nullptr);
  QListWidget* Variables = nullptr;
  QListWidget* Dead = nullptr;
  QListWidget* Alive = nullptr;
  QListWidget* Groups = nullptr;
};

class TFCampSave : public QDialog {
 public:
  explicit TFCampSave(QWidget* parent = nullptr);
  // On show: the campaign ("Am" when none is chosen), the tree scanned from
  // the profile's saves, the newest save chosen with a continue-here node.
  void Prepare();
  // A click on a node (the tree's clicks come here).
  void NodeClick(session::tcampsave* node);
  void OpenClick();
  void DeleteClick();
  void InspectClick();
  // After OK: the chosen save's name and the answer to its mission's question (1 when none).
  const std::string& Chosen() const { return chosen_; }
  int32_t Answer() const { return answer_; }
  session::tcampsave* Selected() const { return selected_; }
  session::tcampsave* ContinueHere() const { return continue_; }

  TCampSaveTree* Tree = nullptr;
  QPushButton* ButOpen = nullptr;    // "&Open"
  QPushButton* ButDelete = nullptr;  // "&Delete"
  QPushButton* ButInspect = nullptr; // "&Inspect"
  // The questions (tests answer them): OK/Cancel of a delete, and the start question.
  std::function<bool(const std::string& text)> confirm;
  std::function<int32_t(const std::string& question, const std::vector<std::string>& answers)> ask;

 protected:
  void done(int result) override;

 private:
  void Select(session::tcampsave* node);
  void DropContinueHere();
  void ShowButtons();
  session::tcampsave* selected_ = nullptr;
  session::tcampsave* continue_ = nullptr;
  std::string chosen_;
  int32_t answer_ = 1;
};

}  // namespace editor
