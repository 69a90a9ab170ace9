// `TFExpHeight` ("Export Height"): renders the height map (mode 0, with the
// export folder, "&Browse" and "&Export") or the water height map (mode 1,
// written at once to the caller's file; only "Cancel") and shows it. The
// rendering starts half a second after the window shows, so that the window
// is on screen first.
#pragma once

#include <string>

#include <QDialog>
#include <QTimer>

#include "graphics/pictures/png_files.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace editor {

class TFExpHeight : public QDialog {
 public:
  static constexpr int kHeightMode = 0;
  static constexpr int kWaterMode = 1;

  explicit TFExpHeight(QWidget* parent = nullptr);
  // The mode, the water map's target file (an engine path) and the height
  // map's export folder as the host shows it.
  void Prepare(int mode, const std::string& water_file, const QString& folder);
  bool Rendered() const { return rendered_; }
  const graphics::TRgbImage& Picture() const { return picture_; }
  // Why the water map was not written; empty when it was.
  const std::string& Error() const { return error_; }

  QLineEdit* EdPath = nullptr;       // the height map's export folder
  QPushButton* ButBrowse = nullptr;  // "&Browse"
  QPushButton* ButExport = nullptr;  // "&Export"
  QPushButton* ButCancel = nullptr;  // "Cancel"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Render();

  int mode_ = kHeightMode;
  std::string water_file_;
  std::string error_;
  bool rendered_ = false;
  graphics::TRgbImage picture_;
  QWidget* path_panel_ = nullptr;
  QLabel* image_ = nullptr;
  QTimer render_timer_;
};

// The picture as a Qt image (for showing it).
QImage PictureImage(const graphics::TRgbImage& picture);

}  // namespace editor
