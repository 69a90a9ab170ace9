// The help file (Interface\Help\Help.wri) as the help viewer reads it: its
// sections, chapters and tree, then every page it assembles laid out in the
// three passes of the page layout, with fonts of fixed widths and a few
// pictures of fixed sizes.
#include "foundation/text/unicode_string_list.h"
#include "fuzz/fuzz_target.h"
#include "screens/help_index.h"
#include "screens/help_layout.h"
#include "tools/demo_shell_art.h"

namespace {

using namespace screens;

class FixedMedia : public THelpLayoutMedia {
 public:
  int32_t TextWidth(int32_t font, std::u16string_view text) override {
    return (font == 2 ? 8 : 6) * static_cast<int32_t>(text.size());
  }
  bool PictureExists(const std::string& file) override { return file.find("Valley") != std::string::npos; }
  THelpSize PictureSize(const std::string& file, int32_t) override {
    return file.find("NoImg") != std::string::npos ? THelpSize{32, 32} : THelpSize{360, 150};
  }
  void DrawRun(const THelpScreenBox&, int32_t, std::u16string_view, uint32_t) override {}
  void DrawPicture(const std::string&, int32_t, int32_t, int32_t) override {}
};

// Pages laid out per input: the passes are linear in a page's length.
constexpr size_t kPagesPerInput = 64;

void Run(std::span<const uint8_t> input) {
  foundation::TUnicodeStringList lines;
  lines.LoadFromBytes("Help.wri", input);
  THelpIndex index;
  index.Read(lines);
  std::vector<std::u16string> tree = index.TreeLines();
  for (const std::u16string& line : tree)
    if (const THelpChapter* c = index.Chapter(HelpLineNumber(line))) index.ToggleExpanded(c->title);
  tree = index.TreeLines();
  FixedMedia media;
  size_t pages = 0;
  for (const THelpSection& section : index.Sections()) {
    if (++pages > kPagesPerInput) break;
    const std::u16string page = index.PageText(section.number);
    THelpLayoutState state;
    THelpPageFrame frame;
    frame.inset = 8;
    frame.top = 4;
    frame.width = 408;
    frame.lineHeight = 16;
    frame.formMWidth = 10;
    frame.fontHeights = {0, 12, 16, 12, 13, 12, 14};
    frame.chapter = section.number;
    frame.screenWidth = 800;
    frame.screenHeight = 600;
    const THelpLayoutResult measured = LayOutHelpPage(page, THelpPass::Measuring, frame, state, media);
    frame.pageWidth = measured.width;
    frame.pageHeight = measured.height;
    LayOutHelpPage(page, THelpPass::Recording, frame, state, media);
    state.Clear();
    LayOutHelpPage(page, THelpPass::Measuring, frame, state, media);
    LayOutHelpPage(page, THelpPass::Drawing, frame, state, media);
  }
}

// The demo's help file, and a small one with every tag.
std::vector<fuzz::Seed> Seeds() {
  std::vector<fuzz::Seed> seeds;
  for (const auto& [name, bytes] : demo::ShellFiles())
    if (name == "Interface\\Help\\Help.wri") seeds.push_back({"demo_help.wri", fuzz::Bytes(bytes.begin(), bytes.end())});
  const std::u16string tags =
      u"\xFEFF" u"1.<H>1. Tags</H><P>p</P><B>b</B><I>i</I><CAPTION>c</CAPTION><BR><GOTO 1.1. >link</GOTO>"
      u"<IMAGE:  Valley><ICON:  x>icon text<BR><CURSOR:  y>cursor<TABWIDTH: 40 60><TABLE><TR><TD>a</TD><TD>b</TD>"
      u"</TR></TABLE><goto 1.>lower</goto>\r\n1.1.<H>1.1. Child</H>child\r\n1.1.1.<H>1.1.1. Deep</H>deep\r\n"
      u"1.1.1.1.<H>1.1.1.1. Deeper</H>deeper<unterminated\r\n";
  fuzz::Bytes bytes;
  for (char16_t c : tags) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  seeds.push_back({"every_tag.wri", bytes});
  return seeds;
}

}  // namespace

QUEL_FUZZ_TARGET(help_file, &Run, &Seeds);
