/*
 * Shows videos and .seq sequences as full toolkit screens and then leads on to a mission or
 * another form. The video forms open a file through the video manager, and their Tick watches the
 * playing flag to see when to go on. TPrcSeqForm owns a TSeq player: its Tick steps the script,
 * its events feed keys to it, and its TPrcSeqArea draws the player's current video with subtitles.
 * Both kinds leave through a Finish that hides the form and calls StartMissionOrShow, so Mission
 * and NextForm must be set before the screen ends.
 */
#include "game/sequences/sequence_screens.h"

#include <epoxy/gl.h>

#include "foundation/archive/data_chain.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "game/sequences/sequences_hooks.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/opengl/software_cursor.h"
#include "graphics/opengl/surfaces.h"
#include "media/media_state.h"
#include "media/video_players.h"
#include "session/campaign_structure.h"
#include "session/session_hooks.h"
#include "toolkit/images.h"

namespace game {

namespace {

// The picture of the current video's used part, stretched over the rectangle,
// with blending off (the intro frames carry no alpha).
void DrawVideoTexture(uint32_t texture, double scaleX, double scaleY, float x, float y, float w, float h) {
  if (texture == 0 || !graphics::DisplayState.OGL) return;
  glDisable(GL_BLEND);
  graphics::OGL_DrawTexRect(texture, x, y, w, h, scaleX, scaleY, 0, 0);
  // Blending is switched on here whatever it was before, so code that draws next finds it enabled.
  glEnable(GL_BLEND);
}

// Vertical sync on while a video or sequence shows; back to the setting after.
void VSyncForVideo(bool showing) {
  if (!graphics::DisplayState.OGL) return;
  // With showing false the result follows the setting: vsyncOff true gives false, vsyncOff false
  // gives true.
  graphics::DisplayState.OGL->SetVSync(showing || !graphics::DisplayState.DisplaySettings.vsyncOff);
}

// The Esc key.
constexpr uint16_t kKeyEscape = 27;

// The three design rectangles of the sequence area: left, top, width, height,
// and the design's size.
struct TDesign {
  // Positions are relative to a design size and are scaled to the real screen mode in
  // TPrcSeqForm::FormCreate.
  int32_t left, top, width, height, designWidth, designHeight;
};
constexpr TDesign kFullScreenArea{0, 0, 640, 480, 640, 480};
constexpr TDesign kWindowArea{60, 75, 616, 456, 800, 600};

}  // namespace

// A mission takes precedence: when one is named, next is not shown, even if no hook is there to
// start the mission.
void StartMissionOrShow(const std::string& mission, toolkit::TDXForm* next) {
  if (!mission.empty()) {
    if (SequencesHooks.start_campaign_mission) SequencesHooks.start_campaign_mission(mission);
    return;
  }
  if (!next) return;
  if (SequencesHooks.show_background) SequencesHooks.show_background();
  next->Show();
}

// --- The video screen -----------------------------------------------------------------------

TVideoForm_Base::~TVideoForm_Base() { StopVideo(); }

void TVideoForm_Base::FormCreate() {
  ScreenMode = 3;
  Video = nullptr;
}

void TVideoForm_Base::FormShow() {
  graphics::HideMouseCursor();
  SetBounds(0, 0, graphics::DisplayState.VirtualScreenWidth, graphics::DisplayState.VirtualScreenHeight);
  // With an empty FileName nothing is opened here, and the first Tick finds no video and decides
  // what follows.
  if (!FileName.empty()) PlayFile(FileName);
  VSyncForVideo(true);
}

void TVideoForm_Base::FormHide() {
  graphics::ShowMouseCursor();
  VSyncForVideo(false);
}

// Esc closes the video and leaves the rest to the next Tick, which sees no video: the base form
// then finishes, while TVideoForm goes on to its next stage.
void TVideoForm_Base::KeyDown(uint16_t Key, uint8_t) {
  if (Key == kKeyEscape && Video) StopVideo();
}

// Closes the previous video first, so the form holds at most one. When the file does not open or
// play, no error is returned; the next Tick finds nothing playing and moves on.
void TVideoForm_Base::PlayFile(const std::string& fileName) {
  StopVideo();
  media::TOGL_Video_Manager* manager = media::Media.players.videos.get();
  if (!manager) return;
  Video = manager->OpenVideo(0, fileName, false);
  if (!Video) return;
  if (Video->valid || Video->Kind() == media::kVideoIntro || Video->Kind() == media::kVideoTheora) Video->OpenFile();
  SayShellLine("video " + fileName + (Video->playing ? " plays" : " cannot be played; passed over"));
}

void TVideoForm_Base::StopVideo() {
  if (!Video) return;
  // The member is cleared before the close, so it does not point at a video being closed and a
  // second call does nothing.
  media::TOGL_Video* video = std::exchange(Video, nullptr);
  if (media::TOGL_Video_Manager* manager = media::Media.players.videos.get())
    manager->CloseVideo(video->listIndex, true);
}

void TVideoForm_Base::Draw() {
  if (!Video) return;
  DrawVideoTexture(Video->texture,
                   Video->textureWidth > 0 ? static_cast<double>(Video->pictureWidth) / Video->textureWidth : 1,
                   Video->textureHeight > 0 ? static_cast<double>(Video->pictureHeight) / Video->textureHeight : 1,
                   static_cast<float>(ScreenLeft()), static_cast<float>(ScreenTop()), static_cast<float>(Width),
                   static_cast<float>(Height));
}

void TVideoForm_Base::Finish() {
  StopVideo();
  Hide();
  // Taken out of the member, so that a later showing of the form does not start the same mission
  // again.
  const std::string mission = std::exchange(Mission, std::string());
  StartMissionOrShow(mission, NextForm);
}

void TVideoForm_Base::Tick() {
  if (Video && Video->playing) return;
  Finish();
}

// Each time nothing is playing, one stage starts and the counter moves on. From stage 0 the form
// plays three files on stages 0 to 2 and finishes on stage 3; a file that cannot be played is
// passed at the following tick.
void TVideoForm::Tick() {
  if (Video && Video->playing) return;
  switch (Stage) {
    case 0:
      PlayFile("Data4.qmp");
      break;
    case 1:
      PlayFile("Data4c.qmp");
      break;
    case 2: {
      const std::string& modVideo = foundation::DataChain.modIni.ModVideo;
      // An active mod replaces just this third video, and only if it names one.
      PlayFile(foundation::DataChain.modActive && !modVideo.empty() ? modVideo : "Data4b.qmp");
      break;
    }
    case 3:
      // The ++Stage below turns -1 into 0, so the form begins with the first video when it is
      // shown again.
      Stage = -1;
      Finish();
      break;
    default:
      break;
  }
  ++Stage;
}

// --- The sequence screens ---------------------------------------------------------------------

TPrcSeqArea::TPrcSeqArea(TPrcSeqForm* form, int32_t left, int32_t top, int32_t width, int32_t height,
                         std::u16string name)
    : TDXControl(form, left, top, width, height, std::move(name)), Form(form) {}

// The picture comes first and the subtitle is written after it. The texture and scales are those
// PlayVideo stored in the player; without a current video nothing is drawn.
void TPrcSeqArea::Draw() {
  TSeq* player = Form->Player.get();
  if (!player) return;
  media::TOGL_Video* video = player->CurrentVideo();
  if (!video) return;
  DrawVideoTexture(player->videoTexture, player->scaleX, player->scaleY, static_cast<float>(ScreenLeft()),
                   static_cast<float>(ScreenTop()), static_cast<float>(Width), static_cast<float>(Height));
  media::TVesnoVideo* animation = nullptr;
  if (auto* prx = dynamic_cast<media::TOGL_Video_PrcX*>(video)) animation = prx->Decoder();
  if (auto* frm = dynamic_cast<media::TOGL_Video_ASCII*>(video)) animation = frm->Decoder();
  foundation::TDXFont* font = graphics::DisplayState.UIFonts[4].get();
  if (!animation || animation->subtitleText.empty() || !font) return;
  graphics::TSurf* back = Canvas->Surface();
  if (!back) return;
  const int32_t w = graphics::DisplayState.VirtualScreenWidth, h = graphics::DisplayState.VirtualScreenHeight;
  // The surface's own font is put back after the text, so other drawing on the same surface keeps
  // its font.
  foundation::TDXFont* own = back->font;
  back->font = font;
  constexpr uint32_t kSubtitleFlags = graphics::kTextShiftRight | graphics::kTextWrapWide | graphics::kTextWrap |
                                      graphics::kTextCentre | graphics::kTextVCentre;
  // Placed by the virtual screen, not by this control: at 800 by 600 the values are 20 and 520 for
  // the position, with limits 590 and 760.
  back->TextOut(20, h - 80, 0, 0xFFFFFF, 0xFFFFFF, animation->subtitleText, kSubtitleFlags, h - 10, w - 40);
  back->font = own;
}

TPrcSeqForm::TPrcSeqForm(toolkit::TDXControl* parent, std::u16string name, int32_t left, int32_t top, int32_t width,
                         int32_t height, TSeqLook look)
    : TDXForm(parent, left, top, width, height, std::move(name)), Look(look) {}

// Creates the Player that HandleEvent, Tick and LoadSequence use without a test, so it must run
// before them.
void TPrcSeqForm::FormCreate() {
  const bool fullScreen = Look == TSeqLook::FullScreen;
  if (!fullScreen) {
    Background = toolkit::NewControl<toolkit::TDXImage2>(this, 0, 0, Width, Height, u"AsciiFormBkIm");
    Background->Stretched = true;
    try {
      Background->SetPicture(Look == TSeqLook::EMail ? "emailback.tga" : "receiver.tga", -1);
    } catch (const std::exception& e) {
      foundation::WriteLog(1, std::string("Sequence screen without its background: ") + e.what());
    }
  }
  const TDesign& d = fullScreen ? kFullScreenArea : kWindowArea;
  // The factor from design to screen. For the window look at a width of 1024 it is 1024 / 800 =
  // 1.28, so left 60 becomes 76 and width 616 becomes 788, the fractions cut off.
  const double sx = static_cast<double>(toolkit::ToolkitState.ScreenModes[3].width) / d.designWidth;
  const double sy = static_cast<double>(toolkit::ToolkitState.ScreenModes[3].height) / d.designHeight;
  Area = toolkit::NewControl<TPrcSeqArea>(this, static_cast<int32_t>(d.left * sx), static_cast<int32_t>(d.top * sy),
                                          static_cast<int32_t>(d.width * sx), static_cast<int32_t>(d.height * sy),
                                          fullScreen ? u"PrcSeqArea" : u"AsciiArea");
  Area->Canvas->Font = graphics::DisplayState.UIFonts[4].get();
  Player = std::make_unique<TSeq>();
  ScreenMode = 3;
}

void TPrcSeqForm::FormShow() {
  media::Media.music.menuMusicFlag = true;
  // Silences what played before. A sequence may be loaded ahead of this call, since loading starts
  // no sound; the script's own sounds begin with Tick.
  media::StopAllSounds();
  graphics::HideMouseCursor();
  if (SequencesState.centreScreens)
    CenterOnScreen();
  else
    SetBounds(0, 0, Width, Height);
  VSyncForVideo(true);
}

void TPrcSeqForm::FormHide() {
  graphics::ShowMouseCursor();
  VSyncForVideo(false);
}

// Mouse presses are consumed without effect. End leaves the screen at once and does not reach the
// player, whereas Esc goes to the player and may continue at an "esc_entry". Other keys are
// reported as not handled.
bool TPrcSeqForm::HandleEvent(toolkit::TDXEvent& event) {
  using namespace toolkit;
  if (event.Kind == event_kind::LeftDown || event.Kind == event_kind::RightDown) return true;
  if (event.Kind != event_kind::KeyDown) return false;
  switch (event.Key) {
    case seq_key::End:
      Finish();
      return true;
    case seq_key::Enter:
    case seq_key::Esc:
    case seq_key::Left:
    case seq_key::Up:
    case seq_key::Right:
    case seq_key::Down:
      Player->KeyPressed(event.Key);
      return true;
    default:
      return false;
  }
}

void TPrcSeqForm::Tick() {
  if (!Visible) return;
  Player->Step();
  // Uses the flag and not the result of Step, which is also true right after an "end" command
  // while the foreground sound may still be playing.
  if (Player->finished) {
    Finish();
    return;
  }
  Invalidate();
}

// After a failed load the player is empty, so the first Tick of the visible form finishes it and
// the mission or next form still follows.
bool TPrcSeqForm::LoadSequence(const std::string& fileName) {
  const bool loaded = Player->LoadFile(fileName);
  SayShellLine("sequence " + fileName + (loaded ? " loaded" : " not found"));
  return loaded;
}

void TPrcSeqForm::Finish() {
  // Hide comes further down, so a second call on a form already hidden does nothing and cannot
  // start the mission twice.
  if (!Visible) return;
  graphics::ShowMouseCursor();
  Hide();
  const std::string mission = std::exchange(Mission, std::string());
  // Both targets are taken out before anything else is opened, so the next sequence on this form
  // does not inherit them.
  toolkit::TDXForm* next = std::exchange(NextForm, nullptr);
  if (!mission.empty()) {
    const session::tcampsave* save = session::find_campaign_save(SequencesState.campaignSave);
    // Asked only before mission 11 of a save whose name begins with "AM" in any case, and only
    // when a dialog hook is set.
    if (save && save->mission == 11 && foundation::UpperCase(save->name.substr(0, 2)) == "AM" &&
        session::SessionHooks.screens.query_dialog) {
      const int32_t button = session::SessionHooks.screens.query_dialog(
          foundation::GetText(kTextMission11Question),
          {foundation::GetText(kTextMission11First), foundation::GetText(kTextMission11Second)});
      // Replaces a result the script may have set. Button 0 gives 1 and button 1 gives 2; a
      // negative answer counts as the first button and gives 1.
      SequencesState.sequenceResult = std::max(button, 0) + 1;
    }
  }
  SayShellLine("sequence " + Player->file + " finished");
  StartMissionOrShow(mission, next);
}

}  // namespace game
