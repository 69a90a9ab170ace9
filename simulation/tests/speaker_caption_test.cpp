// The speaker's caption while a line plays, and the side colour escapes.
#include "simulation/speaker_caption.h"

#include "foundation/random_streams.h"
#include "rules_fixture.h"
#include "simulation/simulation_hooks.h"

using namespace simulation;
using namespace rules_test;

namespace {

// Runs the caption through replaced hooks: the playing sound, the subtitle switch and the frame
// number are fixture members that a test changes between calls. A line is started with its
// speaker, sound handle and text, and each update then fills in the caption, subtitle and face
// values, or clears the texts once the sound has stopped. The caption state is global, so it is
// reset before and after each test.
class SpeakerCaptionTest : public RulesFixture {
 protected:
  // Returns a copy, so a snapshot stays as it was when later draws move the streams.
  static auto seeds() { return foundation::RandomState.RandomStreams; }
  void SetUp() override {
    RulesFixture::SetUp();
    reset_speaker_caption();
    SimulationHooks.sound_is_playing = [this](int32_t handle) { return handle == playing_; };
    SimulationHooks.subtitles_on = [this] { return subtitles_; };
    SimulationHooks.frame_counter = [this] { return frame_; };
    saved_colour_ = Definitions.def_sides.sides[2].color;
    // The top byte is set on purpose: the escape uses only the low 24 bits, so 0x7A00FF10 becomes
    // ^00FF10.
    Definitions.def_sides.sides[2].color = 0x7A00FF10;
  }
  void TearDown() override {
    // The hooks hold a pointer to this fixture object, which is destroyed after the test.
    SimulationHooks.sound_is_playing = nullptr;
    SimulationHooks.subtitles_on = nullptr;
    SimulationHooks.frame_counter = nullptr;
    Definitions.def_sides.sides[2].color = saved_colour_;
    reset_speaker_caption();
    RulesFixture::TearDown();
  }
  int32_t playing_ = 7;
  bool subtitles_ = false;
  int32_t frame_ = 0;
  int32_t saved_colour_ = 0;
};

TEST_F(SpeakerCaptionTest, ColourEscapes) {
  EXPECT_EQ(color_code_text(0x12ABCDEF), "^ABCDEF");
  EXPECT_EQ(color_code_text(0x0A), "^00000A");
  EXPECT_EQ(side_color_code(2), "^00FF10");
  EXPECT_EQ(side_color_text(2), "^00FF10");
  // A side outside the table gets white instead of an entry read out of bounds.
  EXPECT_EQ(side_color_code(9), "^FFFFFF");
  EXPECT_EQ(side_color_code(-1), "^FFFFFF");
}

TEST_F(SpeakerCaptionTest, ThePersonsNameInItsColourWhileTheLinePlays) {
  TQMHuman* p = Person(kClassSoldier, 2, 3, 3);
  p->name = "Jon Ray";
  start_speaker_line(p->cislo, 7, u"Move out.");
  update_speaker_caption();
  EXPECT_EQ(SpeakerCaption.caption, u"^00FF10Jon Ray");
  EXPECT_EQ(SpeakerCaption.subtitle, u"");
  EXPECT_EQ(SpeakerCaption.shown_speaker, p->cislo);
  subtitles_ = true;
  // The switch is read at each update, so the running line gains its subtitle, and the name its
  // colon, without being started again.
  update_speaker_caption();
  EXPECT_EQ(SpeakerCaption.caption, u"^00FF10Jon Ray:");
  EXPECT_EQ(SpeakerCaption.subtitle, u"Move out.");
  // The line ends: everything is cleared.
  playing_ = 0;
  update_speaker_caption();
  EXPECT_EQ(SpeakerCaption.caption, u"");
  EXPECT_EQ(SpeakerCaption.subtitle, u"");
  EXPECT_EQ(SpeakerCaption.sound, -1);
  EXPECT_EQ(SpeakerCaption.shown_speaker, 0);
}

TEST_F(SpeakerCaptionTest, ASpeakerWithoutANameKeepsThePreviousCaption) {
  TQMHuman* named = Person(kClassSoldier, 2, 3, 3);
  named->name = "Jon Ray";
  start_speaker_line(named->cislo, 7, u"One.");
  update_speaker_caption();
  TQMHuman* blank = Person(kClassSoldier, 1, 5, 5);
  // A single space counts as no name.
  blank->name = " ";
  start_speaker_line(blank->cislo, 7, u"Two.");
  update_speaker_caption();
  EXPECT_EQ(SpeakerCaption.caption, u"^00FF10Jon Ray");
  TQMVehicle* v = Vehicle(kControlComputer, kCannon, 1, 8, 8);
  start_speaker_line(v->cislo, 7, u"Three.");
  update_speaker_caption();
  EXPECT_EQ(SpeakerCaption.caption, u"^00FF10Jon Ray");
  // The shown speaker moves on to the vehicle even though the caption still carries the earlier
  // name.
  EXPECT_EQ(SpeakerCaption.shown_speaker, v->cislo);
}

TEST_F(SpeakerCaptionTest, TheFaceChangesAfterMoreThanThreeFramesOnStream19Only) {
  TQMHuman* p = Person(kClassSoldier, 2, 3, 3);
  p->name = "Jon Ray";
  start_speaker_line(p->cislo, 7, u"Line.");
  // Taken after the line has started, so only draws made by the updates can show up as a
  // difference.
  const auto streams = seeds();
  frame_ = 3;
  update_speaker_caption();  // not more than 3 frames: no draw
  EXPECT_EQ(seeds(), streams);
  // A step of 4 is the smallest gap above three frames, so each of the 99 passes must change the
  // face.
  for (frame_ = 4; frame_ < 400; frame_ += 4) {
    update_speaker_caption();
    EXPECT_EQ(SpeakerCaption.last_change, frame_);
    EXPECT_GE(SpeakerCaption.face_m, 1);
    EXPECT_LE(SpeakerCaption.face_m, 4);
    EXPECT_GE(SpeakerCaption.face_a, 0);
    EXPECT_LE(SpeakerCaption.face_a, 2);
    EXPECT_GE(SpeakerCaption.face_b, 0);
    EXPECT_LE(SpeakerCaption.face_b, 2);
  }
  const auto after = seeds();
  EXPECT_NE(after[19], streams[19]);
  // Face changes follow the frame counter and not the game tick, so their draws must stay off the
  // synchronised streams.
  EXPECT_FALSE(foundation::IsSynchronisedStream(19));
  for (int s = 1; s <= 22; ++s)
    if (s != 19) {
      EXPECT_EQ(after[static_cast<size_t>(s)], streams[static_cast<size_t>(s)]) << "stream " << s;
    }
}

}  // namespace
