/*
 * Lays out the window where the player picks a campaign and turns the button pressed into the
 * form's modal result. FormCreate makes the controls, FormShow places them for the current
 * interface type, HandleEvent keeps the label in step with the mouse, and Command passes its
 * command through SideChoiceResult. That function touches no form state and gets its question as a
 * callback, so its decisions can be run without a window.
 */
#include "game/side_choice.h"

#include <algorithm>
#include <functional>

#include "foundation/archive/data_chain.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "game/player_profiles.h"
#include "game/shell_dialogs.h"
#include "graphics/opengl/game_window.h"
#include "toolkit/frame_parts.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"
#include "session/ingame_dialogs.h"

namespace game {

using namespace toolkit;

namespace {

// The buttons: element, command, caption text, name suffix.
struct TSideButton {
  const char* element;
  int32_t command;
  int32_t caption;
  const char16_t* suffix;
};
// A row's index here is also its index in TChoiceSide::Buttons. HandleEvent takes 0 to 2 as the
// sides and FormCreate takes 3 as Cancel, so reordering the rows means changing both.
constexpr std::array<TSideButton, 5> kSideButtons{{{"amer", side_command::American, 587, u"$1"},
                                                   {"rus", side_command::Russian, 588, u"$2"},
                                                   {"arab", side_command::Arabian, 1025, u"$3"},
                                                   {"cancel", side_command::Cancel, 486, u"$Cancel"},
                                                   {"load", side_command::Load, 614, u"$Load"}}};

}  // namespace

int32_t SideChoiceResult(int32_t command, bool modActive, const std::function<bool()>& ask) {
  switch (command) {
    case side_command::Load: return side_choice::Load;
    case side_command::Cancel: return side_choice::Cancel;
    case side_command::American: return side_choice::American;
    case side_command::Arabian: return side_choice::Arabian;
    case side_command::Russian:
      // With a mod running nothing is asked or recorded, so the profile's own answer stays open.
      if (modActive || RussianCampaignAllowed()) return side_choice::Russian;
      if (!ask()) return 0;
      AllowRussianCampaign();
      return side_choice::Russian;
    default: return 0;
  }
}

void TChoiceSide::FormCreate() {
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Choose side:window|wind");
  for (size_t i = 0; i < kSideButtons.size(); ++i) {
    const TSideButton& b = kSideButtons[i];
    Buttons[i] = NewControl<TDXImageButton>(
        this, 0, 0, 0, 0,
        u"Choose side:" + foundation::AnsiToWide(b.element) + u"|" + foundation::GetText(b.caption) + b.suffix);
    Buttons[i]->SetCommand(b.command);
  }
  Buttons[3]->IsCancel = true;
  WhyLabel = NewControl<TDXLabel>(this, 0, 0, 0, 0, u"Choose side why");
  WhyLabel->UseStyle = false;
  WhyLabel->TextFlags = 4;  // wrapped
  // The form sees the mouse before its buttons do.
  MouseHook = [this](TDXEvent& event) { return HandleEvent(event); };
}

bool TChoiceSide::HandleEvent(TDXEvent& event) {
  if (event.Kind != event_kind::Move) return TDXForm::HandleEvent(event);
  const std::pair<TDXImageButton*, int32_t> sides[] = {
      {Buttons[0], kTextAmericanSide}, {Buttons[1], kTextRussianSide}, {Buttons[2], kTextArabianSide}};
  for (auto [button, text] : sides) {
    // The right and bottom edges count as outside: a button with Left 100 and Width 50 covers X
    // from 100 to 149.
    const bool over = event.X >= button->Left && event.X < button->Left + button->Width && event.Y >= button->Top &&
                      event.Y < button->Top + button->Height;
    if (!button->Visible || !over) continue;
    const std::u16string caption = foundation::GetText(text);
    // Moves keep coming while the pointer is over one button, so the caption is set only when it
    // differs. Off the buttons the label keeps its last text.
    if (WhyLabel->Caption != caption) WhyLabel->SetCaption(caption);
    break;
  }
  return false;
}

void TChoiceSide::FormShow() {
  // The layout is redone only when the interface type has changed since the last one.
  if (LastInterfaceType == graphics::DisplayState.UIType) return;
  LastInterfaceType = graphics::DisplayState.UIType;
  for (size_t i = 0; i < kSideButtons.size(); ++i) {
    OElement e;
    GetTemplateElement("Choose side", kSideButtons[i].element, e);
    Buttons[i]->SetVisible(e.NotVisible == 0);
    Buttons[i]->Enabled = e.NotEnabled == 0;
  }
  OElement why;
  GetTemplateElement("Choose side", "why", why);
  WhyLabel->Canvas->Font = graphics::GetUIColor(why.TextStyle, WhyLabel->Colour);
  WhyLabel->SetBounds(why.X, why.Y, why.Width, std::max(why.Height, 1));
  SetBounds(Left, Top, 800, 600);
}

void TChoiceSide::Command(int32_t Id) {
  if (Id == side_command::Cancel)
    for (TDXImageButton* b : Buttons) b->Pressed = false;
  // AskQuery gives a 0-based answer, so 0 is yes; anything else counts as no and, through the
  // result 0, leaves ModalResult alone.
  const int32_t result = SideChoiceResult(Id, foundation::DataChain.modActive, [] {
    return AskQuery(foundation::GetText(kTextRussianQuestion), session::standard_answers(session::kYesNoAnswers), false) == 0;
  });
  if (result != 0) ModalResult = result;
}

}  // namespace game
