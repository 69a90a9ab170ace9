// Small builders the multiplayer windows share: controls placed by the
// elements of an interface template.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/control.h"

namespace toolkit {
class TDXImageButton;
class TDXImageText;
}  // namespace toolkit

namespace multiplayer {

// A button at the template's element with the caption, sending the command;
// the suffix keeps its name unique.
toolkit::TDXImageButton* TemplateButton(toolkit::TDXControl* parent, std::string_view templateName,
                                        std::string_view element, std::u16string_view caption,
                                        std::u16string_view suffix, int32_t command);
// Gives a button of TemplateButton a new caption: its looks, which carry the
// caption drawn, are made anew from the element (nothing when it shows it already).
void SetTemplateButtonCaption(toolkit::TDXImageButton* button, std::string_view templateName,
                              std::string_view element, std::u16string_view caption);
// A text at the template's element in the element's text style.
toolkit::TDXImageText* TemplateText(toolkit::TDXControl* parent, std::string_view templateName,
                                    std::string_view element, std::u16string_view name, bool wrap);
// Places a control at the template element's corner.
void PlaceAt(toolkit::TDXControl* control, std::string_view templateName, std::string_view element);
// The language text, or the fallback when the texts hold none.
std::u16string TextOr(int32_t number, std::u16string_view fallback);
// With QUEL_TEST_TRACE in the environment (the real-window tests): prints
// "QuelOGL: <line>" when it differs from last, which then holds it.
void TraceIfChanged(std::string& last, const std::string& line);
// 8-bit and wide texts of the windows.
std::u16string Wide(std::string_view text);
std::string Narrow(std::u16string_view text);

}  // namespace multiplayer
