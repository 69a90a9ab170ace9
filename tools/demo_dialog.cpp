/*
 * Builds the two demo forms from the skin's templates and renews them when the display changes.
 * Rebuild frees the previous controls, notes the interface type and width, and calls the form's
 * Build, which passes the controls it creates through Keep so that built_ can free them later.
 * FormShow repeats this only if the type or width has changed since. Command logs what arrives and
 * sets the modal result for OK and Cancel.
 */
#include "tools/demo_dialog.h"

#include "foundation/pascal.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "toolkit/frame_parts.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"
#include "tools/demo_skin.h"

namespace demo {

using namespace toolkit;

namespace {

// A text line at an element's rectangle in the element's text style.
TDXImageText* TextAt(TDXControl* parent, const std::string& templateName, const char* element,
                     std::u16string_view text, bool wrap) {
  OElement e;
  GetTemplateElement(templateName, element, e);
  auto* t = NewControl<TDXImageText>(parent, e.X, e.Y, e.Width, e.Height, u"Text " + foundation::AnsiToWide(element));
  t->Font = graphics::GetUIColor(e.TextStyle, t->Colour);
  t->Wrap = wrap;
  t->Text = std::u16string(text);
  return t;
}

std::u16string Wide(const std::string& s) { return foundation::AnsiToWide(s); }

}  // namespace

TDemoForm::~TDemoForm() {
  for (TDXControl* c : built_) c->Free();
}

void TDemoForm::Rebuild() {
  for (TDXControl* c : built_) c->Free();
  // Without the clear, the next rebuild or the destructor would free the old controls a second
  // time. The forms' named pointers dangle from here until Build sets them again.
  built_.clear();
  BuiltForType = graphics::DisplayState.UIType;
  BuiltForWidth = graphics::DisplayState.VirtualScreenWidth;
  Build();
}

void TDemoForm::FormShow() {
  if (BuiltForType != graphics::DisplayState.UIType || BuiltForWidth != graphics::DisplayState.VirtualScreenWidth) {
    Rebuild();
    // The new controls were created after the form's last layout, so the tree is laid out again.
    RelayoutTree();
  }
}

void TDemoForm::Command(int32_t id) {
  Commands.push_back(id);
  // Other commands are only recorded and leave the modal result as it is.
  if (id == kCommandOk || id == kCommandCancel) ModalResult = id;
}

std::string TDemoForm::TemplateName(const std::string& base) const {
  return DemoTemplatePrefix(graphics::DisplayState.VirtualScreenWidth) + base;
}

void TDemoDialog::Build() {
  const std::string t = TemplateName("Demo dialog");
  const std::u16string w = Wide(t);
  Frame = Keep(NewControl<TDXImageFrame>(this, 0, 0, 0, 0, w + u":frame|"));
  Title = Keep(TextAt(this, t, "title", u"Demo dialog", false));
  Names = Keep(NewControl<TDXImageListBox>(this, 0, 0, 0, 0, w + u":names|"));
  for (const char16_t* name : {u"Alpha", u"Bravo", u"Charlie", u"Delta", u"Echo", u"Foxtrot", u"Golf"})
    Names->Items.Add(name);
  Names->TypeSelect = true;
  // Called after the items are in and TypeSelect is set, so that the list works with its final
  // contents; the combo box's list below gets the same call.
  Names->Resized();
  Speed = Keep(NewControl<TDXImageComboBox>(this, 0, 0, 0, 0, w + u":speed|"));
  for (const char16_t* speed : {u"Slow", u"Normal", u"Fast"}) Speed->List->Items.Add(speed);
  Speed->List->Resized();
  Speed->SetText(u"Normal");
  // Index 1 is "Normal", the second item added above. Text and index are set separately and must
  // name the same item.
  Speed->ItemIndex = 1;
  NameEdit = Keep(NewControl<TDXImageEdit>(this, 0, 0, 0, 0, w + u":edit|"));
  NameEdit->Forbidden = u"\\/";
  Sound = Keep(NewImageCheckbox(this, 0, 0, 0, 0, w + u":sound|", u"Sound", u""));
  Ok = Keep(NewControl<TDXImageButton>(this, 0, 0, 0, 0, w + u":ok||OK$ok"));
  Ok->SetCommand(kCommandOk);
  Ok->IsDefault = true;
  Cancel = Keep(NewControl<TDXImageButton>(this, 0, 0, 0, 0, w + u":cancel|Cancel$cancel"));
  Cancel->SetCommand(kCommandCancel);
  Cancel->IsCancel = true;
}

void TDemoMessage::Build() {
  const std::string t = TemplateName("Demo message");
  const std::u16string w = Wide(t);
  Frame = Keep(NewControl<TDXImageFrame>(this, 0, 0, 0, 0, w + u":frame|"));
  Text = Keep(TextAt(this, t, "text", u"The demo skin draws every control from its own pictures.", true));
  Ok = Keep(NewControl<TDXImageButton>(this, 0, 0, 0, 0, w + u":ok||OK$message"));
  Ok->SetCommand(kCommandOk);
  Ok->IsDefault = true;
}

}  // namespace demo
