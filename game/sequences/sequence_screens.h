// The full-screen windows that play videos and sequences between the menus and
// the missions, all in the game's screen mode.
//
//   TVideoForm_Base  plays one video file stretched over the screen, then starts
//                    the campaign mission it was given or shows its next form;
//                    Esc stops the video.
//   TVideoForm       the intro window: data4.qmp (when shown), Data4c.qmp, then
//                    the mod's ModVideo or Data4b.qmp, then the next form; Esc
//                    skips one video.
//   TPrcSeqForm      runs a sequence script (sequence_player.h) in one of three
//                    looks: full screen (its area 640 x 480 of a 640 x 480
//                    design), the receiver and the e-mail (a background picture,
//                    receiver.tga or emailback.tga, and the area 616 x 456 at 60,
//                    75 of an 800 x 600 design); the design is scaled to the
//                    screen. Enter, Esc and the arrows go to the script, End
//                    finishes at once, mouse presses go nowhere. When the script
//                    has finished the screen starts its mission or shows its
//                    next form.
//   TPrcSeqArea      draws the script's current video over the area and the
//                    subtitle line of a palette or text-mode video.
//
// Videos and sequences hide the software cursor and turn vertical sync on while
// they show; a video that cannot be played shows nothing and the screen goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/sequences/sequence_player.h"
#include "game/sequences/sequences_state.h"
#include "toolkit/desktop.h"

namespace media {
class TOGL_Video;
}
namespace toolkit {
class TDXImage2;
}

namespace game {

// Commands of the American mission-11 question (the sequence result is the
// button + 1).
inline constexpr int32_t kTextMission11Question = 770;
inline constexpr int32_t kTextMission11First = 771;
inline constexpr int32_t kTextMission11Second = 772;

// The video screen: one video, then the mission or the next form.
class TVideoForm_Base : public toolkit::TDXForm {
 public:
  using TDXForm::TDXForm;
  ~TVideoForm_Base() override;
  media::TOGL_Video* Video = nullptr;  // the playing video
  std::string FileName;                // played when the form shows; empty none
  toolkit::TDXForm* NextForm = nullptr;  // shown after the video when no mission is set
  std::string Mission;                 // the campaign save whose mission starts after it

  void FormCreate() override;
  void FormShow() override;
  void FormHide() override;
  void KeyDown(uint16_t Key, uint8_t Shift) override;
  void Draw() override;
  void Tick() override;
  // Stops the current video and plays the file (the player picked by its extension).
  void PlayFile(const std::string& fileName);
  // Closes the current video and frees it.
  void StopVideo();

 protected:
  // After the video: hide, then the mission or the background and the next form.
  void Finish();
};

// The intro window (see the banner).
class TVideoForm : public TVideoForm_Base {
 public:
  using TVideoForm_Base::TVideoForm_Base;
  int32_t Stage = 0;  // the position in the intro chain
  void Tick() override;
};

class TPrcSeqForm;

// The drawing area of a sequence screen.
class TPrcSeqArea : public toolkit::TDXControl {
 public:
  TPrcSeqArea(TPrcSeqForm* form, int32_t left, int32_t top, int32_t width, int32_t height, std::u16string name);
  TPrcSeqForm* Form;
  void Paint() override {}
  void Draw() override;
};

// A sequence screen (see the banner).
class TPrcSeqForm : public toolkit::TDXForm {
 public:
  TPrcSeqForm(toolkit::TDXControl* parent, std::u16string name, int32_t left, int32_t top, int32_t width,
              int32_t height, TSeqLook look);
  TSeqLook Look;
  toolkit::TDXImage2* Background = nullptr;  // the receiver or e-mail picture
  std::unique_ptr<TSeq> Player;
  TPrcSeqArea* Area = nullptr;
  std::string Mission;                   // the campaign save whose mission starts after the sequence
  toolkit::TDXForm* NextForm = nullptr;  // shown when no mission is set

  void FormCreate() override;
  void FormShow() override;
  void FormHide() override;
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Tick() override;
  // Loads the script into the player; false when the file does not open.
  bool LoadSequence(const std::string& fileName);
  // Ends the screen: the mission (after the American mission-11 question) or the
  // background and the next form.
  void Finish();
};

// Starts the mission of the campaign save through the program, or shows the
// background and the form when no mission is given (nothing when neither).
void StartMissionOrShow(const std::string& mission, toolkit::TDXForm* next);

}  // namespace game
