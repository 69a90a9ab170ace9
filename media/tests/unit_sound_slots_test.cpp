// The sounds of world objects in their four slots and the distance of area
// sounds: a vehicle's engine loops in its voice slot while it moves and fades
// when it stops, a new effect in a slot ends the loop before it, the slots are
// emptied together, and an area sound is as far as its nearest hex from the
// hex under the view's centre.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/clock.h"
#include "engine/engine_modules.h"
#include "foundation/archive/archive_format.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "map/model/areas.h"
#include "map/model/map_grid.h"
#include "foundation/pascal.h"
#include "media/media_module.h"
#include "media/media_state.h"
#include "media/game_sounds.h"
#include "media/sound_archives.h"
#include "media/sound_player.h"
#include "media/wave_writer.h"
#include "platform/fake_voices.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"
#include "simulation/speaker_caption.h"
#include "test_support/fixture_writers.h"

namespace media {
namespace {

using simulation::PQMUnit;

class UnitSoundSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::InitPPak();
    ResetSoundPlayer();
    const std::vector<uint8_t> tone = WriteWave({1, 8, 1000}, std::vector<uint8_t>(400, 128));
    const std::vector<test_support::ArchiveMember> members = {
        {"Effects\\Vehicles\\am\\TrackDiesel.wav", foundation::kPakStored, tone},
        {"Effects\\Buildings\\build.wav", foundation::kPakStored, tone},
        {"Effects\\Buildings\\fire.wav", foundation::kPakStored, tone},
    };
    const std::vector<uint8_t> image = test_support::ArchiveImage(members);
    Media.archives.threadPak = foundation::TPak::FromBytes("test", image, "\\test\\sounds");
    foundation::DataChain.soundPak = foundation::TPak::FromBytes("test", image, "\\test\\sounds");
    Media.player.manualWorker = true;
    platform::StartManualClock(5000);
    auto device = std::make_unique<platform::FakeVoiceDevice>();
    device_ = device.get();
    SoundUseDevice(std::move(device));
    SoundSetActive(true);

    auto& d = simulation::Definitions;
    d.def_max_chassis = 1;
    d.def_max_engines = 1;
    d.def_vehicles.chassis[1].sound_name = "Track";
    d.def_vehicles.chassis[1].nation = simulation::kNationAmerican;
    d.def_vehicles.engines[1].sound_name = "Diesel";
    d.def_vehicles.engines[1].sound_type = 1;  // a loop
    engine::ResetEngineParts({"world objects"});
    tank_ = simulation::new_object_record(simulation::kKindVehicle);
    simulation::enter_object(tank_, 1);
    auto* v = static_cast<simulation::TQMVehicle*>(tank_);
    v->chassis = 1;
    v->motor = 1;
    v->nation = simulation::kNationAmerican;
    tank_->x = 3;
    tank_->y = 2;
  }
  void TearDown() override {
    engine::ResetEngineParts({"world objects", "definitions"});
    ResetSoundPlayer();
    Media.player.manualWorker = false;
    platform::StopManualClock();
    Media.archives.threadPak.reset();
    foundation::DataChain.soundPak.reset();
  }
  int32_t SlotOf(int32_t slot) const { return tank_->sound_slots[static_cast<size_t>(slot - 1)]; }

  platform::FakeVoiceDevice* device_ = nullptr;
  PQMUnit tank_ = nullptr;
};

TEST_F(UnitSoundSlots, TheEngineLoopsWhileTheVehicleMovesAndFadesWhenItStops) {
  VehicleFrameSound(tank_, true);
  const int32_t engine = SlotOf(kSlotVoice);
  ASSERT_NE(engine, -1);
  SoundWorkerPass();
  ASSERT_EQ(device_->Voices().size(), 1u);
  EXPECT_TRUE(device_->Voices().back()->looping);
  // Moving on keeps the one engine sound.
  VehicleFrameSound(tank_, true);
  SoundWorkerPass();
  EXPECT_EQ(SlotOf(kSlotVoice), engine);
  EXPECT_EQ(device_->Voices().size(), 1u);

  VehicleFrameSound(tank_, false);
  EXPECT_EQ(SlotOf(kSlotVoice), -1);
  for (int pass = 0; pass < 20 && SoundIsPlaying(engine); ++pass) {
    platform::AdvanceManualClock(100);
    SoundWorkerPass();
  }
  EXPECT_FALSE(SoundIsPlaying(engine));
}

TEST_F(UnitSoundSlots, ANewEffectEndsTheLoopBeforeItAndAllSlotsEmptyTogether) {
  PlayUnitEffect(tank_, kSlotWeapon, "Buildings\\build.wav", true, false);
  const int32_t first = SlotOf(kSlotWeapon);
  SoundWorkerPass();
  PlayUnitEffect(tank_, kSlotWeapon, "Buildings\\fire.wav", false, false);
  const int32_t second = SlotOf(kSlotWeapon);
  EXPECT_NE(second, first);
  SoundWorkerPass();
  const auto voices = device_->Voices();
  ASSERT_EQ(voices.size(), 2u);
  // Its loop ended: once round, it is over, while the new effect plays on.
  for (int pass = 0; pass < 5; ++pass) {
    device_->Advance(*voices[0], 150);
    platform::AdvanceManualClock(150);
    SoundWorkerPass();
  }
  EXPECT_FALSE(SoundIsPlaying(first));

  PlayUnitEffect(tank_, kSlotSelect, "Buildings\\build.wav", true, false);
  VehicleFrameSound(tank_, true);
  zrus_zvuky_jednotky(tank_);
  for (int32_t slot = 1; slot <= 4; ++slot) EXPECT_EQ(SlotOf(slot), -1) << slot;
  SoundWorkerPass();
  EXPECT_FALSE(SoundIsPlaying(second));
}

// A dialogue line without its file plays as a timed handle; the world's speaker
// caption names the speaker with the cleaned line while the handle plays and
// clears itself once it ends.
TEST_F(UnitSoundSlots, ADialogueLineFeedsTheSpeakerCaptionWhileItPlays) {
  {
    const foundation::THookSetterScope setter("media hooks");
    SetMediaHooks();
  }
  simulation::reset_speaker_caption();
  const PQMUnit person = simulation::new_object_record(simulation::kKindPerson);
  simulation::enter_object(person, 2);
  static_cast<simulation::TQMHuman*>(person)->name = "Jon Ray";
  person->side = 1;
  const std::u16string said = u"Move (quietly) out";
  const int32_t handle = PlayDialogue(person, "?", said, true);
  EXPECT_EQ(simulation::SpeakerCaption.speaker, person->cislo);
  EXPECT_EQ(simulation::SpeakerCaption.sound, handle);
  EXPECT_EQ(simulation::SpeakerCaption.line, u"Move out");
  EXPECT_EQ(Media.sounds.caption.dialogueSpeaker, person->cislo);
  simulation::update_speaker_caption();
  EXPECT_EQ(simulation::SpeakerCaption.caption,
            foundation::AnsiToWide(simulation::side_color_code(1)) + u"Jon Ray");
  EXPECT_EQ(simulation::SpeakerCaption.shown_speaker, person->cislo);
  // 1000 ms and 70 ms per character of the whole line, and a little more.
  for (int pass = 0; pass < 40 && SoundIsPlaying(handle); ++pass) {
    platform::AdvanceManualClock(100);
    SoundWorkerPass();
  }
  EXPECT_FALSE(SoundIsPlaying(handle));
  simulation::update_speaker_caption();
  EXPECT_EQ(simulation::SpeakerCaption.caption, u"");
  EXPECT_EQ(simulation::SpeakerCaption.shown_speaker, 0);
  foundation::EmptyHooksSetBy("media hooks");
  simulation::reset_speaker_caption();
}

TEST_F(UnitSoundSlots, AnAreaSoundIsAsFarAsItsNearestHexFromTheViewsCentre) {
  map::CreateMap(20, 20);
  // One area of two hexes at (10, 4) and (12, 4).
  auto area = std::make_unique<map::tarea>();
  area->mask = std::make_unique<map::TAreaMask>(map::TAreaMask{10, 4, 3, 1, {1, 0, 1}});
  const int32_t n = map::AddArea(std::move(area));
  // The view's centre on the hex (c, r): the hex grid's pixel centre.
  auto centre_on = [](int32_t c, int32_t r) {
    foundation::GameTables.MapView.width = 200;
    foundation::GameTables.MapView.height = 100;
    foundation::GameTables.MapView.x = 28 * c - 14 * r - 100;
    foundation::GameTables.MapView.y = 18 * r - 50;
  };
  struct Case {
    int32_t column, row;
  };
  for (const Case c : {Case{10, 4}, Case{11, 4}, Case{5, 4}, Case{12, 9}, Case{2, 15}}) {
    centre_on(c.column, c.row);
    const int32_t expected = std::min(simulation::hex_distance(c.column, c.row, 10, 4),
                                      simulation::hex_distance(c.column, c.row, 12, 4));
    EXPECT_EQ(AreaSoundDistance(n), expected) << c.column << "," << c.row;
  }
  EXPECT_EQ(AreaSoundDistance(0), 9999);
  EXPECT_EQ(AreaSoundDistance(n + 1), 9999);
  map::ResetAreas();
  map::FreeCurrentMap();
  foundation::GameTables.MapView = {};
}

}  // namespace
}  // namespace media
