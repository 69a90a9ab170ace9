/*
 * Lays out a help page by walking its characters once, gathering plain text into a run and letting
 * each tag move a pen, change the font or narrow the text column. Measuring, recording links and
 * drawing share this walk, so all passes break lines alike; the pass value only decides whether
 * links are recorded and whether the media object is asked to draw. Fonts, column widths and links
 * live in the caller's state. Run resets only the current font there, so links pile up over
 * recording passes unless Clear is called between them.
 */
#include "screens/help_layout.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "foundation/pascal.h"
#include "foundation/path_names.h"

namespace screens {

namespace {

enum class HelpTag {
  None,       // a plain character
  Skipped,    // a tag without effect
  FontStart,
  FontEnd,
  LineBreak,
  LinkStart,
  LinkEnd,
  Picture,
  Icon,
  Cursor,
  TabWidth,
  TableStart,
  RowStart,
  CellStart,
  CellEnd,
  RowEnd,
  TableEnd,
};

constexpr std::u16string_view kGotoWord = u"<GOTO ";
constexpr std::u16string_view kImageWord = u"<IMAGE: ";
constexpr std::u16string_view kIconWord = u"<ICON: ";
constexpr std::u16string_view kCursorWord = u"<CURSOR: ";
constexpr std::u16string_view kTabWidthWord = u"<TABWIDTH: ";
constexpr std::u16string_view kMissingPicture = u"help\\Images\\NoImg.tga";
constexpr std::u16string_view kPictureFolder = u"help\\Images\\";
// Digits a column width keeps: more would only be clamped.
constexpr size_t kHelpWidthDigits = 9;

// Folds ASCII letters only, which is enough for the tag words, and keeps the length.
std::u16string HelpUpper(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return out;
}

bool StartsWith(std::u16string_view s, std::u16string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Tags that carry parameters are matched by their beginning, the others as a whole. An unknown tag
// is Skipped, so it vanishes from the page instead of showing as text.
HelpTag KindOfTag(std::u16string_view upper) {
  if (upper == u"<H>" || upper == u"<P>" || upper == u"<B>" || upper == u"<I>" || upper == u"<CAPTION>")
    return HelpTag::FontStart;
  if (upper == u"</B>" || upper == u"</I>" || upper == u"</CAPTION>") return HelpTag::FontEnd;
  if (upper == u"</P>" || upper == u"</H>" || upper == u"<BR>") return HelpTag::LineBreak;
  if (StartsWith(upper, kGotoWord)) return HelpTag::LinkStart;
  if (upper == u"</GOTO>") return HelpTag::LinkEnd;
  if (StartsWith(upper, kImageWord)) return HelpTag::Picture;
  if (StartsWith(upper, kIconWord)) return HelpTag::Icon;
  if (StartsWith(upper, kCursorWord)) return HelpTag::Cursor;
  if (StartsWith(upper, kTabWidthWord)) return HelpTag::TabWidth;
  if (StartsWith(upper, u"<TABLE")) return HelpTag::TableStart;
  if (upper == u"<TR>") return HelpTag::RowStart;
  if (upper == u"<TD>") return HelpTag::CellStart;
  if (upper == u"</TD>") return HelpTag::CellEnd;
  if (upper == u"</TR>") return HelpTag::RowEnd;
  if (upper == u"</TABLE>") return HelpTag::TableEnd;
  return HelpTag::Skipped;
}

// The characters from position (from 1) start up to the tag's closing ">" (or
// its end without one).
std::u16string TagParameter(std::u16string_view tag, int64_t start) {
  const int64_t end = !tag.empty() && tag.back() == u'>' ? static_cast<int64_t>(tag.size()) : static_cast<int64_t>(tag.size()) + 1;
  return foundation::Copy(tag, start, end - start);
}

// The position (from 1) of the tag word as written, 0 when written in another case.
int64_t WordPosition(std::u16string_view tag, std::u16string_view word) { return foundation::Pos(word, tag); }

// Positions are computed in 64 bits and pinned to the 32-bit limits here, so a huge page or
// picture cannot wrap round to the other side.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A picture with text flowing beside it. The saved edge and width are those from before the
// picture narrowed the column; bottom is the y the text must pass to get clear of it.
struct HelpFloat {
  bool pending = false;
  int64_t savedLeft = 0, savedWidth = 0, bottom = 0;
};

// The geometry of the open table: rowTop is where each cell of the row starts, rowBottom the
// lowest y that a finished cell of the row has reached.
struct HelpTable {
  int64_t left = 0, width = 0, rowTop = 0, rowBottom = 0, columnWidth = 0;
  size_t cellIndex = 0;
};

// One pass of the engine: its position, run and floats.
class HelpPass {
 public:
  HelpPass(std::u16string_view page, THelpPass pass, const THelpPageFrame& frame, THelpLayoutState& state,
           THelpLayoutMedia& media)
      : page_(page), pass_(pass), frame_(frame), state_(state), media_(media) {}

  THelpLayoutResult Run();

 private:
  bool Recording() const { return pass_ != THelpPass::Measuring; }
  // The distance between lines. It is kept at 1 or more because OnPicture divides by it.
  int64_t Step() const { return std::max<int64_t>(frame_.lineHeight + 2, 1); }
  int64_t Width(std::u16string_view text) const { return media_.TextWidth(state_.CurrentFont, text); }
  // Room for one "M" is kept behind the run, matching the gap FlushRun leaves. With a width of 400
  // and an inset of 10, a run at the left edge may take 390 pixels, the "M" included.
  bool Fits(std::u16string_view run) const {
    return x_ - left_ + Width(std::u16string(run) + u"M") <= width_ - frame_.inset;
  }
  void NewLine(int64_t lines);
  void PushFont(int32_t font);
  void PopFont();
  void FlushRun();
  void DrawRun();
  bool BreakRun();
  void CloseLink();
  void OpenLink(const std::u16string& target);
  THelpSize PlacePicture(const std::string& file, int32_t key);
  void EndFloat(HelpFloat& f, bool keepBelow);
  bool Visible(int64_t left, int64_t top, int64_t right, int64_t bottom) const;

  void OnLineBreak(std::u16string_view upper);
  void OnFontTag(std::u16string_view upper, size_t after);
  void OnPicture(HelpTag kind, std::u16string_view tag);
  void OnTable(HelpTag kind, std::u16string_view tag);

  std::u16string_view page_;
  THelpPass pass_;
  const THelpPageFrame& frame_;
  THelpLayoutState& state_;
  THelpLayoutMedia& media_;
  int64_t x_ = 0, y_ = 0, left_ = 0, width_ = 0;
  std::u16string run_;
  bool inLink_ = false;
  bool linkRecorded_ = false;  // the last area in Links belongs to the open link
  HelpFloat icon_, cursor_;
  HelpTable table_;
  THelpLayoutResult result_;
};

void HelpPass::NewLine(int64_t lines) {
  y_ += lines * Step();
  // Text returns to the full column only when the line is strictly below the cursor picture. An
  // icon is not ended here but by a line break tag or the end of a cell.
  if (cursor_.pending && cursor_.bottom < y_) {
    width_ = cursor_.savedWidth;
    left_ = cursor_.savedLeft;
    cursor_.pending = false;
  }
  x_ = left_;
}

void HelpPass::PushFont(int32_t font) {
  // At the depth limit the font still takes effect but is not remembered on the stack.
  if (state_.FontStack.size() < kHelpFontDepth) state_.FontStack.push_back(font);
  state_.CurrentFont = font;
}

void HelpPass::PopFont() {
  if (state_.FontStack.empty()) return;
  state_.FontStack.pop_back();
  state_.CurrentFont = state_.FontStack.empty() ? 1 : state_.FontStack.back();
}

bool HelpPass::Visible(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
  const int64_t w = frame_.screenWidth, h = frame_.screenHeight;
  // Tests the top left and bottom right corners, borders included. A box larger than the screen
  // has neither inside, which the last condition catches.
  const auto inside = [&](int64_t px, int64_t py) { return px >= 0 && px <= w && py >= 0 && py <= h; };
  return inside(left, top) || inside(right, bottom) || (left <= 0 && top <= 0 && right >= w && bottom >= h);
}

void HelpPass::DrawRun() {
  const int64_t w = Width(run_);
  // A run that would cross the page's right or bottom edge is left out whole, not clipped.
  if (frame_.pageWidth < x_ + w || frame_.pageHeight < y_ + frame_.lineHeight) return;
  const int32_t font = state_.CurrentFont;
  THelpScreenBox box;
  const int64_t left = frame_.screenLeft + x_;
  const int64_t bottom = frame_.screenTop + y_ + frame_.lineHeight;
  // Runs stand on the bottom of the line whatever their font: with a line height of 16, a font 24
  // high starts 8 pixels above y_.
  const int64_t top = bottom - frame_.fontHeights[static_cast<size_t>(font)];
  if (!Visible(left, top, left + w, bottom)) return;
  box.left = Saturate(left);
  box.top = Saturate(top);
  box.right = Saturate(left + w);
  box.bottom = Saturate(bottom);
  media_.DrawRun(box, font, run_, inLink_ ? kHelpLinkRunFlags : kHelpRunFlags);
}

void HelpPass::FlushRun() {
  if (run_.empty()) return;
  if (pass_ == THelpPass::Drawing) DrawRun();
  // The pen moves in every pass, drawn or not, so that measuring and drawing agree. The extra "M"
  // is the gap to the next run.
  x_ += Width(run_ + u"M");
  run_.clear();
}

// Puts out what fits and tells Run whether it still has to start a new line. When "the red fox"
// gets too wide, "the red" goes out and "fox" stays in run_ for the next line.
bool HelpPass::BreakRun() {
  if (Fits(run_)) {
    FlushRun();
    return true;
  }
  const size_t blank = run_.rfind(u' ');
  if (blank != std::u16string::npos) {
    std::u16string rest = run_.substr(blank + 1);
    run_.resize(blank);
    FlushRun();
    run_ = std::move(rest);
    return true;
  }
  // A single word that is too wide even for an empty line goes out as it is, since moving it down
  // would never make it fit. A word that would fit there moves down whole by the NewLine below,
  // hence the false.
  if (Width(run_ + u"M") > width_ - frame_.inset) {
    FlushRun();
    return true;
  }
  NewLine(1);
  return false;
}

void HelpPass::CloseLink() {
  // Without linkRecorded_ the last area may belong to an earlier link, whose size must not be
  // overwritten.
  if (!Recording() || !linkRecorded_ || state_.Links.empty()) return;
  TOdkaz& link = state_.Links.back();
  link.width = Saturate(std::llabs(x_ - link.x));
  link.height = frame_.lineHeight;
}

void HelpPass::OpenLink(const std::u16string& target) {
  linkRecorded_ = false;
  // At the limit the link still shows as a link but gets no area.
  if (!Recording() || state_.Links.size() >= kHelpLinkLimit) return;
  state_.Links.push_back({target, Saturate(x_), Saturate(y_), 0, 0});
  linkRecorded_ = true;
}

THelpSize HelpPass::PlacePicture(const std::string& file, int32_t key) {
  // The size is needed in every pass because the text around the picture depends on it; only the
  // drawing pass draws.
  const THelpSize size = media_.PictureSize(file, key);
  if (pass_ == THelpPass::Drawing && frame_.pageWidth >= left_ + size.width && frame_.pageHeight >= y_ + size.height) {
    const int64_t sx = frame_.screenLeft + left_, sy = frame_.screenTop + y_;
    if (Visible(sx, sy, sx + size.width, sy + size.height)) media_.DrawPicture(file, key, Saturate(sx), Saturate(sy));
  }
  return size;
}

void HelpPass::EndFloat(HelpFloat& f, bool keepBelow) {
  if (!f.pending) return;
  width_ = f.savedWidth;
  left_ = f.savedLeft;
  // Whatever follows starts no higher than the picture's bottom.
  if (keepBelow) y_ = std::max(y_, f.bottom);
  f.pending = false;
}

void HelpPass::OnLineBreak(std::u16string_view upper) {
  // Run has already ended the heading's line, so this leaves an empty line below it.
  if (upper == u"</H>") NewLine(1);
  if (icon_.pending) {
    EndFloat(icon_, true);
    x_ = left_;
  }
  PopFont();
}

void HelpPass::OnFontTag(std::u16string_view upper, size_t after) {
  FlushRun();
  // The base font is set first: <P> pushes nothing and keeps it, and so does an end tag that finds
  // the stack empty.
  state_.CurrentFont = 1;
  if (upper == u"<H>") {
    // The blank matters: chapter "1.2." must not match the heading "1.2.3. Trees". The page may
    // end right after the tag, and substr would throw for a start beyond the end.
    const std::u16string mark = frame_.chapter + u" ";
    if (!frame_.chapter.empty() && page_.substr(std::min(after, page_.size())).substr(0, mark.size()) == mark)
      result_.headingY = Saturate(y_);
    PushFont(2);
  } else if (upper == u"<B>") {
    PushFont(4);
  } else if (upper == u"<I>") {
    PushFont(5);
  } else if (upper == u"<CAPTION>") {
    PushFont(6);
  } else if (upper != u"<P>") {
    PopFont();
  }
}

void HelpPass::OnPicture(HelpTag kind, std::u16string_view tag) {
  const std::u16string_view word = kind == HelpTag::Picture ? kImageWord : kind == HelpTag::Icon ? kIconWord : kCursorWord;
  const std::u16string name =
      TagParameter(tag, WordPosition(tag, word) + static_cast<int64_t>(word.size()) + 1);
  const std::string file = HelpPictureFile(name, media_);
  if (!run_.empty()) {
    FlushRun();
    NewLine(1);
  }
  x_ = left_;
  if (kind == HelpTag::Picture) {
    const int32_t key = icon_.pending || cursor_.pending ? kHelpFloatKey : kHelpPictureKey;
    const THelpSize size = PlacePicture(file, key);
    // Moves down by whole lines, more than the picture is high: a height of 100 with a step of 18
    // gives 5 + 1 lines, 108 pixels.
    NewLine(size.height / Step() + 1);
    return;
  }
  HelpFloat& f = kind == HelpTag::Icon ? icon_ : cursor_;
  f.pending = true;
  f.savedLeft = left_;
  // The picture is placed at left_, so this must come before the column is narrowed. With an "M"
  // of 10 and a picture 32 wide, the text then starts 42 pixels further right in a column 42
  // narrower.
  const THelpSize size = PlacePicture(file, kHelpFloatKey);
  f.savedWidth = width_;
  width_ -= frame_.formMWidth + size.width;
  left_ += frame_.formMWidth + size.width;
  x_ = left_;
  // Rounded down to whole lines: 40 pixels with a step of 18 give y_ + 36. As NewLine asks for a y
  // strictly below that, three lines stand beside a cursor picture.
  f.bottom = Step() * (size.height / Step()) + y_;
}

void HelpPass::OnTable(HelpTag kind, std::u16string_view tag) {
  switch (kind) {
    case HelpTag::TabWidth: {
      std::u16string digits;
      for (const char16_t c : tag) {
        if (c >= u'0' && c <= u'9') {
          if (digits.size() < kHelpWidthDigits) digits += c;
        } else if ((c == u' ' || c == u'>') && !digits.empty()) {
          if (state_.ColumnWidths.size() < kHelpColumns) state_.ColumnWidths.push_back(digits);
          digits.clear();
        }
      }
      break;
    }
    case HelpTag::TableStart:
      FlushRun();
      NewLine(1);
      table_.left = left_;
      table_.rowTop = table_.rowBottom = y_;
      table_.width = width_;
      width_ = table_.columnWidth;
      break;
    case HelpTag::CellStart:
      if (table_.cellIndex < state_.ColumnWidths.size()) {
        const int32_t p =
            std::clamp(foundation::StrToIntDef(foundation::WideToAnsi(state_.ColumnWidths[table_.cellIndex]), 0), 0,
                       kHelpPercentLimit);
        // The share is taken of the whole table, not of the current column: 30 in a table 500 wide
        // gives 150. A text that is no number counts as 0.
        table_.columnWidth = foundation::Round(static_cast<double>(p) / 100.0 * static_cast<double>(table_.width));
      } else {
        // A cell beyond the listed columns takes what is left of the table.
        table_.columnWidth = std::max<int64_t>(table_.left + table_.width - left_, 0);
      }
      width_ = table_.columnWidth;
      ++table_.cellIndex;
      break;
    case HelpTag::CellEnd:
      FlushRun();
      // The pictures end before left_ moves, since EndFloat sets left_ back, and before rowBottom
      // is taken, so that the row reaches below them.
      EndFloat(cursor_, true);
      EndFloat(icon_, true);
      left_ += table_.columnWidth;
      table_.rowBottom = std::max(table_.rowBottom, y_);
      // The next cell starts at the row's top again, beside this one.
      y_ = table_.rowTop;
      x_ = left_;
      break;
    case HelpTag::RowEnd:
      table_.cellIndex = 0;
      // The next row starts one line below the deepest cell: cells ending at 40 and 76 with a step
      // of 18 put it at 94.
      y_ = table_.rowBottom;
      NewLine(1);
      table_.rowTop = y_;
      left_ = table_.left;
      x_ = left_;
      break;
    case HelpTag::TableEnd:
      width_ = table_.width;
      // Must come before NewLine, which puts the pen at left_.
      left_ = table_.left;
      NewLine(1);
      state_.ColumnWidths.clear();
      break;
    default:
      break;
  }
}

THelpLayoutResult HelpPass::Run() {
  left_ = frame_.inset;
  y_ = frame_.top;
  x_ = left_;
  width_ = frame_.width;
  state_.CurrentFont = 1;
  // The index of the last character a tag has used up; -1 lets the first character through.
  int64_t skip = -1;
  for (size_t i = 0; i < page_.size(); ++i) {
    if (static_cast<int64_t>(i) <= skip) continue;
    HelpTag kind = HelpTag::None;
    std::u16string tag, upper;
    if (page_[i] == u'<') {
      const size_t close = page_.find(u'>', i + 1);
      // A tag without ">" swallows the rest of the page.
      const size_t end = close == std::u16string_view::npos ? page_.size() - 1 : close;
      tag = std::u16string(page_.substr(i, end - i + 1));
      upper = HelpUpper(tag);
      skip = static_cast<int64_t>(end);
      // Blanks at the start of a run are dropped, so a wrapped line does not begin with one.
      kind = KindOfTag(upper);
    } else if (page_[i] != u' ' || !run_.empty()) {
      run_ += page_[i];
    }
    switch (kind) {
      case HelpTag::None:
      case HelpTag::LineBreak: {
        // A plain character breaks the line only when the run has become too wide; a line break
        // tag always goes on.
        if (kind == HelpTag::None && Fits(run_)) break;
        const bool newLine = BreakRun();
        const bool relink = inLink_ && Recording();
        std::u16string target;
        if (relink) {
          // A link that wraps gets one area per line: the open one is closed before NewLine moves
          // the pen, then another with the same target starts on the next line.
          CloseLink();
          if (linkRecorded_) target = state_.Links.back().target;
        }
        if (newLine) NewLine(1);
        if (relink && linkRecorded_) OpenLink(target);
        if (kind == HelpTag::LineBreak) OnLineBreak(upper);
        break;
      }
      case HelpTag::FontStart:
      case HelpTag::FontEnd:
        OnFontTag(upper, static_cast<size_t>(skip + 1));
        break;
      case HelpTag::LinkStart: {
        const std::u16string target = TagParameter(tag, WordPosition(tag, kGotoWord) + 6);
        OpenLink(target);
        FlushRun();
        PushFont(3);
        inLink_ = true;
        break;
      }
      case HelpTag::LinkEnd:
        // The link's last text must go out first: CloseLink measures up to x_, and the run still
        // needs the link's font and flags, which the lines below take away.
        FlushRun();
        CloseLink();
        linkRecorded_ = false;
        PopFont();
        inLink_ = false;
        break;
      case HelpTag::Picture:
      case HelpTag::Icon:
      case HelpTag::Cursor:
        OnPicture(kind, tag);
        break;
      case HelpTag::Skipped:
        break;
      default:
        OnTable(kind, tag);
        break;
    }
  }
  // Text after the last tag is still waiting in the run.
  FlushRun();
  result_.width = Saturate(width_);
  // This is where the pen stands, with the frame's top offset included.
  result_.height = Saturate(y_);
  return result_;
}

}  // namespace

void THelpLayoutState::Clear() {
  // CurrentFont is left alone because Run sets it at its start.
  FontStack.clear();
  ColumnWidths.clear();
  Links.clear();
}

std::string HelpPictureFile(std::u16string_view name, THelpLayoutMedia& media) {
  const std::string plain = foundation::WideToAnsi(name);
  if (foundation::IsPlainComponent(plain)) {
    const std::string file = foundation::WideToAnsi(kPictureFolder) + plain + ".tga";
    if (media.PictureExists("Interface\\" + file)) return file;
  }
  return foundation::WideToAnsi(kMissingPicture);
}

THelpLayoutResult LayOutHelpPage(std::u16string_view page, THelpPass pass, const THelpPageFrame& frame,
                                 THelpLayoutState& state, THelpLayoutMedia& media) {
  // A new HelpPass for each call means that no run, float or table position carries over from an
  // earlier pass.
  return HelpPass(page, pass, frame, state, media).Run();
}

}  // namespace screens
