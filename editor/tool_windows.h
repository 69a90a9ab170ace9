// The editor's small tool windows: `TFMinimap` (the minimap with the view
// marked), `TFDevelop` ("Develop Info": the overlay's per-hex numbers, refresh
// and autosave periods, measurements, grass tests, ground reload, recording
// status), `TFWind` (the wind model's graph), `TFMemState` ("Memory State"),
// `TFSGrid` (a two-column grid on top, "Hex info") and `TFrmAbout`. The tool
// windows float over the main window and are hidden with it.
#pragma once

#include <functional>
#include <string>

#include <QDialog>
#include <QImage>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace editor {

class TInfoOverlay;
class TEditorModeMachine;

class TFMinimap : public QDialog {
 public:
  explicit TFMinimap(QWidget* parent);
  // `TFMinimap.Update`: the minimap drawn anew, the view's corners marked.
  void Update();
  const QImage& Picture() const { return picture_; }
  // After a click moved the view.
  std::function<void()> view_moved;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QLabel* image_;
  QImage picture_;
  bool always_on_top_ = true;
};

class TFWind : public QDialog {
 public:
  explicit TFWind(QWidget* parent);
  // `TFWind.Plot`: the wind's current values added to the graph.
  void Plot();
  const QImage& Graph() const { return graph_; }

 private:
  void ClearGraph();
  QLabel* image_;
  QLabel* values_;
  QImage graph_;
  int32_t offset_ = 0;
};

class TFDevelop : public QDialog {
 public:
  TFDevelop(TInfoOverlay& overlay, TEditorModeMachine& machine, QWidget* parent);
  // `TFDevelop.Step`: every refresh period the minimap, and the overlay's
  // numbers while shown.
  void Step(int32_t step_counter, int32_t game_tick, bool edit_mode);
  void RefreshRecordStatus();
  TFMinimap* Minimap() const { return minimap_; }
  TFWind* Wind() const { return wind_; }
  // The view needs its overlay redrawn.
  std::function<void()> overlay_changed;

  QComboBox* CBInfo = nullptr;
  QSpinBox* SEdSmerInfo = nullptr;
  QCheckBox* ChBInfo = nullptr;      // "&Show"
  QCheckBox* ChBInfoNuly = nullptr;  // "&Zeros"
  QCheckBox* ChBInfoHexa = nullptr;  // "&Hex"
  QSpinBox* SEdRefresh = nullptr;
  QSpinBox* SEdAutoSave = nullptr;
  QPushButton* SBRecStatus = nullptr;

 private:
  void FillValues();
  void ApplyNumberMode();
  TInfoOverlay& overlay_;
  TEditorModeMachine& machine_;
  TFMinimap* minimap_;
  TFWind* wind_;
  QLabel* record_name_;
};

class TFMemState : public QDialog {
 public:
  explicit TFMemState(QWidget* parent);
  void Calculate();  // "Calculate"
  QTableWidget* SG = nullptr;
};

class TFSGrid : public QDialog {
 public:
  explicit TFSGrid(QWidget* parent);
  // The caption and the rows (label, value), then shown.
  void ShowRows(const QString& caption, const std::vector<std::pair<std::string, std::string>>& rows);
  QTableWidget* SG = nullptr;
};

class TFrmAbout : public QDialog {
 public:
  explicit TFrmAbout(QWidget* parent);
  QLabel* Label7 = nullptr;  // the version text, set by the caller
};

}  // namespace editor
