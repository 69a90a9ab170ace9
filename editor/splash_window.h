// `TFrmSplash`: the picture the editor shows while it starts, with the
// program's version, until the main window's wizard timer hides it.
//
// The pictures come from splash.imgs beside the program (editor/core/
// splash_images.h); each showing picks one of them at random. Without the file
// (or with no picture in it) the window shows the program's name on a plain
// ground. A damaged file keeps the window from showing; ShowError says why.
#pragma once

#include <string>

#include <QWidget>

class QLabel;

namespace editor {

class TFrmSplash : public QWidget {
 public:
  TFrmSplash();
  // Reads the pictures anew and shows one, centred on the screen and painted
  // at once. False, with the reader's error in ShowError, when splash.imgs is
  // damaged (nothing is shown then).
  bool ShowCentred();
  const std::string& ShowError() const { return error_; }
  int BackgroundCount() const { return backgrounds_; }

  QLabel* Image1 = nullptr;
  QLabel* VerLabel = nullptr;   // white
  QLabel* VerLabel2 = nullptr;  // black, one pixel left of and below the white one

 private:
  std::string error_;
  int backgrounds_ = 0;
};

}  // namespace editor
