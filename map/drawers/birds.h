// Birds: up to 50 large birds that enter the map from its edges, glide, flap and
// turn high above the ground, cast a shadow and leave again.
//
// A bird's ground point (x, y), height and speed are in thousandths of a map
// pixel; it moves with integers only, through two step tables indexed by its
// heading in degrees (heading h flies in the screen direction h + 30 degrees
// clockwise from straight up, vertical steps shortened by sin 48.5). Manoeuvres
// follow one another until the bird leaves the bird area (the map's pixel
// bounds); it then comes back at a random edge, or is dropped when fewer birds
// are wanted.
//
// Birds are a visual effect: they draw only on stream 9, step once per tick and
// are not saved; the map file keeps the wanted number and the share of the
// second kind. A bird under fog stays drawn for 30 ticks after it was last over a
// seen sector.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/rect.h"

namespace graphics {
struct TGrSlot;
}

namespace map {

constexpr int32_t kMaxBirds = 50;

struct TBird {
  int32_t x = 0, y = 0;     // ground point, thousandths of a pixel
  int32_t height = 0;       // 100 000..200 000
  int32_t speed = 0;        // 2000..3500 a tick
  int32_t speed_change = 0;
  int32_t height_change = 0;
  int32_t turn_rate = 0;    // degrees a tick
  int32_t heading = 0;      // 0..359
  int32_t state = 0;        // 0 new, 1 glide, 2 flap, 3 turn, -1..-3 just ended, 99 left
  int32_t timer = 0;
  int32_t target_heading = 0;
  uint8_t wing_phase = 0;   // 0..23
  int32_t kind = 1;         // 1 or 2
  int32_t layout = 1;       // 1: 78 pictures or more, 2: fewer
  int32_t last_seen = 0;    // tick
};

constexpr int32_t kBirdLeft = 99;


// Step tables, 360 entries each.
int32_t BirdStepX(int32_t heading);
int32_t BirdStepY(int32_t heading);

// Empties the table and the area and loads the pictures of both kinds.
void InitBirds();
// Empties the table, resets the settings and frees the pictures and palettes.
void FreeBirds();
void SetBirdArea(const foundation::TRect& area);  // The area the birds fly in.
// Count 0, wanted number 0, percentage 50.
void ClearBirds();
// The tick step when the birds option is on: BirdsTick.
void UpdateBirds();
// Spawns the missing birds, then steps birds 1..count in order.
void BirdsTick();
void SpawnBird(int32_t n);  // A new bird in slot n.
void StepBird(int32_t n);   // One step of bird n.
// The draw pass when the birds option is on: every bird in use.
void DrawBirds();
// One bird; true when it added its pictures.
bool DrawBird(int32_t n);
// The picture of a bird in its state (0: none).
int32_t BirdPicture(const TBird& bird);

struct TBirdSettings {
  int32_t wanted = 0;      // 0..50
  int32_t percentage = 50; // share of kind-2 birds
};
TBirdSettings GetBirdSettings();  // The wanted number and the share of kind-2 birds.
// The wanted number is kept within the table (0..50).
void SetBirdSettings(int32_t wanted, int32_t percentage);

// The pictures of a kind (1 or 2): flight set with its palette, shadow set.
graphics::TGrSlot& BirdPictures(int32_t kind);

}  // namespace map
