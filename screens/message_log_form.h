// The message log window: the session's log of dialogue lines, queries and
// their answers, hints and game messages, one list line per displayed line.
//
// The window lives in the game screen's face panel ("LogFrom"); the log button
// and the L key show it, a press on the map and every showing or rebuild of the
// game screen hide it. It only reads the session's log (session/message_log.h).
//
// Each entry's style picks its group, colour and how its lines are made:
//   0, 8, 9, 10        dialogue (hidden by the first box): wrapped to the list's
//                      width; a speaker's "Name:" within the first 39 characters
//                      gives the continuation lines a hanging indent
//   1                  hint (the third box): the hint's first line
//   2..7, 11, 12       message (the second box): the text as it is
// Other styles and empty texts are never shown. A list line is
// "{<log index>}#C<colour> <text>": the braces hide the index that a double
// click hands to the session's activation, "#C" sets the line's colour. The
// log's texts come from scripts and data, so they are made inert first: they
// can neither move the pen nor recolour nor hide the index of a line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "session/message_log.h"
#include "toolkit/desktop.h"

namespace toolkit {
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageFrame;
class TDXImageListBox;
class TDXLabel;
}  // namespace toolkit

namespace screens {

// The window's commands and the captions of its filter boxes (language texts).
inline constexpr int32_t kLogOk = 485;
inline constexpr int32_t kLogHideDialoguesText = 709;
inline constexpr int32_t kLogHideMessagesText = 710;
inline constexpr int32_t kLogHideHintsText = 711;
// The last character position (from 1) at which a colon still names the speaker.
inline constexpr size_t kLogSpeakerColonLimit = 39;

// The line colours of the log's kinds (0x00RRGGBB).
struct TLogColours {
  int32_t dialogue = 0, message = 0, hint = 0, query = 0, queryAnswer = 0, chosenAnswer = 0;
};
// Which groups the three boxes hide.
struct TLogFilters {
  bool hideDialogues = false, hideMessages = false, hideHints = false;
};
// Measures a text in the list's font, in pixels.
using TLogMeasure = std::function<int32_t(std::u16string_view)>;

// A hint's line: its first line (hints begin with a line break, which is skipped).
std::u16string LogHintLine(std::u16string_view text);
// A dialogue text cut into lines that fit the wrap width, continuation lines
// starting with the hanging indent's markup ("#<width> ") after a speaker.
std::vector<std::u16string> WrapLogText(std::u16string_view text, int32_t wrapWidth, const TLogMeasure& measure);
// Every list line of the log for the filters, in log order.
std::vector<std::u16string> LogListLines(const std::vector<session::TDialogLog>& log, const TLogFilters& filters,
                                         const TLogColours& colours, int32_t wrapWidth, const TLogMeasure& measure);
// The log index a list line carries; -1 for a line without one.
int32_t LogIndexOfLine(std::u16string_view line);
// "640_", "800_" or "1024_" for the virtual screen width.
std::string LogResolutionPrefix(int32_t screenWidth);

// The message log window (see above).
class TLogForm : public toolkit::TDXForm {
 public:
  using TDXForm::TDXForm;
  ~TLogForm() override;  // frees the controls it made
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageButton* OkButton = nullptr;  // command 485, Esc
  toolkit::TDXImageListBox* LogList = nullptr;
  toolkit::TDXImageCheckbox* HideDialoguesBox = nullptr;
  toolkit::TDXImageCheckbox* HideMessagesBox = nullptr;
  toolkit::TDXImageCheckbox* HideHintsBox = nullptr;
  toolkit::OElement LineElement;             // "strings" of the list's template: font and wrap width
  toolkit::TDXLabel* MeasureLabel = nullptr;  // "PLabel", hidden, holds the measuring font
  TLogColours Colours;
  std::string ResolutionPrefix = "1024_";
  int32_t LastShownIndex = -1;  // the log's last index when the list was filled
  int32_t LaidOutKey = 0;       // interface type x screen width of the last layout
  int32_t ActivatedIndex = -1;  // the log index of the last double-clicked line

  void FormCreate() override;
  void FormShow() override;
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Tick() override;
  void Command(int32_t Id) override;

  // Fills the list from the session's log, the newest line selected and in view.
  void FillList();
  // The double click: the selected line's log index to the session's activation.
  void ActivateSelected();

 private:
  void Layout();
  int32_t MeasureText(std::u16string_view text) const;
};

}  // namespace screens
