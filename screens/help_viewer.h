// The help viewer: the chapter tree of Interface\Help\Help.wri on one side, the
// selected chapter's page on the other, with Back, Forward and Done and links
// between chapters.
//
// The game screen makes the one viewer ("HelpForm") and runs it modally for its
// help command. The file is read once, when the form is made (help_index.h); a
// chapter change lays its page out twice (measuring, then recording its link
// areas) and every frame lays it out again and draws it straight onto the frame
// at the page box (help_layout.h). The page box itself stays hidden: the form
// hands it every event, with the position made relative to it; a press on a
// link area opens that chapter. A page taller than the box scrolls by the
// keys (Up, Down, Page Up, Page Down); drawing and the link test both take the
// scroll offset, and only what lies inside the box is drawn. Showing a chapter
// puts its heading at the top when the page is taller than the box.
//
// The history is the chapters shown, in order; Back and Forward walk it, and a
// chapter visited after going back is appended after the entries Forward would
// have reached (they stay in the list). It is emptied at every showing.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "screens/help_index.h"
#include "screens/help_layout.h"
#include "toolkit/desktop.h"

namespace foundation {
class TDXFont;
}
namespace graphics {
class TSurf;
}
namespace toolkit {
class TDXImageButton;
class TDXImageFrame;
class TDXImageListBox;
}  // namespace toolkit

namespace screens {

// The viewer's commands (and the language texts of their captions).
inline constexpr int32_t kHelpBack = 704;
inline constexpr int32_t kHelpForward = 705;
inline constexpr int32_t kHelpDone = 706;
// The help file.
inline constexpr std::string_view kHelpFile = "Interface\\Help\\Help.wri";

class THelpForm;
// The pictures a form's page holds from the surface cache, by file and colour key.
using THeldHelpPictures = std::map<std::pair<std::string, int32_t>, graphics::TSurf*>;

// The page area: its events come from the form; a press on a link opens it.
class THelpBox : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  THelpForm* Form = nullptr;
  bool HandleEvent(toolkit::TDXEvent& event) override;
};

class THelpForm : public toolkit::TDXForm {
 public:
  using TDXForm::TDXForm;
  ~THelpForm() override;
  toolkit::TDXImageButton* BackButton = nullptr;
  toolkit::TDXImageButton* ForwardButton = nullptr;
  toolkit::TDXImageButton* DoneButton = nullptr;
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageListBox* ChapterTree = nullptr;
  int32_t LaidOutType = -1;
  THelpIndex Index;             // Sections, Chapters and Titles
  THelpLayoutState Layout;      // the current font, the font stack, the column widths, the links
  std::vector<std::u16string> History;
  int32_t HistoryPos = -1;
  bool RecordHistory = true;
  THelpBox* Box = nullptr;
  std::u16string LastChapter;
  int32_t PageWidth = 100, PageHeight = 100;
  std::array<foundation::TDXFont*, 7> Fonts{};  // by font index 1..6
  std::array<int32_t, 7> Colours{};
  int32_t LineHeight = 0;
  int32_t ScrollOffset = 0;  // the page's vertical scroll
  THeldHelpPictures HeldPictures;  // released when the page changes and with the form

  void FormCreate() override;
  void FormShow() override;
  void Paint() override {}
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void KeyDown(uint16_t Key, uint8_t Shift) override;
  void AfterDrawChildren() override;
  void Command(int32_t Id) override;

  // Reads the help file's lines (the file through the data chain at creation).
  void ReadHelp(const foundation::TUnicodeStringList& lines);
  // Reads the help file through the data chain again (a mod switch).
  void Reload();
  // Opens a chapter by number (links, Back, Forward): expands its ancestors,
  // selects it in the tree and shows its page.
  void ShowChapter(std::u16string target);
  // Shows the page of the chapter selected in the tree.
  void ShowSelectedPage();
  // Expands or collapses the selected chapter.
  void ToggleSelected();
  // The chapter number of the selected tree line, empty without one.
  std::u16string SelectedNumber() const;
  // Moves the page's scroll by a scroll bar command (1 down a line, 2 up a
  // line, 3 down a page, 4 up a page).
  void ScrollPage(int32_t command);
  // The page's layout frame for a pass.
  THelpPageFrame PageFrame(const std::u16string& chapter) const;

 private:
  void RebuildTree();
  void ShowPage();
  void Relayout();
  void LoadFonts();
  int32_t MaxScroll() const;
};

// Makes the viewer as a child of the desktop (the game screen's start).
THelpForm* CreateHelpForm(toolkit::TDXControl* desktop);

}  // namespace screens
