/*
 * Builds and runs the options form and carries its values between the controls and the sound,
 * picture, map and session state. The form is made once and kept; each FormShow loads the controls
 * from the live state and saves the values Cancel needs. Slider handlers then change volumes and
 * picture at once, while speed, subtitles and unit switches wait in their controls until Command
 * handles OK. Mouse events pass through HandleEvent first, which only manages the hints.
 */
#include "screens/options_screen.h"
#include "media/media_state.h"

#include <algorithm>

#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "foundation/reg_tree.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/picture_adjustment.h"
#include "graphics/opengl/surfaces.h"
#include "map/view/effect_options.h"
#include "map/view/map_view.h"
#include "map/view/view_frame.h"
#include "media/game_sounds.h"
#include "media/music_control.h"
#include "media/sound_player.h"
#include "session/game_options.h"
#include "session/local/local_state.h"
#include "session/synchronised/session_values.h"
#include "toolkit/floating_hints.h"
#include "toolkit/frame_parts.h"
#include "toolkit/interface_templates.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"
#include "screens/screens_state.h"

namespace screens {


namespace {

using toolkit::OElement;

constexpr uint16_t kOptionsEscape = 27;
constexpr int32_t kGammaMax = 30, kBrightnessMax = 60;
constexpr int32_t kGameSpeedMax = 7, kEditorSpeedMax = 10;
// A slider caption sits this far above its slider.
constexpr int32_t kOptionsCaptionGap = 5;

int32_t SpeedMax() { return foundation::ProcessState.isEditorProgram ? kEditorSpeedMax : kGameSpeedMax; }

// Without a profile tree the write is skipped; the callers have already changed the live value, so
// the setting still works for this run.
void WriteProfileInteger(const char* name, int32_t value) {
  if (foundation::GameTables.ProfileRegTree) foundation::GameTables.ProfileRegTree->WriteInteger(name, value);
}

OElement OptionsElement(const char* name) {
  OElement e;
  toolkit::GetTemplateElement("Options", name, e);
  return e;
}

// A missing archive counts as one without the file, so callers need not test for it. FindFile's
// entry is handed back with UnFindFile, because only its existence matters here.
bool ArchiveHas(foundation::TPak* pak, const std::string& name) {
  if (!pak) return false;
  foundation::TPakEntry* entry = pak->FindFile(name);
  if (!entry) return false;
  pak->UnFindFile(entry);
  return true;
}

// The right and bottom edges are outside: a box with Left 10 and Width 20 covers x 10 to 29, so
// boxes that touch never both match.
bool InsideOf(const toolkit::TDXControl* c, int32_t x, int32_t y) {
  return x >= c->Left && x < c->Left + c->Width && y >= c->Top && y < c->Top + c->Height;
}

// The labels start without size or caption. AutoSize has to be on before Layout sets the caption,
// since Layout reads the resulting Height to place the slider captions.
toolkit::TDXLabel* NewLabel(toolkit::TDXControl* parent, const char16_t* name) {
  auto* label = toolkit::NewControl<toolkit::TDXLabel>(parent, 0, 0, 0, 0, name);
  label->AutoSize = true;
  label->UseStyle = false;
  return label;
}

}  // namespace

// The controls get zero bounds here. Layout places the sliders, buttons and labels at the first
// FormShow, because LaidOutType starts at -1 and so differs from the interface type.
void TOptiony::FormCreate() {
  using namespace toolkit;
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Options:window|wind");
  const auto button = [this](const char* element, int32_t command, const char16_t* suffix) {
    auto* b = NewControl<TDXImageButton>(this, 0, 0, 0, 0,
                                         u"Options:" + foundation::AnsiToWide(element) + u"|" +
                                             foundation::GetText(command) + suffix);
    b->SetCommand(command);
    return b;
  };
  OkButton = button("ok", kOptionsOk, u"$1");
  CancelButton = button("cancel", kOptionsCancel, u"$2");
  CancelButton->IsCancel = true;
  const auto box = [this](const char* element, int32_t text, const char16_t* suffix) {
    return NewImageCheckbox(this, 0, 0, 0, 0, u"Options:" + foundation::AnsiToWide(element) + u"|",
                            foundation::GetText(text), suffix);
  };
  SubtitlesBox = box("subtitles", 550, u"$Sub");
  AutoObjectivesBox = box("automission objectives", 563, u"$AutoObj");
  RunAwayWoundedBox = box("runawaywounded", 574, u"$Wounded");
  RunAwayNonCombatBox = box("runawaynoncombat", 571, u"$NonSoldiers");
  RunAwayVehiclesBox = box("runawayvehicles", 577, u"$Vehicles");
  const auto bar = [this](const char* element, const char16_t* name, int32_t max, int32_t step) {
    auto* b = NewControl<TDXImageScrollBar>(this, 0, 0, 0, 0, u"Options:" + foundation::AnsiToWide(element) + u"|" + name);
    b->Min = 0;
    b->Max = max;
    b->Step = step;
    return b;
  };
  MusicBar = bar("music", u"ScVolMusic", kVolumeRange, 100);
  EffectsBar = bar("effects", u"ScVolEffects", kVolumeRange, 100);
  SpeechBar = bar("speech", u"ScVolSpeech", kVolumeRange, 100);
  GammaBar = bar("gamma", u"ScGamma", kGammaMax, 1);
  BrightnessBar = bar("bri", u"ScBri", kBrightnessMax, 1);
  SpeedBar = bar("speed", u"ScSpeed", SpeedMax(), 1);
  // The slider handlers run long after this function ends. The reference they capture leads to the
  // sound state inside media::Media; a local copy captured this way would dangle.
  media::TGameSoundsState& sounds = media::Media.sounds;
  MusicBar->OnChange = [this, &sounds](TDXControl*) {
    VolumeChanged(MusicBar, sounds.musicVolume, "VolumeMusic");
    media::ApplyMusicVolume();
  };
  EffectsBar->OnChange = [this, &sounds](TDXControl*) {
    VolumeChanged(EffectsBar, sounds.effectsVolume, "VolumeEffects");
    TestSound(sounds.effectsVolume, false);
  };
  SpeechBar->OnChange = [this, &sounds](TDXControl*) {
    VolumeChanged(SpeechBar, sounds.speechVolume, "VolumeSpeech");
    TestSound(sounds.speechVolume, true);
  };
  // The subtitles box gets no such handler: its hint has the same text in both states, so a click
  // leaves nothing to refresh.
  for (TDXImageCheckbox* box : {AutoObjectivesBox, RunAwayWoundedBox, RunAwayNonCombatBox, RunAwayVehiclesBox})
    box->OnChange = [this](TDXControl*) { UnitSwitchChanged(); };
  // The form sees the mouse before its controls do.
  MouseHook = [this](TDXEvent& event) { return HandleEvent(event); };
  GammaBar->OnChange = [this](TDXControl*) { PictureChanged(); };
  BrightnessBar->OnChange = [this](TDXControl*) { PictureChanged(); };
  MusicLabel = NewLabel(this, u"GameOptLabelVolMusic");
  EffectsLabel = NewLabel(this, u"GameOptLabelVolEffects");
  SpeechLabel = NewLabel(this, u"GameOptLabelVolSpeech");
  GammaLabel = NewLabel(this, u"GameOptLabelGamma");
  BrightnessLabel = NewLabel(this, u"GameOptLabelBri");
  SpeedLabel = NewLabel(this, u"GameOptLabelSpeed");
  SoundGroupLabel = NewLabel(this, u"GameOptLabelMusic");
  GraphicsGroupLabel = NewLabel(this, u"GameOptLabelGraf");
  GameGroupLabel = NewLabel(this, u"GameOptLabelGame");
  UnitGroupLabel = NewLabel(this, u"GameOptLabelUnit");
  UnitInfoLabel = NewLabel(this, u"GameOptLabelUnit");
}

// The slider's top end is full volume: with Max 5000, position 5000 gives 0 and position 4000
// gives -1000, which is 10 dB quieter. The parameter volume refers to the field in the sound
// state, so the assignment itself changes the setting.
void TOptiony::VolumeChanged(toolkit::TDXImageScrollBar* bar, int32_t& volume, const char* value) {
  volume = bar->Position - bar->Max;
  WriteProfileInteger(value, volume);
}

// Both sliders share one handle. While the last test sound still plays it is only set to the new
// volume, so dragging a slider does not start a sound at each step; once it has ended, the next
// move starts a new one.
void TOptiony::TestSound(int32_t volume, bool speech) {
  if (!ShowDone) return;
  int32_t& handle = ScreensState.OptionsScreen.TestSoundHandle;
  if (handle != 0 && media::SoundIsPlaying(handle)) {
    media::SoundSetVolume(handle, volume);
    return;
  }
  handle = media::SoundPlayGlobal(speech ? SpeechTestSound() : std::string(kEffectsTestSound), false, volume, false);
}

bool TOptiony::HandleEvent(toolkit::TDXEvent& event) {
  if (event.Kind > toolkit::event_kind::Move) return TDXForm::HandleEvent(event);
  LastMouseEvent = event;
  struct Switch {
    toolkit::TDXImageCheckbox* box;
    int32_t on, off;
  };
  // Text numbers for the checked and the unchecked state. The subtitles row repeats 551 because
  // its hint explains the option, not its state.
  const Switch switches[] = {{AutoObjectivesBox, 564, 565},
                             {RunAwayWoundedBox, 576, 575},
                             {RunAwayNonCombatBox, 573, 572},
                             {RunAwayVehiclesBox, 579, 578},
                             {SubtitlesBox, 551, 551}};
  toolkit::TDXHint* shown = toolkit::ToolkitState.FloatingHint;
  for (const Switch& s : switches) {
    const bool subtitles = s.box == SubtitlesBox;
    if (!s.box->Visible || (!subtitles && !s.box->Enabled) || !InsideOf(s.box, event.X, event.Y)) continue;
    const std::u16string text = foundation::GetText(s.box->Checked ? s.on : s.off);
    // A hint that already fits stays up. Without this test each small mouse move over the box
    // would hide the hint and start it again. After a click the text differs, so the hint is
    // replaced.
    if (shown && shown->Visible && shown->Owner == s.box && shown->Text == text) return false;
    toolkit::HideFloatingHint();
    if (toolkit::TDXHint* hint = toolkit::ShowTimedHint(s.box, text); hint && !s.box->Enabled) {
      // A disabled box never holds the hover: the form hides this hint itself.
      hint->HideWithOwner = false;
    }
    return false;
  }
  // Reached when the pointer is over no box that qualifies. This closes the hint opened over the
  // disabled subtitles box; hints with HideWithOwner set are left alone.
  if (shown && !shown->HideWithOwner && shown->Owner == SubtitlesBox) toolkit::HideFloatingHint();
  return false;
}

// The visible hint describes the state before the click. Replaying the last mouse event as a
// button press makes HandleEvent show the text for the new state. The call goes straight to the
// form's handler, so the box is not clicked again.
void TOptiony::UnitSwitchChanged() {
  toolkit::HideFloatingHint();
  toolkit::TDXEvent again = LastMouseEvent;
  again.Kind = toolkit::event_kind::LeftDown;
  HandleEvent(again);
}

void TOptiony::PictureChanged() {
  toolkit::ToolkitState.Gamma = GammaBar->Position;
  toolkit::ToolkitState.Brightness = BrightnessBar->Position;
  WriteProfileInteger("Gamma", toolkit::ToolkitState.Gamma);
  WriteProfileInteger("Brightness", toolkit::ToolkitState.Brightness);
  graphics::SetPictureAdjustment(toolkit::ToolkitState.Gamma, toolkit::ToolkitState.Brightness);
}

// Sliders are placed before their captions, whose positions are worked out from them. Within a
// caption the font and the text come before Top, because the auto-sized Height depends on them.
void TOptiony::Layout() {
  using namespace toolkit;
  for (auto [b, element] : {std::pair{OkButton, "ok"}, {CancelButton, "cancel"}}) {
    const OElement e = OptionsElement(element);
    b->Left = e.X, b->Top = e.Y;
  }
  const std::pair<TDXImageScrollBar*, const char*> bars[] = {{MusicBar, "music"},     {EffectsBar, "effects"},
                                                             {SpeechBar, "speech"},   {GammaBar, "gamma"},
                                                             {BrightnessBar, "bri"}, {SpeedBar, "speed"}};
  for (auto [b, element] : bars) {
    const OElement e = OptionsElement(element);
    b->ApplyElement(e, std::max(e.Width, 1));
    b->Left = e.X, b->Top = e.Y;
  }
  // The slider captions, in the style of "scrolltext", above their sliders.
  const OElement scrollText = OptionsElement("scrolltext");
  // For a slider at Left 100, Top 200 and a label 14 high, the caption goes to 105, 185 in the
  // Alien interface and to 100, 181 otherwise.
  const bool alien = toolkit::GetUINationName() == "Alien";
  const std::pair<TDXLabel*, std::pair<TDXImageScrollBar*, int32_t>> captions[] = {
      {MusicLabel, {MusicBar, 547}}, {EffectsLabel, {EffectsBar, 549}},       {SpeechLabel, {SpeechBar, 548}},
      {GammaLabel, {GammaBar, 553}}, {BrightnessLabel, {BrightnessBar, 554}}, {SpeedLabel, {SpeedBar, 562}}};
  for (auto [label, at] : captions) {
    label->Canvas->Font = graphics::GetUIColor(scrollText.TextStyle, label->Colour);
    label->SetCaption(foundation::GetText(at.second));
    label->Left = at.first->Left + (alien ? 5 : 0);
    label->Top = at.first->Top - label->Height - (alien ? 1 : kOptionsCaptionGap);
  }
  const std::pair<TDXLabel*, std::pair<const char*, int32_t>> headings[] = {{SoundGroupLabel, {"Soundopts", 546}},
                                                                           {GraphicsGroupLabel, {"Graficopts", 552}},
                                                                           {GameGroupLabel, {"Gameopts", 561}},
                                                                           {UnitGroupLabel, {"Unitopts", 569}}};
  for (auto [label, at] : headings) {
    const OElement e = OptionsElement(at.first);
    label->Canvas->Font = graphics::GetUIColor(e.TextStyle, label->Colour);
    label->SetCaption(foundation::GetText(at.second));
    label->Left = e.X, label->Top = e.Y;
  }
  const OElement info = OptionsElement("unitlabel");
  // Unlike the other labels, this one keeps the template's rectangle, so AutoSize goes off before
  // the bounds and the caption are set.
  UnitInfoLabel->AutoSize = false;
  UnitInfoLabel->Canvas->Font = graphics::GetUIColor(info.TextStyle, UnitInfoLabel->Colour);
  UnitInfoLabel->SetBounds(info.X, info.Y, info.Width, std::max(info.Height, 1));
  UnitInfoLabel->TextFlags = graphics::DisplayState.UIType == 0 ? 6 : 4;
  UnitInfoLabel->SetCaption(foundation::GetText(570));
  // FormCreate uses the same text numbers, so a changed number has to be changed in both places.
  const std::pair<TDXImageCheckbox*, int32_t> boxes[] = {{SubtitlesBox, 550},
                                                         {AutoObjectivesBox, 563},
                                                         {RunAwayWoundedBox, 574},
                                                         {RunAwayNonCombatBox, 571},
                                                         {RunAwayVehiclesBox, 577}};
  for (auto [box, text] : boxes) box->SetCaption(foundation::GetText(text));
  LaidOutType = graphics::DisplayState.UIType;
}

void TOptiony::FormShow() {
  ShowDone = false;
  session::ReadGameOptions();
  // Both values are saved before either slider moves. A move that fires OnChange runs
  // PictureChanged, which writes both values from both sliders and would replace the brightness
  // with the old slider position.
  SavedGamma = toolkit::ToolkitState.Gamma;
  SavedBrightness = toolkit::ToolkitState.Brightness;
  GammaBar->SetPosition(SavedGamma);
  BrightnessBar->SetPosition(SavedBrightness);
  if (graphics::DisplayState.UIType != LaidOutType) Layout();
  SetBounds(Left, Top, Frame->Width, Frame->Height);
  const bool single = !session::SessionValues.multiplayer_game;
  if (single) session::LocalSession.pause_flag = true;
  const media::TGameSoundsState& sounds = media::Media.sounds;
  // The inverse of VolumeChanged: a volume of -1500 gives position 3500, and a handler fired by
  // this turns it back into -1500. Saving the volumes after the sliders are set therefore still
  // saves the old values.
  MusicBar->SetPosition(sounds.musicVolume + MusicBar->Max - MusicBar->Min);
  EffectsBar->SetPosition(sounds.effectsVolume + EffectsBar->Max - EffectsBar->Min);
  SpeechBar->SetPosition(sounds.speechVolume + SpeechBar->Max - SpeechBar->Min);
  SpeedBar->SetPosition(session::SessionValues.game_speed);
  SpeedBar->Enabled = single;
  SavedMusicVolume = sounds.musicVolume;
  SavedEffectsVolume = sounds.effectsVolume;
  SavedSpeechVolume = sounds.speechVolume;
  SavedSpeed = session::SessionValues.game_speed;
  SubtitlesBox->SetChecked(map::MapViewData.EffectOptions[map::kEO_Subtitles] != 0);
  const session::TGameOptions& o = session::GameOptions;
  AutoObjectivesBox->SetChecked(o.AutoMissionObjectives);
  RunAwayWoundedBox->SetChecked(o.RunAwayWounded);
  RunAwayNonCombatBox->SetChecked(o.RunAwayNonCombat);
  RunAwayVehiclesBox->SetChecked(o.RunAwayVehicles);
  CenterInViewArea();
  ShowDone = true;
}

void TOptiony::KeyDown(uint16_t Key, uint8_t) {
  if (Key == kOptionsEscape) Command(kOptionsCancel);
}

void TOptiony::Command(int32_t Id) {
  switch (Id) {
    case kOptionsOk: {
      std::array<uint8_t, 9>& effects = map::MapViewData.EffectOptions;
      // These three effects have no control on this screen; OK switches them on whatever they were
      // before. PermanentStandGround below is forced in the same way.
      effects[map::kEO_GroundAnimations] = effects[map::kEO_WaterAnimations] = effects[map::kEO_Shadows] = 1;
      effects[map::kEO_Subtitles] = SubtitlesBox->Checked ? 1 : 0;
      if (SpeedBar->Position >= 1 && SpeedBar->Position <= SpeedMax()) session::SessionValues.game_speed = SpeedBar->Position;
      session::TGameOptions& o = session::GameOptions;
      o.AutoMissionObjectives = AutoObjectivesBox->Checked;
      o.PermanentStandGround = true;
      o.RunAwayWounded = RunAwayWoundedBox->Checked;
      o.RunAwayNonCombat = RunAwayNonCombatBox->Checked;
      o.RunAwayVehicles = RunAwayVehiclesBox->Checked;
      map::SaveEffectOptions();
      session::WriteGameOptions();
      session::apply_game_options();
      ModalResult = kOptionsOk;
      break;
    }
    case kOptionsCancel: {
      media::TGameSoundsState& sounds = media::Media.sounds;
      // The volumes are put back directly and not through the sliders, so VolumeChanged does not
      // run. The sliders catch up at the next FormShow.
      sounds.musicVolume = SavedMusicVolume;
      sounds.effectsVolume = SavedEffectsVolume;
      sounds.speechVolume = SavedSpeechVolume;
      // Gamma and brightness are put back by moving the sliders, whose handler PictureChanged
      // passes the values on to the picture. The speed slider has no handler; this form leaves the
      // session's speed alone before OK, so only the slider is reset.
      GammaBar->SetPosition(SavedGamma);
      BrightnessBar->SetPosition(SavedBrightness);
      SpeedBar->SetPosition(SavedSpeed);
      ModalResult = kOptionsCancel;
      OkButton->Hover = CancelButton->Hover = false;
      break;
    }
    default:
      return;
  }
  // Shown beside the new-style main menu instead of modally, it closes itself.
  if (!IsModal && foundation::DataChain.modIni.NewMainMenu) Hide();
}

// The value of mediaLangSuffix is joined without a separator, so it has to bring the backslash in
// front of "Am" itself. Each name is looked for in both archives, and one hit is enough.
std::string SpeechTestSound() {
  const std::string line = "Am\\Exclamations\\EX_CA-ARM-2.wav";
  const std::string local = "Dialogs" + foundation::ProcessState.mediaLangSuffix + line;
  const std::string plain = "Dialogs\\" + line;
  foundation::TPak* main = foundation::DataChain.soundPak.get();
  foundation::TPak* mod = foundation::DataChain.modSoundPak.get();
  if (ArchiveHas(main, local) || ArchiveHas(mod, local)) return local;
  if (!ArchiveHas(main, plain) && !ArchiveHas(mod, plain)) return local;
  return plain;
}

TOptiony* OptionsScreen() {
  TOptiony*& form = ScreensState.OptionsScreen.Form;
  if (!form) form = toolkit::NewControl<TOptiony>(toolkit::ToolkitState.Desktop, 0, 0, 0, 0, u"Options");
  return form;
}

int32_t ShowOptionsScreen() { return OptionsScreen()->ShowModal(); }

void DestroyOptionsScreen() { toolkit::FreeControl(ScreensState.OptionsScreen.Form); }

}  // namespace screens
