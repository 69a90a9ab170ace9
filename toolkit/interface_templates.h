// The interface templates, component looks and picture sizes of one nation.
//
// Three files per nation skin the windows (nation = GetUINationName()):
//   Interface\UIDlg<nation>.txt       templates: named lists of elements
//   Interface\UIComp<nation>.txt      component looks: named lists of picture parts
//   Interface\<nation>\edit\sizes.txt the width and height of each interface picture
// They are read into three process-wide lists (file order; lookups ignore case
// and take the first match) and read again whenever the interface type changes:
// sizes, then templates, then looks.
//
// UIDlg: "[TEMPLATE <name>]" opens a template, "[end TEMPLATE]" closes it. Inside,
// an element block starts with "[<Kind> <name>]" and goes on by kind:
//   FrameFlow  X Y / CountX CountY / "Style" / flag line ("NoCenter")
//   Frame      X Y / "Style" / flag line ("NoCenter")
//   ButtonFlow X Y / CountX / "Style" / "TextStyle" / flag line
//   Button     X Y / "Style" / "TextStyle" / flag line
//   Scrollbar  X Y / CountX / "Style" / flag line
//   Checkbox   X Y / "Style" / "TextStyle" / flag line
//   Combobox   X Y / "Style" / flag line
//   Area       X Y / Width Height / flag line              (TextStyle "Button text")
//   Text       X Y / Width Height / "TextStyle" / flag line
// A flag line that is exactly an accepted word ("NotVisible" or "NotEnabled";
// "NoCenter" for frames) sets the flag and one more line, the block's closing
// line, is skipped; any other flag line is itself the closing line. The kinds are
// tested longest first, so "[FrameFlow" never counts as "[Frame".
//
// UIComp: "[dialog <name>]", a line with the look's origin x y, one skipped line,
// then parts until "[end]": "[item", the quoted picture name, x y, the position
// word ("Left top" .. "Right bottom", or empty). A part's X, Y are relative to
// the origin.
//
// sizes.txt: four lines per picture: key=name, key=width, key=height, one
// skipped line.
//
// A file that ends inside a template, an element, a look or a size block is a
// load error naming the file and the line; the list keeps what was read before.
// So is a size or a count no interface needs: a repeat count beyond 4096, a
// width or height beyond 16384 or below 0, a part offset beyond +-16384.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// One element of a dialog template: its place, size, look, caption and text style.
struct OElement {
  int32_t X = 0, Y = 0;
  int32_t MinX = 0, MinY = 0;      // filled by the frame measuring
  int32_t CountX = 0, CountY = 0;  // repeat counts of the look's middle parts
  int32_t Width = 0, Height = 0;   // Area and Text from the file, others by measuring
  int32_t TileW = 0, TileH = 0;    // filled by the frame measuring
  std::string Kind;  // the element's kind (button, frame, text, ...)
  std::string Name;  // the element's name
  std::string Style;      // the component look that draws the element
  std::u16string Caption; // filled by the controls
  std::string TextStyle;  // a named colour and font
  uint8_t NoCenter = 0;  // a frame keeps its caption off centre
  uint8_t NotVisible = 0;  // starts hidden
  uint8_t NotEnabled = 0;  // starts disabled
  friend bool operator==(const OElement&, const OElement&) = default;
};

// One part of a component look: a picture at an offset, tiled or placed by its position word.
struct TComp {
  int32_t X = 0, Y = 0;  // relative to the look's origin
  std::string Position;  // the position word (where the part sits or how it tiles)
  std::string Image;  // the picture's name
  friend bool operator==(const TComp&, const TComp&) = default;
};

// A picture's listed size.
struct TUISize {
  int32_t Width = 0, Height = 0;  // in pixels
  friend bool operator==(const TUISize&, const TUISize&) = default;
};

struct TUITemplate {
  std::string name;
  std::vector<OElement> elements;
  friend bool operator==(const TUITemplate&, const TUITemplate&) = default;
};
struct TCompLook {
  std::string name;
  std::vector<TComp> parts;
  // The origin a writer puts in the header (the parts hold relative offsets).
  int32_t originX = 0, originY = 0;
};
struct TUISizeEntry {
  std::string name;
  TUISize size;
};


// "Alien" (0), "Amer" (1, 4, 7), "Rus" (2, 5, 8), "Arab" (3, 6, 9), else empty.
std::string GetUINationName();
std::string NationNameOf(int32_t uiType);

void LoadUISizes();                                       // The picture sizes of the current type.
void LoadUIDlgTemplates(std::vector<TUITemplate>& list);  // The dialog templates, into the list.
void LoadUIComponents();                                  // The component looks.
// The three in the calling order (sizes, templates, looks) for the current type.
void LoadNationFiles();

// The readers over text in memory (name labels errors); each empties its list first.
void LoadUISizesFromText(std::string_view text, std::string_view name);
void LoadUIDlgTemplatesFromText(std::vector<TUITemplate>& list, std::string_view text, std::string_view name);
void LoadUIComponentsFromText(std::string_view text, std::string_view name);

// Writers of the three formats (the reader gives back what they were given).
std::string WriteUISizes(std::span<const TUISizeEntry> sizes);
std::string WriteUIDlgTemplates(std::span<const TUITemplate> templates);
std::string WriteUIComponents(std::span<const TCompLook> looks);

// Lookups (case ignored, first match); nil when absent.
const TUITemplate* FindTemplate(std::string_view name);
const std::vector<TComp>* FindLook(std::string_view name);
const TUISize* FindUISize(std::string_view name);

void ClearInterfaceTemplates();

}  // namespace toolkit
