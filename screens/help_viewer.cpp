/*
 * Picks a chapter from a tree, lays its page out and draws it over the form on every frame. A tree
 * click, a link or a history step ends in ShowPage, which measures and then records the page;
 * AfterDrawChildren measures again and draws. These passes share Layout, the held pictures, the
 * page size and ScrollOffset, so each measured size is stored before the next frame description is
 * built. Fonts have to be loaded before a page is laid out, which FormShow sees to.
 */
#include "screens/help_viewer.h"

#include <algorithm>
#include <exception>
#include <map>

#include "foundation/archive/data_chain.h"
#include "foundation/pascal.h"
#include "foundation/text/dx_font.h"
#include "foundation/text/language_texts.h"
#include "foundation/text/unicode_string_list.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "toolkit/frame_parts.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"

namespace screens {

namespace {

using toolkit::OElement;

namespace help_key {
inline constexpr int32_t Escape = 27, PageUp = 33, PageDown = 34, Up = 38, Down = 40;
}

// The UI text styles of the font indexes 1..6.
constexpr std::array<const char*, 7> kHelpStyles{"",
                                                 "Help normal text",
                                                 "Help nadpis text",
                                                 "Help target text",
                                                 "Help bold text",
                                                 "Help italic text",
                                                 "Help caption text"};

OElement HelpElement(const char* templ, const char* name) {
  OElement e;
  toolkit::GetTemplateElement(templ, name, e);
  return e;
}

std::u16string HelpWide(std::string_view s) { return foundation::AnsiToWide(std::string(s)); }

// Strips blanks from the end alone, so "1.2. " becomes "1.2." while leading and inner blanks stay.
std::u16string TrimTrailing(std::u16string s) {
  while (!s.empty() && s.back() == u' ') s.pop_back();
  return s;
}

// The viewer's fonts and pictures for the layout passes. Pictures come from the
// surface cache and stay held by the form until its page changes.
class HelpMedia : public THelpLayoutMedia {
 public:
  HelpMedia(THelpForm& form, THeldHelpPictures& pictures)
      : form_(form), pictures_(pictures) {}
  int32_t TextWidth(int32_t font, std::u16string_view text) override {
    // Valid indexes are 1 to 6; slot 0 is not filled by LoadFonts.
    return toolkit::FontTextWidth(form_.Fonts[static_cast<size_t>(font)], text);
  }
  bool PictureExists(const std::string& file) override { return foundation::DataFileExists(file, false); }
  THelpSize PictureSize(const std::string& file, int32_t key) override {
    // Sizing a picture already loads and holds it, so the drawing pass finds it in the map.
    graphics::TSurf* s = Picture(file, key);
    return s ? THelpSize{s->width, s->height} : THelpSize{};
  }
  void DrawRun(const THelpScreenBox& box, int32_t font, std::u16string_view text, uint32_t flags) override {
    // Only what lies inside the page box shows.
    const int32_t top = form_.Box->ScreenTop(), bottom = top + form_.Box->Height;
    // A run that crosses the box's top or bottom edge is dropped whole, whereas a picture is cut
    // to its visible rows.
    if (box.top < top || box.bottom > bottom) return;
    toolkit::TDXCanvas& canvas = *form_.Canvas;
    canvas.Font = form_.Fonts[static_cast<size_t>(font)];
    const int32_t colour = form_.Colours[static_cast<size_t>(font)];
    // The box arrives in screen coordinates, but the canvas is addressed relative to the form, so
    // the form's origin is taken off.
    const int32_t x = box.left - form_.ScreenLeft(), y = box.top - form_.ScreenTop();
    // The bottom-line flag is masked out here: 128 becomes 0, and a link's 640 becomes 512.
    canvas.TextOut(x, y, box.right - form_.ScreenLeft() + 1, 0, flags & ~kHelpRunFlags, text, colour, colour, 0);
  }
  void DrawPicture(const std::string& file, int32_t key, int32_t x, int32_t y) override {
    graphics::TSurf* s = Picture(file, key);
    if (!s || !s->surface()) return;
    const int32_t top = form_.Box->ScreenTop(), bottom = top + form_.Box->Height;
    // These are the picture's own rows that fall inside the box. With the box from 100 to 400, a
    // picture 100 high at y 60 gives rows 40 to 100, drawn from y 100. An empty range means it
    // lies wholly outside.
    const int32_t from = std::max(0, top - y), to = std::min(s->height, bottom - y);
    if (to <= from) return;
    s->surface()->DrawRect(static_cast<float>(x), static_cast<float>(y + from), 0, from, s->width, to - from);
  }

 private:
  graphics::TSurf* Picture(const std::string& file, int32_t key) {
    if (!graphics::DisplayState.OGL || !graphics::DisplayState.SurfCache) return nullptr;
    // The colour key is part of the map key, so one file used with two keys is held twice. The
    // lookup inserts a null entry for a new picture, and the reference lets the code below fill it
    // in place.
    auto& held = pictures_[{file, key}];
    if (!held) {
      held = graphics::DisplayState.SurfCache->Get(file, key);
      try {
        held->Activate();
      } catch (const std::exception&) {
        // A picture that does not read is left out of the page.
        graphics::DisplayState.SurfCache->Release(held);
        // The entry goes after the release, because held refers into it. Left in the map, the
        // released surface would be handed out at the next lookup. With no entry kept, the picture
        // is tried again the next time it is asked for.
        pictures_.erase({file, key});
        return nullptr;
      }
    }
    return held;
  }
  THelpForm& form_;
  THeldHelpPictures& pictures_;
};

// Gives back one cache reference per held entry, matching the single Get in Picture. Without a
// cache the entries are just forgotten.
void ReleasePictures(THelpForm& form) {
  for (auto& [key, surface] : form.HeldPictures)
    if (graphics::DisplayState.SurfCache) graphics::DisplayState.SurfCache->Release(surface);
  form.HeldPictures.clear();
}

}  // namespace

// --- The page box ---

bool THelpBox::HandleEvent(toolkit::TDXEvent& event) {
  if (!Form) return false;
  if (event.Kind == toolkit::event_kind::LeftDown && event.IsMouse) {
    SetFocus();
    // Link areas are in page coordinates, so the scroll is added to the box-relative y. A press at
    // y 20 with a scroll of 100 tests page y 120, which hits a link spanning 110 up to but not
    // including 130.
    const int32_t y = event.Y + Form->ScrollOffset;
    for (const TOdkaz& link : Form->Layout.Links)
      if (event.X >= link.x && event.X < link.x + link.width && y >= link.y && y < link.y + link.height) {
        Form->ShowChapter(link.target);
        // Leaving the loop at once is required: showing a chapter clears and refills Layout.Links,
        // which invalidates both link and the iteration. ShowChapter takes its target by value, so
        // the text outlives that clearing.
        break;
      }
    return true;
  }
  if (event.Kind == toolkit::event_kind::KeyDown) {
    switch (event.Key) {
      case help_key::Escape: Form->Command(kHelpDone); break;
      case help_key::PageUp: Form->ScrollPage(4); break;
      case help_key::PageDown: Form->ScrollPage(3); break;
      case help_key::Up: Form->ScrollPage(2); break;
      case help_key::Down: Form->ScrollPage(1); break;
      default: break;
    }
  }
  return false;
}

// --- The form ---

THelpForm::~THelpForm() {
  ReleasePictures(*this);
  toolkit::FreeControl(Box);
  toolkit::FreeControl(ForwardButton);
  toolkit::FreeControl(BackButton);
  toolkit::FreeControl(DoneButton);
  toolkit::FreeControl(ChapterTree);
  toolkit::FreeControl(Frame);
}

THelpForm* CreateHelpForm(toolkit::TDXControl* desktop) {
  return toolkit::NewControl<THelpForm>(desktop, 0, 0, 0, 0, u"HelpForm");
}

void THelpForm::FormCreate() {
  using namespace toolkit;
  ScreenMode = 1;
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Help:window|wind");
  ChapterTree = NewControl<TDXImageListBox>(this, 0, 0, 0, 0, u"Help listbox:window|tree");
  const auto button = [this](const char* element, int32_t command, const char16_t* suffix) {
    // The control's name carries its template element, its caption and a suffix, as in
    // "Help:done|" followed by the caption and "$1". The sizes stay 0 until Relayout applies the
    // templates.
    auto* b = NewControl<TDXImageButton>(this, 0, 0, 0, 0,
                                         u"Help:" + HelpWide(element) + u"|" + foundation::GetText(command) + suffix);
    b->SetCommand(command);
    return b;
  };
  DoneButton = button("done", kHelpDone, u"$1");
  DoneButton->IsCancel = true;
  BackButton = button("back", kHelpBack, u"$2");
  ForwardButton = button("forward", kHelpForward, u"$3");
  Box = NewControl<THelpBox>(this, 0, 0, 0, 0, u"Plocha");
  Box->Form = this;
  Box->Hide();
  ChapterTree->OnClick = [this](TDXControl*, int32_t) { ShowSelectedPage(); };
  ChapterTree->OnDblClick = [this](TDXControl*) { ToggleSelected(); };
  ChapterTree->OnEscape = [this](TDXControl*, int32_t) { Command(kHelpDone); };
  // Comes last because it fills ChapterTree, which must exist by then.
  Reload();
}

void THelpForm::Reload() {
  // A missing file is treated like an unreadable one: ReadHelp still runs, with no lines.
  foundation::TUnicodeStringList lines;
  if (foundation::DataFileExists(kHelpFile, false)) {
    std::string file;
    foundation::DataResolveName(kHelpFile, false, file);
    try {
      lines.LoadFromFile(file);
    } catch (const std::exception& e) {
      // A help file that does not read leaves the help empty.
      lines.Clear();
    }
  }
  ReadHelp(lines);
  // Makes the next FormShow apply the templates again even when the UI type has not changed.
  LaidOutType = -1;
}

void THelpForm::ReadHelp(const foundation::TUnicodeStringList& lines) {
  Index.Read(lines);
  RebuildTree();
}

void THelpForm::RebuildTree() {
  ChapterTree->Clear();
  for (const std::u16string& line : Index.TreeLines()) ChapterTree->Items.Add(line);
}

// An index outside the list gives an empty number, which ShowPage and AfterDrawChildren take as
// nothing to show.
std::u16string THelpForm::SelectedNumber() const {
  const int32_t i = ChapterTree->ItemIndex;
  if (i < 0 || i >= ChapterTree->Items.Count()) return {};
  return HelpLineNumber(ChapterTree->Items.Get(i));
}

void THelpForm::ToggleSelected() {
  const int32_t selected = ChapterTree->ItemIndex;
  // The line is copied before the rebuild empties the list, then looked up again by its whole
  // text, since expanding or collapsing shifts positions. If the text is not found, the first line
  // is selected, or -1 in an empty tree.
  const std::u16string before =
      selected >= 0 && selected < ChapterTree->Items.Count() ? ChapterTree->Items.Get(selected) : std::u16string();
  // The expanded state belongs to the title entry, so the chapter number is first turned into its
  // title.
  if (const THelpChapter* c = Index.Chapter(SelectedNumber())) Index.ToggleExpanded(c->title);
  RebuildTree();
  int32_t again = 0;
  for (int32_t i = 0; i < ChapterTree->Items.Count(); ++i)
    if (ChapterTree->Items.Get(i) == before) {
      again = i;
      break;
    }
  ChapterTree->ItemIndex = ChapterTree->Items.Count() > 0 ? again : -1;
  ChapterTree->UpdateScroll();
}

THelpPageFrame THelpForm::PageFrame(const std::u16string& chapter) const {
  THelpPageFrame f;
  const OElement image = HelpElement("Help", "listbox image");
  const OElement current = HelpElement("Help", "current help");
  // Relayout puts the page box at "current help", so subtracting that element makes the inset and
  // top relative to the box: an image at X 220 in a box at 200 gives an inset of 20.
  f.inset = image.X - current.X;
  f.top = image.Y - current.Y;
  f.width = image.Width;
  f.lineHeight = LineHeight;
  f.formMWidth = Canvas ? Canvas->TextWidth(u"M") : 0;
  for (size_t i = 1; i < Fonts.size(); ++i) f.fontHeights[i] = toolkit::FontHeight(Fonts[i]);
  f.chapter = chapter;
  f.pageWidth = PageWidth;
  f.pageHeight = PageHeight;
  f.screenLeft = Box->ScreenLeft();
  // Scrolling moves the page's origin up. With the box at screen y 50 and a scroll of 100, page y
  // 120 lands at screen y 70.
  f.screenTop = Box->ScreenTop() - ScrollOffset;
  f.screenWidth = graphics::DisplayState.VirtualScreenWidth;
  f.screenHeight = graphics::DisplayState.VirtualScreenHeight;
  return f;
}

// A page of 900 in a box of 400 can scroll by 500. The floor of 0 for shorter pages also keeps the
// bounds of each clamp in order.
int32_t THelpForm::MaxScroll() const { return std::max(PageHeight - Box->Height, 0); }

void THelpForm::ScrollPage(int32_t command) {
  const int32_t line = std::max(LineHeight, 1);
  // A page step leaves one line of overlap: a box of 400 with lines of 20 moves by 380. In a very
  // low box it is still at least one line.
  const int32_t page = std::max(Box->Height - line, line);
  switch (command) {
    case 1: ScrollOffset += line; break;
    case 2: ScrollOffset -= line; break;
    case 3: ScrollOffset += page; break;
    case 4: ScrollOffset -= page; break;
    default: break;
  }
  ScrollOffset = std::clamp(ScrollOffset, 0, MaxScroll());
  Invalidate();
}

void THelpForm::ShowPage() {
  const std::u16string number = SelectedNumber();
  // With no selection or no section the method returns before touching anything, so the layout,
  // scroll and history stay as they were.
  if (number.empty() || !Index.Section(number)) return;
  Layout.Clear();
  ReleasePictures(*this);
  const std::u16string page = Index.PageText(number);
  HelpMedia media(*this, HeldPictures);
  const THelpLayoutResult measured = LayOutHelpPage(page, THelpPass::Measuring, PageFrame(number), Layout, media);
  ScrollOffset = 0;
  PageWidth = measured.width;
  // Has to be stored before the recording pass and the scroll below, since PageFrame and MaxScroll
  // both read it.
  PageHeight = measured.height;
  const THelpLayoutResult recorded = LayOutHelpPage(page, THelpPass::Recording, PageFrame(number), Layout, media);
  // The clamp can leave the heading below the top: a heading at 700 on a page of 900 in a box of
  // 400 scrolls by 500 and shows 200 down.
  if (recorded.headingY >= 0) ScrollOffset = std::clamp(recorded.headingY, 0, MaxScroll());
  LastChapter = number;
  // Back and Forward switch recording off, so walking the history does not extend it. Showing the
  // chapter that already ends the list adds no entry either. A new entry becomes the last one,
  // hence Forward is hidden.
  if (RecordHistory && (History.empty() || History.back() != number)) {
    ForwardButton->Hide();
    if (!History.empty()) BackButton->Show();
    History.push_back(number);
    HistoryPos = static_cast<int32_t>(History.size()) - 1;
  }
  Invalidate();
}

void THelpForm::ShowSelectedPage() {
  Box->Hide();
  ShowPage();
}

// Follows the target one dot at a time and opens the deepest chapter found without a gap. For
// "2.3.1." it looks up "2.", "2.3." and "2.3.1.", expanding the first two. If "2.3." is missing,
// it stops and opens "2."; text after the last dot is ignored, so "2.3" also opens "2.".
void THelpForm::ShowChapter(std::u16string target) {
  if (target == u"0.") return;
  target = TrimTrailing(std::move(target));
  std::u16string title, found;
  for (size_t i = 0; i < target.size(); ++i) {
    if (target[i] != u'.') continue;
    const std::u16string prefix = target.substr(0, i + 1);
    const THelpChapter* chapter = Index.Chapter(prefix);
    if (!chapter) break;
    found = prefix;
    title = chapter->title;
    if (prefix != target)
      if (THelpTitle* t = Index.Title(title)) t->expanded = true;
  }
  // A target whose first level is not in the file opens nothing.
  if (found.empty()) return;
  // The tree is rebuilt after the ancestors are expanded, so that the chapter's line can be found
  // in it. The selection must be set before ShowSelectedPage, which takes the chapter from the
  // tree.
  RebuildTree();
  for (int32_t i = 0; i < ChapterTree->Items.Count(); ++i) {
    const THelpChapter* c = Index.Chapter(HelpLineNumber(ChapterTree->Items.Get(i)));
    if (c && c->title == title) {
      ChapterTree->ItemIndex = i;
      break;
    }
  }
  ShowSelectedPage();
  ChapterTree->UpdateScroll();
}

void THelpForm::Command(int32_t Id) {
  switch (Id) {
    case kHelpBack:
      if (History.empty()) break;
      if (HistoryPos > 0) --HistoryPos;
      // Recording is off just for this call; otherwise ShowPage could append the old chapter again
      // and move HistoryPos to the end. From position 2 of three entries, Back shows entry 1, then
      // entry 0, where its button disappears.
      RecordHistory = false;
      ShowChapter(History[static_cast<size_t>(std::max(HistoryPos, 0))]);
      RecordHistory = true;
      if (HistoryPos <= 0) BackButton->Hide();
      ForwardButton->Show();
      break;
    case kHelpForward:
      // At the last entry there is nowhere to go, and the position stays put.
      if (HistoryPos + 1 >= static_cast<int32_t>(History.size())) break;
      ++HistoryPos;
      RecordHistory = false;
      ShowChapter(History[static_cast<size_t>(HistoryPos)]);
      RecordHistory = true;
      if (HistoryPos + 1 >= static_cast<int32_t>(History.size())) ForwardButton->Hide();
      BackButton->Show();
      break;
    case kHelpDone:
      ModalResult = kHelpDone;
      break;
    default:
      break;
  }
}

void THelpForm::Relayout() {
  using namespace toolkit;
  // Returning here leaves LaidOutType unchanged, so a later showing tries again.
  if (!FindTemplate("Help")) return;
  Frame->ApplyElement(HelpElement("Help", "window"), true);
  const OElement current = HelpElement("Help", "current help");
  Box->SetBounds(current.X, current.Y, current.Width, current.Height);
  if (FindTemplate("Help listbox")) {
    ChapterTree->ApplyElement(HelpElement("Help listbox", "window"));
    // The list takes its look from its own template, but its position from the "Help" template.
    const OElement at = HelpElement("Help", "listbox");
    ChapterTree->Left = at.X;
    ChapterTree->Top = at.Y;
  }
  DoneButton->ApplyElement(HelpElement("Help", "done"), true);
  BackButton->ApplyElement(HelpElement("Help", "back"), true);
  ForwardButton->ApplyElement(HelpElement("Help", "forward"), true);
  // The form takes its size from the frame, so the frame's element is applied earlier and centring
  // follows.
  SetBounds(Left, Top, Frame->Width, Frame->Height);
  CenterOnScreen();
  LaidOutType = graphics::DisplayState.UIType;
}

// Fills the fonts and colours of indexes 1 to 6. A style absent from the colour table falls back
// to the canvas font in white. LineHeight ends as the tallest of the six, so lines of mixed fonts
// advance evenly.
void THelpForm::LoadFonts() {
  LineHeight = 0;
  const graphics::TUIColorTable& table = graphics::DisplayState.UIColorTable;
  for (size_t i = 1; i < kHelpStyles.size(); ++i) {
    if (table.IndexOf(kHelpStyles[i]) >= 0) {
      Fonts[i] = graphics::GetUIColor(kHelpStyles[i], Colours[i]);
    } else {
      Fonts[i] = Canvas ? Canvas->Font : nullptr;
      Colours[i] = 0xFFFFFF;
    }
    LineHeight = std::max(LineHeight, toolkit::FontHeight(Fonts[i]));
  }
}

void THelpForm::FormShow() {
  if (LaidOutType != graphics::DisplayState.UIType) Relayout();
  // Must precede ShowPage, whose layout frame reads the fonts and LineHeight.
  LoadFonts();
  LastChapter.clear();
  History.clear();
  HistoryPos = -1;
  BackButton->Hide();
  ForwardButton->Hide();
  RecordHistory = true;
  Box->Hide();
  // With the history just emptied, a chapter still selected in the tree becomes its first entry,
  // and Back stays hidden.
  ShowPage();
}

bool THelpForm::HandleEvent(toolkit::TDXEvent& event) {
  // Works on a copy, so the caller's event keeps its coordinates. With the box at 200, 50, an
  // event at 250, 90 reaches it as 50, 40, and Inside is recomputed for the box.
  toolkit::TDXEvent relative = event;
  relative.X -= Box->Left;
  relative.Y -= Box->Top;
  relative.Inside = relative.X >= 0 && relative.Y >= 0 && relative.X < Box->Width && relative.Y < Box->Height;
  return Box->HandleEvent(relative);
}

// Wraps the key in an event so that the box's handler serves as the one place where keys are
// interpreted.
void THelpForm::KeyDown(uint16_t Key, uint8_t Shift) {
  toolkit::TDXEvent key;
  key.Kind = toolkit::event_kind::KeyDown;
  key.Key = Key;
  key.Shift = Shift;
  Box->HandleEvent(key);
}

void THelpForm::AfterDrawChildren() {
  const std::u16string number = SelectedNumber();
  if (number.empty() || !Index.Section(number)) return;
  // Each frame starts from empty layout state; otherwise the column widths and fonts of the
  // previous frame would carry over. The held pictures are kept, so they are not fetched again for
  // every frame.
  Layout.Clear();
  const std::u16string page = Index.PageText(number);
  HelpMedia media(*this, HeldPictures);
  const THelpLayoutResult measured = LayOutHelpPage(page, THelpPass::Measuring, PageFrame(number), Layout, media);
  PageWidth = measured.width;
  PageHeight = measured.height;
  // The page may have become shorter since the last frame, so the scroll is limited to the new
  // height before PageFrame derives the drawing origin from it.
  ScrollOffset = std::clamp(ScrollOffset, 0, MaxScroll());
  LayOutHelpPage(page, THelpPass::Drawing, PageFrame(number), Layout, media);
}

}  // namespace screens
