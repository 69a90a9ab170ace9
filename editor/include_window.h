// `TFrmAddIncludes` ("Add Include File"): picks a script library for the
// mission to include, or creates a new empty one in the mod's Libraries.
#pragma once

#include <string>

#include <QDialog>

class QListWidget;
class QPushButton;

namespace editor {

class TFrmAddIncludes : public QDialog {
 public:
  explicit TFrmAddIncludes(QWidget* parent = nullptr);
  // The chosen library's name; empty for none.
  std::string Chosen() const;
  QListWidget* IncludesLB = nullptr;
  QPushButton* AddButton = nullptr;
  QPushButton* CreateButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Fill();
};

}  // namespace editor
