// `TFGallery` ("Gallery"): the portraits of a face gallery as thumbnails; a
// click on one puts it on the person the unit panel edits.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QImage>

class QComboBox;
class QLabel;

namespace editor {

class TFGallery : public QDialog {
 public:
  explicit TFGallery(QWidget* parent = nullptr);
  // `GalleryCombo`'s names: the gallery files of the data chain (the three
  // nations' when none is found); the first chosen.
  void FillGalleryNames();
  // Loads the named gallery and lays its thumbnails out.
  void ChooseGallery(const std::string& name);
  // A click at a point of the thumbnails' picture: the portrait 1..count, or 0.
  int32_t PortraitAt(int32_t x, int32_t y) const;
  int32_t PortraitCount() const { return static_cast<int32_t>(thumbnails_.size()); }
  // The gallery and the portrait number clicked.
  std::function<void(const std::string& gallery, int32_t number)> picked;

  QComboBox* GalleryCombo = nullptr;
  QLabel* Portraits = nullptr;
  QLabel* GalleryErrorLBL = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Layout();
  std::vector<QImage> thumbnails_;
  std::string gallery_;
};

}  // namespace editor
