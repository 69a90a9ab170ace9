/*
 * Creates, fills, shows and frees the one form that covers the screen during a load.
 * ShowLoadingScreen makes the form on first use and hands LoadingPhase to the session hooks, so
 * the loaders can change the phase line without knowing the form. FormCreate only makes the
 * controls; FormShow gives them their size and chooses the picture, so PictureName has to be set
 * before the form is shown. The form pointer in ScreensState is the state these functions share,
 * and hiding the form keeps it for the next load.
 */
#include "screens/loading_screen.h"

#include "foundation/archive/data_chain.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "media/media_state.h"
#include "media/music_control.h"
#include "session/session_hooks.h"
#include "toolkit/frame_parts.h"
#include "toolkit/images.h"
#include "toolkit/main_window_services.h"
#include "toolkit/plain_controls.h"
#include "screens/screens_state.h"

namespace screens {


namespace {

constexpr int32_t kPhaseLineHeight = 50;
constexpr uint16_t kTextCentred = 16;
constexpr uint16_t kTextWrap = 4;
// The widest loading form.
constexpr int32_t kLoadingWidth = 1024, kLoadingHeight = 768;

// "novej font <width> text" for 640 and 800, the 1024 style otherwise.
std::string PhaseStyle(int32_t width) {
  return width == 640 || width == 800 ? "novej font " + std::to_string(width) + " text"
                                      : std::string("novej font 1024 text");
}

// A label placed and styled by a template element.
void PlaceLabel(toolkit::TDXLabel* label, const std::string& templateName, const char* element) {
  toolkit::OElement e;
  toolkit::GetTemplateElement(templateName, element, e);
  label->Canvas->Font = graphics::GetUIColor(e.TextStyle, label->Colour);
  // The element gives the place and the width only; the label keeps the height it had.
  label->SetBounds(e.X, e.Y, e.Width, label->Height);
  label->TextFlags = kTextWrap;
}

// A picture name from the data stays inside the pictures' folder: one plain
// name, or the multiplayer folder followed by one plain name.
bool PictureNameStaysInItsFolder(std::string_view name) {
  constexpr std::string_view kMultiplayer = "multiplayer\\";
  // The prefix comes off once, so a second folder in the name is still there when the plain-name
  // check sees it.
  if (name.substr(0, kMultiplayer.size()) == kMultiplayer) name.remove_prefix(kMultiplayer.size());
  return foundation::IsPlainComponent(name);
}

}  // namespace

// Width 800 and name "Am03" try LoadImgs\800\Am03.tga, then LoadImgs\800\Am01_cont.tga, and end at
// LoadImgs\800\Am01.tga. The last one is returned without asking exists.
std::string ChooseLoadingPicture(int32_t width, std::string_view pictureName,
                                 const std::function<bool(const std::string&)>& exists) {
  const std::string folder = "LoadImgs\\" + std::to_string(width) + "\\";
  const std::string fallback = width < 1024 ? folder + "Am01.tga" : std::string("Loading.tga");
  const std::string name = pictureName.empty() ? std::string("Am01_cont") : std::string(pictureName);
  // The name is checked before exists is asked, so a name that leads out of the folder is never
  // looked up and falls through to the defaults.
  if (PictureNameStaysInItsFolder(name) && exists(folder + name + ".tga")) return folder + name + ".tga";
  if (exists(folder + "Am01_cont.tga")) return folder + "Am01_cont.tga";
  return fallback;
}

void TLoadingForm::FormCreate() {
  Background = toolkit::NewControl<toolkit::TDXImage2>(this, 0, 0, 0, 0, u"LoadingBkIm");
  PhaseLabel = toolkit::NewControl<toolkit::TDXLabel>(this, 0, Height - kPhaseLineHeight, 0, kPhaseLineHeight,
                                                      u"PhaseLabel");
  PhaseLabel->TextFlags = kTextCentred;
  PhaseLabel->StylePrefix = "Loading ";
  PhaseLabel->Resized();
  ScreenMode = 3;
  // The loop runs over the addresses of the members, so it can both store each new label and tell
  // which name it gets. Their fonts and places come later from PlaceLabel.
  for (toolkit::TDXLabel** label : {&NameLabel, &CoordinateLabel, &BriefingLabel}) {
    const char16_t* name = label == &NameLabel ? u"Lname" : label == &CoordinateLabel ? u"Lcoord" : u"Lbrief";
    *label = toolkit::NewControl<toolkit::TDXLabel>(this, 0, 0, 0, 0, name);
    (*label)->UseStyle = false;
    (*label)->TextFlags = kTextWrap;
  }
}

void TLoadingForm::FormShow() {
  // The mission owns the music from here on: the menu track is not started
  // again, and what played stops.
  media::Media.music.menuMusicFlag = true;
  media::StopAllSounds();
  int32_t w = graphics::DisplayState.VirtualScreenWidth, h = graphics::DisplayState.VirtualScreenHeight;
  // Only the width is tested, but both sides change together: 1920 x 1080 becomes 1024 x 768.
  if (w > kLoadingWidth) w = kLoadingWidth, h = kLoadingHeight;
  SetBounds(Left, Top, w, h);
  // The "Interface\" folder is added for the existence test only; SetPicture gets the path without
  // it.
  ShownPicture = ChooseLoadingPicture(w, PictureName, [](const std::string& name) {
    return foundation::DataFileExists("Interface\\" + name, false);
  });
  Background->SetPicture(ShownPicture, -1);
  if (Background->Picture) Background->Picture->Activate();
  Background->SetBounds(0, 0, w, h);
  Background->Stretched = true;
  PhaseLabel->SetBounds(0, h - kPhaseLineHeight, w, kPhaseLineHeight);
  PhaseLabel->Canvas->Font = graphics::GetUIColor(PhaseStyle(w), PhaseLabel->Colour);
  // Centring needs the final size, so it follows SetBounds.
  CenterOnScreen();
  toolkit::RefreshScreen();
}

// The template follows the width of screen mode 3, the mode FormCreate selects: 800 gives
// "800_Loading", while 1024 and anything wider share "1024_Loading".
void TLoadingForm::SetMissionTexts(const std::u16string& name, const std::u16string& coordinate,
                                   const std::u16string& briefing) {
  const int32_t modeWidth = toolkit::ToolkitState.ScreenModes[3].width;
  const std::string templateName = (modeWidth >= 1024 ? std::string("1024") : std::to_string(modeWidth)) + "_Loading";
  PlaceLabel(NameLabel, templateName, "name");
  PlaceLabel(CoordinateLabel, templateName, "coordinate");
  PlaceLabel(BriefingLabel, templateName, "briefing");
  // A blank first, so that a text set again is measured again for the width.
  for (auto [label, text] : {std::pair{NameLabel, &name}, {CoordinateLabel, &coordinate}, {BriefingLabel, &briefing}}) {
    label->SetCaption(u" ");
    label->SetCaption(*text);
  }
}

void LoadingPhase(int32_t number) {
  TLoadingForm* form = ScreensState.LoadingScreen.Form;
  // A stage reported while there is no form is ignored. With a hidden form the text is still set,
  // but the screen is not redrawn.
  if (!form) return;
  form->PhaseLabel->SetCaption(number == 0 ? std::u16string() : foundation::GetText(number));
  form->BringToFront();
  if (form->Visible) toolkit::RefreshScreen();
}

void ShowLoadingScreen(const std::u16string& name, const std::u16string& coordinate,
                       const std::u16string& briefing) {
  TLoadingForm*& form = ScreensState.LoadingScreen.Form;
  if (!form) {
    form = toolkit::NewControl<TLoadingForm>(toolkit::ToolkitState.Desktop, 0, 0, graphics::DisplayState.VirtualScreenWidth,
                                             graphics::DisplayState.VirtualScreenHeight, u"LoadingForm");
    // The hook is installed only together with a new form and stays through hiding, until
    // DestroyLoadingScreen clears it.
    session::SessionHooks.screens.loading_stage = LoadingPhase;
  }
  form->SetMissionTexts(name, coordinate, briefing);
  // The form is reused, so the last phase text of the previous load is cleared before it shows.
  form->PhaseLabel->SetCaption(u"");
  form->Show();
}

void HideLoadingScreen() {
  if (ScreensState.LoadingScreen.Form && ScreensState.LoadingScreen.Form->Visible) ScreensState.LoadingScreen.Form->Hide();
}

void DestroyLoadingScreen() {
  // The hook is emptied first, so that no stage call can reach the form while it is being freed.
  session::SessionHooks.screens.loading_stage = nullptr;
  toolkit::FreeControl(ScreensState.LoadingScreen.Form);
}

}  // namespace screens
