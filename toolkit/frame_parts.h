// Template frames: turning a template element into picture parts (nine-slice).
//
// An element names a component look (its Style); the look's parts carry a
// position word. The four corners ("Left top", "Right top", "Left bottom",
// "Right bottom") and parts without a position are single pictures; the middle
// column ("Middle top", "Middle middle", "Middle bottom") repeats CountX times
// across and the middle row ("Left middle", "Middle middle", "Right middle")
// CountY times down, as one tiled part each. Measuring walks the parts in file
// order with running maxima of the tile sizes:
//
//   "Left top" 10 wide at x 0, "Middle top" 20 wide at x 10, "Right top" 10 wide
//   at x 30, CountX 3:  TileW 20, Width 80; the middle is one tiled part 60 wide
//   and the right corner sits at x 30 + 20 x (3 - 1) = 70.
//
// Picture sizes come from the nation's sizes list; a picture name beginning with
// "1024" is taken with the current screen width instead at 800 and 640. Parts are
// TDXImage2 children of the owner whose pictures, when the data chain holds
// Interface\<nation>\edit\<image>.tga, come from the surface cache. An element
// with a text style also gets a centred caption part (TText).
//
// The built parts are cached under "<template> <style> <suffix>": building a key
// again frees its earlier parts, so instances of one element take distinct
// suffixes. A look without parts measures as nothing: position and size 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/interface_templates.h"

namespace toolkit {

class TDXImage2;

// A caption centred on its top-left corner (which lies in the middle of its element).
class TText : public TDXControl {
 public:
  using TDXControl::TDXControl;
  std::u16string Caption;  // the text shown
  std::string TextStyle;  // a named font and colour
  bool Centered = false;  // centred on its corner
  void Init() override;
  void Paint() override {}
  void Draw() override;
};

// One part of a built frame: its place, picture and the controls that show it.
struct TImg {
  int32_t X = 0, Y = 0;
  std::string Image;  // the picture's name
  TDXImage2* ImageCtl = nullptr;  // the control that shows the picture
  TText* TextCtl = nullptr;  // the control that shows its caption
};

// The index-th part of the look named look: position, picture name (with the
// screen-width rule, lower case), position word and the picture's listed size (0
// when unlisted). An index outside the look raises
// "Name_of_Comp: <look>\rItemIndex: <index>".
void GetCompPart(std::string_view look, int32_t index, int32_t& X, std::string& Image, std::string& Position,
                 int32_t& W, int32_t& H, int32_t& Y);
// Every field but MinX and MinY.
void CopyElement(const OElement& source, OElement& target);
// The first element of the template with that name; nothing changes when either is missing.
void GetTemplateElement(std::string_view templateName, std::string_view name, OElement& element);

// The element's size, tile size and offsets from the parts of its look.
void MeasureFrameElement(OElement& element, bool usePartPositions);
// The cache key of a template's look with a suffix.
std::string FramePartsKey(std::string_view templateName, std::string_view style, std::string_view suffix);
// Makes the controls of the look's parts (the cached ones of the key freed first).
void BuildFrameParts(std::string_view templateName, OElement& element, std::string_view suffix, bool measureFirst,
                     bool offsetByElement, TDXControl* owner, bool usePartPositions);
void SetFramePartsVisible(const std::string& key, bool visible);    // Shows or hides the key's parts.
void MoveFrameParts(const std::string& key, int32_t x, int32_t y);  // Moves the key's parts to (x, y).
void FreeFrameParts(const std::string& key);                        // Frees the key's parts.
// The parts of a key (nil when the cache lacks it).
const std::vector<TImg>* FrameParts(const std::string& key);
size_t FramePartKeyCount();
void FreeAllFrameParts();

}  // namespace toolkit
