/*
 * Shows the session's message log as a filtered, coloured list and lets the player go back to an
 * entry by a double click. FillList passes the log through LogListLines, which wraps dialogues
 * with WrapLogText and puts the entry's log index in front of every line. ActivateSelected reads
 * that index back with LogIndexOfLine, so the list itself needs no link to the log. Layout has to
 * run before FillList, because the colours, the wrap width and the measuring font come from it. A
 * changed filter box, a new show or a log of another size fills the list again from the start.
 */
#include "screens/message_log_form.h"

#include <algorithm>

#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "toolkit/frame_parts.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"
#include "toolkit/text_markup.h"

namespace screens {

namespace {

using toolkit::OElement;

// Windows virtual keys the window answers.
namespace log_key {
inline constexpr int32_t Enter = 13, Escape = 27, PageUp = 33, PageDown = 34, Left = 37, Up = 38, Right = 39,
                         Down = 40;
}  // namespace log_key

// The filter boxes work on these groups, not on single styles. Entries of group None are not
// listed at all.
enum class LogGroup { None, Dialogue, Hint, Message };

LogGroup LogGroupOfStyle(int32_t style) {
  switch (style) {
    case 0: case 8: case 9: case 10: return LogGroup::Dialogue;
    case 1: return LogGroup::Hint;
    case 2: case 3: case 4: case 5: case 6: case 7: case 11: case 12: return LogGroup::Message;
    default: return LogGroup::None;
  }
}

int32_t LogColourOfStyle(int32_t style, const TLogColours& c) {
  switch (style) {
    case 0: return c.dialogue;
    case 8: return c.query;
    case 9: return c.queryAnswer;
    case 10: return c.chosenAnswer;
    case 1: return c.hint;
    // Unknown styles would get the message colour too, but LogListLines drops them before it asks
    // for a colour.
    default: return c.message;
  }
}

bool IsLogLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

std::u16string LogWide(std::string_view s) { return foundation::AnsiToWide(std::string(s)); }

}  // namespace

// Leading line breaks are skipped: "\r\nHint\r\nMore" gives "Hint", as does "Hint\r\nMore". A text
// without a break comes back whole.
std::u16string LogHintLine(std::u16string_view text) {
  const size_t first = text.find_first_of(u"\r\n");
  if (first == std::u16string_view::npos) return std::u16string(text);
  std::u16string line(text.substr(0, first));
  for (size_t i = first + 1; i < text.size(); ++i) {
    if (IsLogLineBreak(text[i])) {
      if (line.empty()) continue;
      break;
    }
    line += text[i];
  }
  return line;
}

// Fills each line as far as it goes and indents the lines after a speaker's name. With 10 pixels a
// character and a wrap width of 100, "Bob: go to" reaches 100 at its last "o", which is no longer
// below the width. "Bob: go " is emitted, and the next line starts as "#50 to", 50 being the width
// of "Bob: ".
std::vector<std::u16string> WrapLogText(std::u16string_view text, int32_t wrapWidth, const TLogMeasure& measure) {
  std::vector<std::u16string> lines;
  std::u16string current;    // the line being made; after a break it begins with the indent
  std::u16string lastBlank;  // the current line up to and including its last blank
  std::u16string indent;     // "#<width> " after a speaker, else empty
  int32_t indentWidth = 0;
  int32_t blanks = 0;
  bool speakerSeen = false, broken = false;
  // A made line: the indent stays markup, the text after it is made inert.
  const auto emit = [&](const std::u16string& line) {
    const size_t lead = broken && line.compare(0, indent.size(), indent) == 0 ? indent.size() : 0;
    lines.push_back(line.substr(0, lead) + toolkit::EscapeMarkup(std::u16string_view(line).substr(lead)));
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A blank is added without measuring, so it never causes a break itself; it only moves the
    // place where the next break may fall.
    if (c == u' ') {
      current += c;
      lastBlank = current;
      ++blanks;
      continue;
    }
    // Only the first colon near the start of the text ends a speaker's name; later ones are plain
    // text.
    if (c == u':' && i + 1 <= kLogSpeakerColonLimit && !speakerSeen) {
      current += c;
      speakerSeen = true;
      // The blank is measured but not added, as it normally follows in the text. Wrapped lines
      // thus begin under the first word after the name.
      indentWidth = measure(current + u" ");
      indent = u"#" + LogWide(std::to_string(indentWidth)) + u" ";
      // Blanks inside the name no longer count, so the one after the colon becomes the first.
      blanks = 0;
      continue;
    }
    // Without a width (a list without a lines look) nothing wraps.
    const int32_t width = wrapWidth <= 0 ? 0 : measure(current + c) + (broken ? indentWidth : 0);
    if (wrapWidth <= 0 || width < wrapWidth) {
      current += c;
      continue;
    }
    // The line breaks after its last blank, or before its last character when it
    // has none (or, before the first break, only one).
    std::u16string part = lastBlank;
    // Breaking at the only blank would leave a speaker's name alone on its line, so the long word
    // is split instead: "Bob: abcd" plus "e" becomes "Bob: abc" and "de".
    if (part.empty() || (!broken && blanks == 1)) part = current.substr(0, current.empty() ? 0 : current.size() - 1);
    // A first character wider than the list stays on its line.
    if (part.empty()) {
      current += c;
      continue;
    }
    emit(part);
    // What follows the break place moves to the next line together with the character that did not
    // fit, so no text is lost.
    const std::u16string rest = current.substr(part.size());
    broken = true;
    current = indent + rest + c;
    lastBlank.clear();
    blanks = 0;
  }
  if (!current.empty()) emit(current);
  return lines;
}

// Every line begins with "{index}#C<colour> ". Entry 12 in colour 0xFF8000 gives "{12}#C33023 ",
// since the swapped value 0x0080FF is 33023. The index counts the whole log, hidden and empty
// entries included, so filters do not shift it, and all lines of a wrapped dialogue carry the same
// one.
std::vector<std::u16string> LogListLines(const std::vector<session::TDialogLog>& log, const TLogFilters& filters,
                                         const TLogColours& colours, int32_t wrapWidth, const TLogMeasure& measure) {
  std::vector<std::u16string> lines;
  for (size_t i = 0; i < log.size(); ++i) {
    const session::TDialogLog& entry = log[i];
    if (entry.text.empty()) continue;
    const LogGroup group = LogGroupOfStyle(entry.style);
    if (group == LogGroup::None) continue;
    if ((group == LogGroup::Dialogue && filters.hideDialogues) || (group == LogGroup::Message && filters.hideMessages) ||
        (group == LogGroup::Hint && filters.hideHints))
      continue;
    // "#C" takes the colour with red in the low byte.
    const std::u16string prefix =
        u"{" + LogWide(std::to_string(i)) + u"}#C" +
        LogWide(std::to_string(graphics::SwapRedBlue(static_cast<uint32_t>(LogColourOfStyle(entry.style, colours))))) + u" ";
    switch (group) {
      case LogGroup::Dialogue:
        for (const std::u16string& line : WrapLogText(entry.text, wrapWidth, measure)) lines.push_back(prefix + line);
        break;
      case LogGroup::Hint:
        lines.push_back(prefix + toolkit::EscapeMarkup(LogHintLine(entry.text)));
        break;
      default:
        lines.push_back(prefix + toolkit::EscapeMarkup(entry.text));
        break;
    }
  }
  return lines;
}

// Undoes the prefix of LogListLines: "{12}#C33023 Bob" gives 12. A missing brace, empty braces, a
// text that is no number, and a value below 0 or above INT32_MAX all give -1.
int32_t LogIndexOfLine(std::u16string_view line) {
  if (line.size() < 2 || line[0] != u'{') return -1;
  const size_t close = line.find(u'}');
  if (close == std::u16string_view::npos || close == 1) return -1;
  int64_t value = 0;
  if (!foundation::TryStrToInt64(foundation::WideToAnsi(std::u16string(line.substr(1, close - 1))), value)) return -1;
  return value < 0 || value > INT32_MAX ? -1 : static_cast<int32_t>(value);
}

std::string LogResolutionPrefix(int32_t screenWidth) {
  if (screenWidth == 640) return "640_";
  if (screenWidth == 800) return "800_";
  return "1024_";
}

// --- The window ---

TLogForm::~TLogForm() {
  // The controls go in the reverse order of their creation in FormCreate.
  toolkit::FreeControl(MeasureLabel);
  toolkit::FreeControl(LogList);
  toolkit::FreeControl(HideHintsBox);
  toolkit::FreeControl(HideMessagesBox);
  toolkit::FreeControl(HideDialoguesBox);
  toolkit::FreeControl(OkButton);
  toolkit::FreeControl(Frame);
}

// The controls start without a size; Layout gives them their places from the templates.
void TLogForm::FormCreate() {
  using namespace toolkit;
  ResolutionPrefix = LogResolutionPrefix(graphics::DisplayState.VirtualScreenWidth);
  const std::u16string prefix = LogWide(ResolutionPrefix);
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, prefix + u"Log:|wind");
  OkButton = NewControl<TDXImageButton>(this, 0, 0, 0, 0, prefix + u"Log:|" + foundation::GetText(kLogOk) + u"$BtOk");
  // The same number serves as the button's text and as the command that Command compares.
  OkButton->SetCommand(kLogOk);
  OkButton->IsCancel = true;
  const auto box = [&](int32_t text, const char16_t* suffix) {
    TDXImageCheckbox* b = NewImageCheckbox(this, 0, 0, 0, 0, prefix + u"Log:|", foundation::GetText(text), suffix);
    // FillList uses LogList unchecked, so no box may change before the list below has been
    // created.
    b->OnChange = [this](TDXControl*) { FillList(); };
    return b;
  };
  HideDialoguesBox = box(kLogHideDialoguesText, u"$Ch1");
  HideMessagesBox = box(kLogHideMessagesText, u"$Ch2");
  HideHintsBox = box(kLogHideHintsText, u"$Ch3");
  LogList = NewControl<TDXImageListBox>(this, 0, 0, 0, 0, prefix + u"Loglistbox:|Loglistbox");
  LogList->OnDblClick = [this](TDXControl*) { ActivateSelected(); };
  // The list does not take the focus by click or Tab, so the keys keep going to the window, whose
  // HandleEvent passes them on.
  LogList->NoFocusOnClick = true;
  LogList->TabStop = false;
  // This label stays hidden; it only holds the font that MeasureText measures with.
  MeasureLabel = NewControl<TDXLabel>(this, 0, 0, 0, 0, u"PLabel");
  MeasureLabel->AutoSize = true;
  MeasureLabel->UseStyle = false;
  MeasureLabel->Hide();
}

void TLogForm::Layout() {
  using namespace toolkit;
  const int32_t width = graphics::DisplayState.VirtualScreenWidth;
  ResolutionPrefix = LogResolutionPrefix(width);
  const std::string form = ResolutionPrefix + "Log";
  const std::string list = ResolutionPrefix + "Loglistbox";
  const auto element = [](const std::string& templ, const char* name) {
    OElement e;
    GetTemplateElement(templ, name, e);
    return e;
  };
  if (FindTemplate(form)) {
    Frame->Template = form;
    Frame->ApplyElement(element(form, "window"), true);
    OkButton->Template = form;
    OkButton->ApplyElement(element(form, "ok"), true);
    TDXImageCheckbox* boxes[] = {HideDialoguesBox, HideMessagesBox, HideHintsBox};
    const char* names[] = {"hide1", "hide2", "hide3"};
    for (int i = 0; i < 3; ++i) {
      boxes[i]->Template = form;
      boxes[i]->ApplyElement(element(form, names[i]), true);
    }
  }
  // A colour name the table lacks gives white.
  const auto named = [](const char* name) {
    const graphics::TUIColorTable& table = graphics::DisplayState.UIColorTable;
    return table.IndexOf(name) >= 0 ? GetNamedColor(name) : 0xFFFFFF;
  };
  // The values must stand in the order of the fields of TLogColours.
  Colours = {named("Log dialogs"), named("Log messages"), named("Log hints"),
             named("Log query"), named("Log queryanswer"), named("Log querychoosenanswer")};
  LogList->Template = LogWide(list);
  // The width of this element is the wrap width FillList uses.
  LineElement = element(list, "strings");
  if (!LineElement.TextStyle.empty() && graphics::DisplayState.UIColorTable.IndexOf(LineElement.TextStyle) >= 0) {
    int32_t colour = 0;
    MeasureLabel->Canvas->Font = graphics::GetUIColor(LineElement.TextStyle, colour);
  }
  MeasureLabel->Hide();
  if (FindTemplate(list)) {
    LogList->ApplyElement(element(list, "window"));
    // The list's size comes from its own template, its place in the window from the form's.
    const OElement at = element(form, "box");
    LogList->Left = at.X;
    LogList->Top = at.Y;
  }
  SetBounds(Left, Top, Frame->Width, Frame->Height);
  LaidOutKey = graphics::DisplayState.UIType * width;
}

void TLogForm::FormShow() {
  const int32_t width = graphics::DisplayState.VirtualScreenWidth;
  // The zero tests come first: a key of 0 stands for no layout yet, and a width of 0 must not
  // reach the division. For UIType 2 at width 1024 the key is 2048, and 2048 / 1024 gives the 2 to
  // compare.
  if (LaidOutKey == 0 || width == 0 || LaidOutKey / width != graphics::DisplayState.UIType) Layout();
  FillList();
  if (const toolkit::TUILayout* layout = toolkit::FindUIParameter("LogForm")) {
    const toolkit::TUIRect& at = toolkit::CurrentUIEntry(*layout);
    Left = at.Left;
    Top = at.Top;
  }
  ActivatedIndex = -1;
}

int32_t TLogForm::MeasureText(std::u16string_view text) const {
  return toolkit::FontTextWidth(MeasureLabel ? MeasureLabel->Canvas->Font : nullptr, text);
}

void TLogForm::FillList() {
  LogList->Clear();
  const TLogFilters filters{HideDialoguesBox->Checked, HideMessagesBox->Checked, HideHintsBox->Checked};
  const std::vector<session::TDialogLog>& log = session::MessageLog.entries;
  for (const std::u16string& line : LogListLines(log, filters, Colours, LineElement.Width,
                                                 [this](std::u16string_view t) { return MeasureText(t); }))
    LogList->Items.Add(line);
  LogList->Resized();
  const int32_t count = LogList->Items.Count();
  if (count > 0) {
    // The newest line is selected and scrolled into view: 30 lines with 12 visible give a top
    // index of 18, while 5 lines would give -7 and are held at 0.
    LogList->ItemIndex = count - 1;
    LogList->TopIndex = std::max(count - LogList->VisibleLines, 0);
    LogList->UpdateScroll();
  }
  // This counts log entries, not list lines. With the line count, hidden or wrapped entries would
  // make Tick refill the list again and again.
  LastShownIndex = static_cast<int32_t>(log.size()) - 1;
  Invalidate();
}

// ItemIndex is a line of the list, so the log index has to be read from the line's text.
// ActivatedIndex stays -1 when nothing usable is selected.
void TLogForm::ActivateSelected() {
  ActivatedIndex = -1;
  const int32_t i = LogList->ItemIndex;
  if (i < 0 || i >= LogList->Items.Count()) return;
  const int32_t index = LogIndexOfLine(LogList->Items.Get(i));
  if (index < 0) return;
  ActivatedIndex = index;
  session::UseMessageLogEntry(index);
}

bool TLogForm::HandleEvent(toolkit::TDXEvent& event) {
  if (event.Kind != toolkit::event_kind::KeyDown) return false;
  switch (event.Key) {
    case log_key::Enter:
    case log_key::Escape:
      Hide();
      return true;
    case log_key::PageUp:
    case log_key::PageDown:
    case log_key::Left:
    case log_key::Up:
    case log_key::Right:
    case log_key::Down:
      // The list gets the focus just for this key, then the window takes it back so that the next
      // key arrives here again.
      LogList->SetFocus();
      LogList->HandleEvent(event);
      SetFocus();
      return true;
    default:
      return false;
  }
}

void TLogForm::Tick() {
  // An unchanged log costs only this comparison. A refill selects the last line again, so the
  // player's selection is lost when an entry arrives.
  if (static_cast<int32_t>(session::MessageLog.entries.size()) != LastShownIndex + 1) FillList();
}

void TLogForm::Command(int32_t Id) {
  if (Id == kLogOk) Hide();
}

}  // namespace screens
