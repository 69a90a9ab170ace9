// The demo skin's two forms, built from its templates: a dialog with a list, a
// combo box, an edit, a check box and two buttons, and a message box.
//
// Each form lays itself out by its ui.txt parameter ("DemoDialog",
// "DemoMessage") and builds its controls from the template of the screen width
// it is shown at ("1024_..." or "800_..."); shown again at another interface
// type or width it builds them anew.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/desktop.h"

namespace toolkit {
class TDXImageFrame;
class TDXImageText;
class TDXImageListBox;
class TDXImageComboBox;
class TDXImageEdit;
class TDXImageCheckbox;
class TDXImageButton;
}  // namespace toolkit

namespace demo {

inline constexpr int32_t kCommandOk = 1;
inline constexpr int32_t kCommandCancel = 2;

// A form that builds its controls for the interface type and width it is shown at.
class TDemoForm : public toolkit::TDXForm {
 public:
  using TDXForm::TDXForm;
  ~TDemoForm() override;
  int32_t BuiltForType = -1;
  int32_t BuiltForWidth = -1;
  std::vector<int32_t> Commands;  // every command the form received

  void FormCreate() override { Rebuild(); }
  void FormShow() override;
  void Command(int32_t id) override;
  // The template of the current screen width: prefix + base.
  std::string TemplateName(const std::string& base) const;

 protected:
  virtual void Build() = 0;
  // Controls the form made; freed before a rebuild and with the form.
  std::vector<toolkit::TDXControl*> built_;
  template <class T>
  T* Keep(T* control) {
    built_.push_back(control);
    return control;
  }

 private:
  void Rebuild();
};

class TDemoDialog : public TDemoForm {
 public:
  explicit TDemoDialog(toolkit::TDXControl* desktop) : TDemoForm(desktop, u"DemoDialog") {}
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageText* Title = nullptr;
  toolkit::TDXImageListBox* Names = nullptr;
  toolkit::TDXImageComboBox* Speed = nullptr;
  toolkit::TDXImageEdit* NameEdit = nullptr;
  toolkit::TDXImageCheckbox* Sound = nullptr;
  toolkit::TDXImageButton* Ok = nullptr;
  toolkit::TDXImageButton* Cancel = nullptr;

 protected:
  void Build() override;
};

class TDemoMessage : public TDemoForm {
 public:
  explicit TDemoMessage(toolkit::TDXControl* desktop) : TDemoForm(desktop, u"DemoMessage") {}
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageText* Text = nullptr;
  toolkit::TDXImageButton* Ok = nullptr;

 protected:
  void Build() override;
};

}  // namespace demo
