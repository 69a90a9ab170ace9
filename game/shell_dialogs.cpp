#include "game/shell_dialogs.h"

#include <algorithm>

#include "foundation/pascal.h"
#include "foundation/text/dx_font.h"
#include "foundation/text/language_texts.h"
#include "game/game_shell_state.h"
#include "game/player_profiles.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "session/ingame_dialogs.h"
#include "toolkit/desktop.h"
#include "toolkit/frame_parts.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"

namespace game {

using namespace toolkit;

namespace {

constexpr int32_t kFirstButtonCommand = 1;
constexpr int32_t kEscapeResult = 100;

std::string MessageTemplate() {
  return graphics::DisplayState.VirtualScreenWidth <= 800 ? "800_Demo message" : "1024_Demo message";
}

// The pixels the wrapped text needs beyond its place, as the text draws it.
int32_t TextOverflow(TDXImageText& text) {
  graphics::TSurf* surface = text.Canvas->Surface();
  if (surface == nullptr || text.Font == nullptr) return 0;
  surface->font = text.Font;
  graphics::TOGL_Font_Base* font = surface->OpenGLFont();
  if (font == nullptr) return 0;
  // The text draws 2 pixels in from its left edge and wraps at its right edge.
  const auto lines = graphics::BreakTextLines(*font, text.Text, text.Width - 2);
  const int32_t needed = static_cast<int32_t>(lines.size()) * text.Font->HeaderValue2();
  return std::max(0, needed - text.Height);
}

// Makes the frame taller by the tiles the text's overflow needs; the pixels it grew.
int32_t GrowFrameForText(TDXImageFrame& frame, TDXImageText& text) {
  const int32_t overflow = TextOverflow(text);
  if (overflow == 0 || frame.Element.TileH <= 0) return 0;
  const int32_t before = frame.Height;
  OElement taller = frame.Element;
  taller.CountY += (overflow + taller.TileH - 1) / taller.TileH;
  frame.ApplyElement(taller, true);
  return frame.Height - before;
}

// The message window: the skin's message frame, its text and one button per answer.
class TShellMessage : public TDXForm {
 public:
  TShellMessage(TDXControl* desktop, const std::u16string& text, const std::vector<std::u16string>& buttons)
      : TDXForm(desktop, 0, 0, 0, 0, u"ShellMessage"), text_(text), buttons_(buttons) {}

  void FormCreate() override {
    const std::string t = MessageTemplate();
    const std::u16string w = foundation::AnsiToWide(t);
    auto* frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, w + u":frame|");
    SetBounds(0, 0, frame->Width, frame->Height);
    OElement e;
    GetTemplateElement(t, "text", e);
    auto* text = NewControl<TDXImageText>(this, e.X, e.Y, e.Width, e.Height, u"ShellMessageText");
    text->Font = graphics::GetUIColor(e.TextStyle, text->Colour);
    text->Wrap = true;
    text->Text = text_;
    // A text longer than the frame's text place (an error naming a file, say)
    // makes the frame taller by whole tiles of its middle row; the text place
    // and the buttons below it move with the frame's bottom.
    const int32_t grown = GrowFrameForText(*frame, *text);
    SetBounds(0, 0, frame->Width, frame->Height);
    text->Height += grown;
    OElement ok;
    GetTemplateElement(t, "ok", ok);
    const int32_t count = static_cast<int32_t>(buttons_.size());
    for (int32_t i = 0; i < count; ++i) {
      auto* b = NewControl<TDXImageButton>(this, 0, 0, 0, 0, w + u":ok|" + buttons_[i] + u"$ask" +
                                                                foundation::AnsiToWide(std::to_string(i)));
      // The buttons share the OK button's row, spread evenly over the frame.
      b->Left = (Width * (2 * i + 1)) / (2 * count) - b->Width / 2;
      b->Top += grown;
      b->SetCommand(kFirstButtonCommand + i);
      b->IsDefault = i == 0;
      b->IsCancel = i == count - 1;
    }
  }
  void Command(int32_t id) override { ModalResult = id; }
  void KeyDown(uint16_t key, uint8_t) override {
    if (key == 27) ModalResult = kEscapeResult;
  }

 private:
  std::u16string text_;
  std::vector<std::u16string> buttons_;
};

// The name editor "Add player" / "Rename player".
class TEditor : public TDXForm {
 public:
  TEditor(TDXControl* desktop, const std::u16string& title, const std::u16string& start)
      : TDXForm(desktop, 0, 0, 0, 0, u"Add_or_Rename"), title_(title), start_(start) {}
  TDXImageEdit* Edit = nullptr;

  void FormCreate() override {
    auto* frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Add_or_Rename:window|");
    SetBounds(0, 0, frame->Width, frame->Height);
    OElement e;
    GetTemplateElement("Add_or_Rename", "title", e);
    auto* title = NewControl<TDXImageText>(this, e.X, e.Y, e.Width, e.Height, u"EditorTitle");
    title->Font = graphics::GetUIColor(e.TextStyle, title->Colour);
    title->Text = title_;
    OElement at;
    GetTemplateElement("Add_or_Rename", "edit", at);
    Edit = NewControl<TDXImageEdit>(this, 0, 0, 0, 0, u"Profile edit:window|Ed");
    Edit->Left = at.X, Edit->Top = at.Y;
    Edit->Forbidden = std::u16string(kRefusedProfileChars);
    Edit->MaxLength = static_cast<int32_t>(kProfileNameLimit);
    Edit->Text = start_;
    Edit->OnEnter = [this](TDXControl*, int32_t) { Command(485); };
    auto* ok = NewControl<TDXImageButton>(this, 0, 0, 0, 0, u"Add_or_Rename:ok|" + foundation::GetText(485) + u"$1");
    ok->SetCommand(485);
    ok->IsDefault = true;
  }
  void FormShow() override { Edit->SetFocus(); }
  void Command(int32_t id) override {
    if (id == 485) ModalResult = 485;
  }
  void KeyDown(uint16_t key, uint8_t) override {
    if (key == 27) ModalResult = kEscapeResult;
  }

 private:
  std::u16string title_, start_;
};

// The standing answer to a question, which is kept with the others asked.
int32_t ScriptedAnswer(const std::u16string& text) {
  TShellAnswers& answers = GameShellState.answers;
  answers.asked.push_back(text);
  if (!answers.buttons.empty()) {
    const int32_t next = answers.buttons.front();
    answers.buttons.erase(answers.buttons.begin());
    return next;
  }
  return answers.button;
}

}  // namespace

int32_t AskPlayer(const std::u16string& text, const std::vector<std::u16string>& buttons) {
  if (GameShellState.answers.on) return ScriptedAnswer(text);
  OwnedControl<TShellMessage> form = MakeControl<TShellMessage>(ToolkitState.Desktop, text, buttons);
  form->CenterOnScreen();
  const int32_t result = form->ShowModal();
  return result >= kFirstButtonCommand && result < kFirstButtonCommand + static_cast<int32_t>(buttons.size())
             ? result - kFirstButtonCommand
             : -1;
}

int32_t AskQuery(const std::u16string& text, const std::vector<std::u16string>& answers, bool escAllowed) {
  if (GameShellState.answers.on) return ScriptedAnswer(text);
  const int32_t chosen = session::query_dialog(text, answers, escAllowed);
  return chosen < 0 ? -1 : chosen;
}

void TellPlayer(const std::u16string& text) { AskPlayer(text, session::standard_answers(session::kOkAnswer)); }

std::u16string AskProfileName(const std::u16string& title, const std::u16string& start) {
  if (GameShellState.answers.on) return GameShellState.answers.name;
  OwnedControl<TEditor> form = MakeControl<TEditor>(ToolkitState.Desktop, title, start);
  form->CenterOnScreen();
  return form->ShowModal() == 485 ? form->Edit->Text : std::u16string();
}

}  // namespace game
