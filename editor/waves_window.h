// `TFrmWater` ("Waves Editor"): the waves of the map's water drawn as strokes
// on a picture of the whole map with the flooded areas marked (the left
// button draws, the right or middle button pans, the wheel zooms 1x, 2x, 4x),
// selected and moved by the top panel's buttons, kept in the mission's
// waves.dat when the window closes and burnt into the map's water image by
// "Save". The wave list and the zoom live as long as the window.
#pragma once

#include <string>

#include <QDialog>
#include <QTimer>

#include "editor/core/waves.h"

class QComboBox;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace editor {

class TWavePaintBox;

class TFrmWater : public QDialog {
 public:
  explicit TFrmWater(QWidget* parent = nullptr);

  // Showing the window (also the hidden "Button1"): the list read from
  // waves.dat, the pictures made anew.
  void Reload();
  // "Save": the waves burnt into the water image; the message shown, or the
  // error (empty when saved).
  std::string SaveWaterImage(std::string& saved_to);
  const TWaveList& List() const { return list_; }
  TWaveList& List() { return list_; }
  int32_t Zoom() const { return zoom_; }
  int32_t Selected() const;  // the selected wave's index, -1 for none
  // The mission's waves.dat (an engine path); empty without a mission.
  static std::string WavesFile();
  // Writes waves.dat (the old file deleted first); false when it cannot.
  bool WriteWavesFile() const;
  // The picture the window shows (base picture and wave marks).
  const graphics::TRgbImage& Working() const { return working_; }
  // `PaintBox1` as a widget.
  QWidget* PaintBoxWidget() const;
  // The picture's point under a point of the paint box.
  QPoint PicturePoint(QPoint box) const;

  QPushButton* Button2 = nullptr;          // "Save"
  QToolButton* DeleteAllButton = nullptr;  // "Delete All Waves"
  QComboBox* ComboBox = nullptr;           // the waves
  QToolButton* DeleteWaveButton = nullptr;
  QToolButton* IncXButton = nullptr;
  QToolButton* DecXButton = nullptr;
  QToolButton* IncYButton = nullptr;
  QToolButton* DecYButton = nullptr;
  TWavePaintBox* PaintBox1 = nullptr;
  QScrollBar* Scroll_H = nullptr;
  QScrollBar* Scroll_V = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  friend class TWavePaintBox;
  void FillSelector();
  void ApplySelection();
  void DrawMarks();
  void SetScrollRanges();
  void MoveSelected(int32_t dx, int32_t dy);
  void StrokeStart(QPoint picture);
  void StrokeMove(QPoint picture);
  void StrokeEnd();

  TWaveList list_;
  int32_t zoom_ = 2;
  graphics::TRgbImage water_, base_, working_;
  bool stroke_ = false;
  QPoint stroke_start_, stroke_end_{-1, -1};
  bool blink_ = false;
  QTimer highlight_timer_;  // `HighlightTimer`
};

}  // namespace editor
