// `TFExportBmp` ("Export BMPs"): the folder the Files menu's picture exports
// write into, typed or chosen with "&Browse".
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace editor {

class TFExportBmp : public QDialog {
 public:
  explicit TFExportBmp(QWidget* parent = nullptr);
  QLineEdit* EdPath = nullptr;       // the export folder as the host shows it
  QPushButton* ButBrowse = nullptr;  // "&Browse"
  QPushButton* ButExport = nullptr;  // "&Export"

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace editor
