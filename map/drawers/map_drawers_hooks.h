// What the drawers ask of the folders above them, and the effect passes that
// join the animation layer's draw pass and tick.
//
// Hooks of the animation layer: the game screens own the dialogue and subtitle labels and the face
// layer, the speech code knows who speaks and what, the order code draws the
// drag rectangle, the game sounds hear the vehicles' engines. Each hook is set
// by its owner at start-up; an empty hook answers as a game without that
// subsystem would (nobody speaks, no labels, no marks, no sounds).
//
// Hooks of the other drawers: the media play the explosions' sounds; an empty
// hook answers as noted.
//
// Effect passes: the explosions, laser shots and beams, time-lapser and siberite
// cells, warps, projectiles, flies and order markers are separate units. Each
// sets its pass (any member may stay empty) when it starts; the layer calls them
// in its fixed order, so adding an effect never reorders the others.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/rect.h"
#include "simulation/objects/object_table.h"

namespace map {

struct TAnimLayerHooks {
  // The person whose line is spoken now (nil: nobody), whether it comes over the
  // radio, and the name line and speech of the dialogue.
  std::function<simulation::PQMUnit()> speaker;
  std::function<bool()> radio;
  std::function<bool()> speech_playing;
  std::function<std::u16string()> dialogue_name;
  std::function<std::u16string()> dialogue_speech;
  // The subtitle texts now shown (at most 15 are used).
  std::function<std::vector<std::u16string>()> subtitles;
  // Label index 0..6 of the dialogue, 0..14 of the subtitles; shown false hides it.
  std::function<void(int32_t index, const std::u16string& text, bool shown)> dialogue_label;
  std::function<void(int32_t index, const std::u16string& text, bool shown)> subtitle_label;
  // Composes the person's face into the 16-bit and 32-bit pictures (sized by the
  // composer); false when the person has no face to show.
  std::function<bool(simulation::PQMUnit person, std::vector<uint16_t>& pixels16, std::vector<uint32_t>& pixels32,
                     int32_t& width, int32_t& height)>
      compose_face;
  // Uploads the 32-bit face picture into the face layer's surface and shows it;
  // nil pixels hide the layer.
  std::function<void(const uint32_t* pixels, int32_t width, int32_t height)> show_face;
  // The detector mark of an object (0 none, 1 bio-detector, 2 siberite-detector).
  std::function<int32_t(simulation::PQMUnit object)> detector_mark;
  // Whether a side detects siberite deposits it does not know.
  std::function<bool(int32_t side)> detects_siberite;
  // The drag rectangle and the mouse tool marks of the order code.
  std::function<void()> draw_input_marks;
  // Every drawn frame of a vehicle (the game sounds): moving tells whether its
  // activity is one of moving, which starts its engine sound, else ends it.
  // Empty: the vehicles are silent.
  std::function<void(simulation::PQMUnit vehicle, bool moving)> vehicle_frame_sound;
};

struct TSibSource;

// The drawers' one hook record: the animation layer's group and the other
// drawers' hooks.
struct TMapDrawersHooks {
  TAnimLayerHooks anim_layer;
  // Plays a sound file of the sound chain at a map pixel, or without position (an
  // explosion's sound). Set by the media module's start. Empty: silence.
  std::function<void(std::string_view file, bool positioned, int32_t x, int32_t y)> play_explosion_sound;
  // The active siberite attacks (kind 20 with radius 10, kind 25 with radius 20)
  // in the attack list's order, at most ten. Empty: no sources.
  std::function<void(std::vector<TSibSource>& sources)> collect_sib_sources;
  // Whether the building works. Empty: a building works unless it is short of
  // power.
  std::function<bool(const simulation::TQMBuilding& building)> building_works;
};
extern TMapDrawersHooks MapDrawersHooks;

enum TAnimEffect : int32_t {
  kEffectLaserShots = 0,
  kEffectLapserCells,
  kEffectSibCells,
  kEffectLaserBeams,
  kEffectWarps,
  kEffectExplosions,
  kEffectProjectiles,
  kEffectFlies,
  kEffectOrderMarkers,
  kAnimEffectCount
};

struct TAnimEffectPass {
  std::function<void()> init;   // with the layer
  std::function<void()> free;
  std::function<void()> clear;  // a session starts or is loaded
  std::function<void(const foundation::TRect& area)> new_map;
  std::function<void()> tick;
  std::function<void()> draw;
};

// The editor's fly switch and rectangle (left, top, width, height).
struct TEditorFlies {
  bool on = false;
  int32_t left = 0, top = 0, width = 0, height = 0;
};

// Every hook emptied and the flies off (tests); the effect passes stay, they are
// wiring made once at start-up.
void ResetAnimLayerHooks();

}  // namespace map
