/*
 * Runs the closing screen of a won mission: it lays out the window, plays the awarded medals in
 * slot order and returns the player's answer. ShowVictoryScreen lends the caller's result to a
 * form that is kept between uses; FormShow rebuilds the pictures when the interface type has
 * changed and puts each medal at its start. Tick then starts the awarded medals and shows OK once
 * the last one rests, and from then on HandleEvent explains the medal under the pointer. Both ask
 * Played, which reads a medal's Fps and Current, so those two fields carry the progress.
 */
#include "screens/victory_screen.h"

#include <algorithm>

#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "media/sound_player.h"
#include "screens/campaign_screens_state.h"
#include "toolkit/frame_parts.h"
#include "toolkit/images.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"

namespace screens {

using namespace toolkit;

namespace {

constexpr char kTemplate[] = "Mission acomp";
// The medals' places on the pad, by slot: the American look and the others.
constexpr std::array<std::array<int32_t, 2>, kMedalSlots> kAmericanPlaces{{{0, 0}, {115, 0}, {200, 0}, {110, 170}}};
constexpr std::array<std::array<int32_t, 2>, kMedalSlots> kOtherPlaces{{{0, 0}, {111, 0}, {228, 0}, {111, 133}}};
constexpr int32_t kAmericanFrames = 9, kOtherFrames = 12;
// Text flags of the labels: centred and wrapped, centred.
constexpr uint16_t kCentredWrapped = graphics::kTextCentre | graphics::kTextWrapWide;
constexpr uint16_t kCentred = graphics::kTextCentre;

bool IsAmerican() { return GetUINationName() == "Amer"; }

// An element without a text style leaves the label's font as it is. The size is kept at 1 pixel or
// more even when the template gives 0.
void PlaceLabel(TDXLabel* label, const OElement& e, uint16_t flags) {
  label->SetBounds(e.X, e.Y, std::max(e.Width, 1), std::max(e.Height, 1));
  if (!e.TextStyle.empty()) label->Canvas->Font = graphics::GetUIColor(e.TextStyle, label->Colour);
  label->TextFlags = flags;
}

}  // namespace

void TVictoryForm::FormCreate() {
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Mission acomp");
  for (TDXLabel** label : {&MainLabel, &InfoLabel, &VictoryLabel}) {
    const char16_t* name = label == &MainLabel ? u"LabMain" : label == &InfoLabel ? u"LabInfo" : u"VicInfo";
    *label = NewControl<TDXLabel>(this, 0, 0, 1, 1, name);
    (*label)->UseStyle = false;
  }
  // -1 stands for no build yet, so the first FormShow finds a different interface type and calls
  // Build.
  BuiltForType = -1;
}

// Can run again on the same form: the pad, the medals and the OK button are freed and made anew,
// while the frame and the labels from FormCreate are kept and placed again.
void TVictoryForm::Build() {
  const std::string nation = GetUINationName();
  FreeControl(Pad);
  Pad = NewControl<TDXImage>(this, 0, 0, 0, 0, u"Ped");
  // A pad picture that fails to load is logged and the screen goes on; without a picture the pad
  // gets the size 0 by 0 further down.
  try {
    Pad->SetPicture(nation + "\\Victory\\pad.tga", 255);
  } catch (const std::exception& e) {
    foundation::WriteLog(1, std::string("Victory screen: ") + e.what());
  }
  for (int32_t i = 0; i < kMedalSlots; ++i) {
    TDXAnimPanel*& medal = Medals[static_cast<size_t>(i)];
    FreeControl(medal);
    medal = NewControl<TDXAnimPanel>(this, 0, 0, 0, 0, u"Med" + foundation::AnsiToWide(std::to_string(i + 1)));
    medal->FrameCount = IsAmerican() ? kAmericanFrames : kOtherFrames;
    // The medal stands still until Tick gives it a speed; Tick and Played both take Fps 0 as not
    // playing.
    medal->Fps = 0;
    medal->Once = true;
    medal->Alpha = 255;
    medal->BaseName = nation + "\\Victory\\m" + std::to_string(i + 1);
    medal->LoadFrames();
    medal->Hide();
  }
  GetTemplateElement(kTemplate, "window", WindowElement);
  MeasureFrameElement(WindowElement, false);
  GetTemplateElement(kTemplate, "pad", PadElement);
  GetTemplateElement(kTemplate, "ok", OkElement);
  GetTemplateElement(kTemplate, "label", LabelElement);
  PlaceLabel(MainLabel, LabelElement, kCentredWrapped);
  GetTemplateElement(kTemplate, "hint", HintElement);
  PlaceLabel(InfoLabel, HintElement, kCentredWrapped);
  InfoLabel->SetCaption(u"");
  GetTemplateElement(kTemplate, "victory", VictoryElement);
  PlaceLabel(VictoryLabel, VictoryElement, kCentred);
  VictoryLabel->SetCaption(foundation::GetText(kTextMissionAccomplished));
  Frame->ApplyElement(WindowElement, true);
  // The form takes its size from the frame, so the window element has to be applied first, and
  // centring comes after the size is final.
  SetBounds(Left, Top, std::max(Frame->Width, 1), std::max(Frame->Height, 1));
  CenterInViewArea();
  try {
    if (Pad->Picture && graphics::DisplayState.OGL) Pad->Picture->Activate();
  } catch (const std::exception& e) {
    foundation::WriteLog(1, std::string("Victory screen: ") + e.what());
  }
  Pad->SetBounds(PadElement.X, PadElement.Y, Pad->Picture ? Pad->Picture->width : 0, Pad->Picture ? Pad->Picture->height : 0);
  FreeControl(OkButton);
  OkButton = NewControl<TDXImageButton>(this, 0, 0, 0, 0,
                                        u"Mission acomp:|" + foundation::GetText(kVictoryOk) + u"$1");
  OkButton->SetCommand(kVictoryOk);
  OkButton->ApplyElement(OkElement, true);
  // Set last, so a build that ends in an exception is tried again at the next FormShow.
  BuiltForType = graphics::DisplayState.UIType;
}

void TVictoryForm::FormShow() {
  if (BuiltForType != graphics::DisplayState.UIType) Build();
  MainLabel->SetCaption(Result ? Result->title : std::u16string());
  InfoLabel->SetCaption(u"");
  const auto& places = IsAmerican() ? kAmericanPlaces : kOtherPlaces;
  // With no medal awarded this stays 1; slot 1 then sits on its last frame, so Played(1) holds and
  // Tick can show OK at once.
  LastAwarded = 1;
  for (int32_t i = 0; i < kMedalSlots; ++i) {
    TDXAnimPanel* medal = Medals[static_cast<size_t>(i)];
    const bool awarded = Result && Result->gained[static_cast<size_t>(i)];
    medal->Left = PadElement.X + places[static_cast<size_t>(i)][0];
    medal->Top = PadElement.Y + places[static_cast<size_t>(i)][1];
    if (graphics::DisplayState.OGL) medal->ActivateFrames();
    medal->Fps = 0;
    // Frame 0 marks an awarded medal as still to be played, while the last frame lets a slot that
    // was not awarded count as played.
    if (awarded) {
      medal->FirstFrame();
      LastAwarded = i + 1;
    } else {
      medal->LastFrame();
    }
    medal->SetVisible(awarded);
  }
  OkButton->Hide();
}

// A medal with a single frame cannot leave frame 0, so it counts as played whenever its Fps is 0.
bool TVictoryForm::Played(int32_t slot) const {
  const TDXAnimPanel* medal = Medals[static_cast<size_t>(slot - 1)];
  return medal->Fps == 0 && (medal->Current > 0 || medal->FrameCount <= 1);
}

// Each call returns while a medal runs, and otherwise starts the next awarded one still on frame
// 0. With slots 1 and 3 awarded, slot 1 starts, later calls return at it until its Fps is 0 again,
// then slot 3 starts, and OK shows when that one rests.
void TVictoryForm::Tick() {
  int32_t played = 0;
  for (int32_t i = 1; i <= kMedalSlots; ++i) {
    TDXAnimPanel* medal = Medals[static_cast<size_t>(i - 1)];
    if (medal->Fps != 0) return;
    const bool awarded = Result && Result->gained[static_cast<size_t>(i - 1)];
    if (!awarded) continue;
    if (medal->Current == 0 && i > played && medal->FrameCount > 1) {
      medal->Fps = kMedalFps;
      medal->LastTick = ToolkitNow();
      media::SoundPlayGlobal(MedalSounds[static_cast<size_t>(i - 1)], false, 0, false);
      const std::u16string& text = Result->texts[static_cast<size_t>(i - 1)];
      InfoLabel->SetCaption(text);
      if (!text.empty()) return;
      // A medal without a text does not hold up the loop, so the next awarded medal starts in the
      // same call and its text takes the caption.
      continue;
    }
    if (Played(i)) played = i;
  }
  if (OkButton->Visible) return;
  if (Played(LastAwarded)) OkButton->Show();
}

void TVictoryForm::KeyDown(uint16_t Key, uint8_t) {
  if (Key == 27) ModalResult = kVictoryEscape;
}

void TVictoryForm::Command(int32_t Id) {
  if (Id == kVictoryOk) ModalResult = kVictoryOk;
}

bool TVictoryForm::HandleEvent(TDXEvent& event) {
  // Until the last medal rests the caption belongs to Tick, so pointer moves go straight to the
  // base form.
  if (event.Kind != event_kind::Move || !Played(LastAwarded)) return TDXForm::HandleEvent(event);
  InfoLabel->SetCaption(u"");
  int32_t over = 0;
  for (int32_t i = 1; i <= kMedalSlots; ++i) {
    const TDXAnimPanel* m = Medals[static_cast<size_t>(i - 1)];
    // The search does not stop at a hit, so where two medals overlap the higher slot wins.
    if (event.X >= m->Left && event.X < m->Left + m->Width && event.Y >= m->Top && event.Y < m->Top + m->Height) over = i;
  }
  // A medal without a text shows that of the next slot that has one, just as Tick lets it run on
  // into its successor. With the pointer over slot 2 and its text empty, slot 3 is tried, then
  // slot 4.
  for (int32_t i = over; over > 0 && i <= kMedalSlots; ++i) {
    const std::u16string& text = Result ? Result->texts[static_cast<size_t>(i - 1)] : std::u16string();
    if (!text.empty()) {
      InfoLabel->SetCaption(text);
      break;
    }
  }
  return TDXForm::HandleEvent(event);
}

TVictoryForm* VictoryScreen() {
  // A reference to the shared pointer, so making the form also stores it for later calls. Without
  // a desktop it stays null and the next call tries again.
  TVictoryForm*& form = CampaignScreensState.victory;
  if (!form && ToolkitState.Desktop) form = NewControl<TVictoryForm>(ToolkitState.Desktop);
  return form;
}

void DestroyVictoryScreen() { FreeControl(CampaignScreensState.victory); }

int32_t ShowVictoryScreen(const duza::TMissionResult& result) {
  TVictoryForm* form = VictoryScreen();
  if (!form) return kVictoryOk;
  // Set before ShowModal because FormShow reads it. The form outlives this call while the result
  // belongs to the caller, so the pointer is dropped again once the modal run ends.
  form->Result = &result;
  const int32_t answer = form->ShowModal();
  form->Result = nullptr;
  return answer;
}

}  // namespace screens
