/*
 * Builds the buttons and texts of the multiplayer windows from interface template elements, and
 * looks up, converts and traces the strings they use. A button carries its template, element and
 * caption in its control name, while texts and placed controls read the element's rectangle
 * through GetTemplateElement.
 */
#include "multiplayer/window_parts.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/surfaces.h"
#include "toolkit/frame_parts.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"

namespace multiplayer {

using namespace toolkit;

TDXImageButton* TemplateButton(TDXControl* parent, std::string_view templateName, std::string_view element,
                               std::u16string_view caption, std::u16string_view suffix, int32_t command) {
  // Template "Multi wait", element "drop", caption "Drop" and suffix "Drop" give the name "Multi
  // wait:drop|Drop$Drop". The bounds passed here are zero, so the element is known only through
  // that name.
  auto* b = NewControl<TDXImageButton>(parent, 0, 0, 0, 0,
                                       Wide(templateName) + u":" + Wide(element) + u"|" + std::u16string(caption) +
                                           u"$" + std::u16string(suffix));
  b->SetCommand(command);
  return b;
}

void SetTemplateButtonCaption(TDXImageButton* button, std::string_view templateName, std::string_view element,
                              std::u16string_view caption) {
  // Compares with the caption stored at the end of this method, so repeated calls with the same
  // text don't apply the element again.
  if (button->Caption == caption) return;
  button->ApplyTemplateElement(templateName, element, caption);
  // Kept, so that a later layout from the element draws it too.
  button->Caption = std::u16string(caption);
}

TDXImageText* TemplateText(TDXControl* parent, std::string_view templateName, std::string_view element,
                           std::u16string_view name, bool wrap) {
  OElement e;
  GetTemplateElement(templateName, element, e);
  auto* t = NewControl<TDXImageText>(parent, e.X, e.Y, e.Width, e.Height, std::u16string(name));
  t->Font = graphics::GetUIColor(e.TextStyle, t->Colour);
  t->Wrap = wrap;
  return t;
}

void PlaceAt(TDXControl* control, std::string_view templateName, std::string_view element) {
  OElement e;
  GetTemplateElement(templateName, element, e);
  // Only the corner comes from the element; the control keeps its own width and height.
  control->SetBounds(e.X, e.Y, control->Width, control->Height);
}

std::u16string TextOr(int32_t number, std::u16string_view fallback) {
  std::u16string text = foundation::GetText(number);
  return text.empty() ? std::u16string(fallback) : text;
}

void TraceIfChanged(std::string& last, const std::string& line) {
  // The environment is read once, at the first call, so setting the variable later has no effect.
  // Without tracing, last stays unchanged.
  static const bool tracing = std::getenv("QUEL_TEST_TRACE") != nullptr;
  if (!tracing || line == last) return;
  last = line;
  std::printf("QuelOGL: %s\n", line.c_str());
  // Flushed at once so that a program reading the output through a pipe gets each line without
  // delay.
  std::fflush(stdout);
}

std::u16string Wide(std::string_view text) { return foundation::AnsiToWide(text); }
std::string Narrow(std::u16string_view text) { return foundation::WideToAnsi(text); }

}  // namespace multiplayer
