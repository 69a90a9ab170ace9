// The help page layout: the tag language of the help pages and the one engine
// that turns a page into positioned text runs, pictures and link areas.
//
// A page is text with tags, recognised by their upper-cased text:
//   <H> </H>                 heading (font 2); </H> ends the line and adds an empty one
//   <P> </P> <BR>            normal font; </P> and <BR> end the line
//   <B> </B> <I> </I> <CAPTION> </CAPTION>     fonts 4, 5, 6 pushed and popped
//   <GOTO target>...</GOTO>  a link to a chapter number (font 3), one area per line
//   <IMAGE: name>            a picture on lines of its own
//   <ICON: name>             a picture at the left, text beside it to the next line break
//   <CURSOR: name>           the same, until the text passes the picture's bottom
//   <TABWIDTH: 30 70>        the column percentages of the next table
//   <TABLE...> <TR> <TD> </TD> </TR> </TABLE>   a table of those columns
// A tag runs from "<" to the next ">" (to the page's end without one); any other
// tag is skipped. Parameters are taken from fixed offsets of the tag as written,
// so that a tag word written in another case shifts them by one (a lower-case
// link's target begins with its blank and opens nothing; an upper-case picture
// tag skips the character after its word). Pictures are
// "help\Images\<name>.tga" under the interface folder, "help\Images\NoImg.tga"
// when the data lack one or the name is not one plain file name.
//
// Text collects into a run until the run with an "M" after it no longer fits
// the line; the run then breaks at its last blank (or, a word wider than the
// line, overflows). Runs on one line are an "M" apart. The engine runs in three
// passes over the same page: measuring (the page's size), recording (also the
// link areas), drawing (also every visible run and picture, through the media).
// The font stack, the column widths and the links live in the caller's state,
// which it empties once per page before the measuring pass.
//
// Bounds on what a page can ask: at most kHelpFontDepth pushed fonts,
// kHelpColumns column widths of up to kHelpPercentLimit percent each, and
// kHelpLinkLimit link areas; what lies beyond them is dropped.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace screens {

inline constexpr size_t kHelpFontDepth = 64;
inline constexpr size_t kHelpColumns = 64;
inline constexpr int32_t kHelpPercentLimit = 1000;
inline constexpr size_t kHelpLinkLimit = 4096;
// The colour keys of pictures on their own lines and of floating ones.
inline constexpr int32_t kHelpPictureKey = 0x6A6A6A;
inline constexpr int32_t kHelpFloatKey = 255;
// The text flags of runs: on the bottom line, and underlined inside a link.
inline constexpr uint32_t kHelpRunFlags = 128;
inline constexpr uint32_t kHelpLinkRunFlags = 640;

enum class THelpPass : uint8_t { Measuring, Recording, Drawing };

// One clickable link area of a page (TOdkaz), in page coordinates.
struct TOdkaz {
  std::u16string target;
  int32_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const TOdkaz&, const TOdkaz&) = default;
};

// The viewer's layout state that the passes of one page share.
struct THelpLayoutState {
  int32_t CurrentFont = 1;
  std::vector<int32_t> FontStack;
  std::vector<std::u16string> ColumnWidths;
  std::vector<TOdkaz> Links;
  // Empties the font stack, the column widths and the links.
  void Clear();
};

// Where and in what the page is laid out.
struct THelpPageFrame {
  int32_t inset = 0;   // d: the page's left inset
  int32_t top = 0;     // the first line's y
  int32_t width = 0;   // the available width at the start
  int32_t lineHeight = 0;  // the largest font height; a line step is this + 2
  int32_t formMWidth = 0;  // an "M" in the viewer form's own font (the floats' gap)
  std::array<int32_t, 7> fontHeights{};  // by font index 1..6
  std::u16string chapter;  // the chapter shown (a heading with it scrolls there)
  // The drawing pass: the page's size, the page's screen origin and the screen.
  int32_t pageWidth = 0, pageHeight = 0;
  int32_t screenLeft = 0, screenTop = 0;
  int32_t screenWidth = 0, screenHeight = 0;
};

struct THelpSize {
  int32_t width = 0, height = 0;
};
struct THelpScreenBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// What the engine measures and draws with.
class THelpLayoutMedia {
 public:
  virtual ~THelpLayoutMedia() = default;
  // The width of a text in the font 1..6.
  virtual int32_t TextWidth(int32_t font, std::u16string_view text) = 0;
  // The data hold the file (an interface path such as "Interface\help\Images\a.tga").
  virtual bool PictureExists(const std::string& file) = 0;
  // The picture's size under its colour key (0 x 0 when it does not read).
  virtual THelpSize PictureSize(const std::string& file, int32_t colourKey) = 0;
  // The drawing pass: a run in its font's colour within its screen box.
  virtual void DrawRun(const THelpScreenBox& box, int32_t font, std::u16string_view text, uint32_t flags) = 0;
  // The drawing pass: a picture at a screen point.
  virtual void DrawPicture(const std::string& file, int32_t colourKey, int32_t x, int32_t y) = 0;
};

// What a pass learnt: the page's size (the width available at the end x the
// final y) and the y of the shown chapter's heading (-1 when the page has none).
struct THelpLayoutResult {
  int32_t width = 0, height = 0;
  int32_t headingY = -1;
};

// One pass over the page (see the banner).
THelpLayoutResult LayOutHelpPage(std::u16string_view page, THelpPass pass, const THelpPageFrame& frame,
                                 THelpLayoutState& state, THelpLayoutMedia& media);

// The picture file a picture tag's name stands for ("help\Images\<name>.tga"),
// the missing-picture file when the data lack it or the name is not plain.
std::string HelpPictureFile(std::u16string_view name, THelpLayoutMedia& media);

}  // namespace screens
