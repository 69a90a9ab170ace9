#include "map/drawers/person_drawer.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/random_streams.h"
#include "graphics/layers/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/side_palettes.h"
#include "graphics/pictures/picture_sets.h"
#include "map/drawers/drawer_checks.h"
#include "map/drawers/vehicle_drawer.h"
#include "map/view/ground_layer.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/view_frame.h"
#include "map/view/picture_registration.h"
#include "map/view/visibility_mode.h"
#include "session/synchronised/mission_state.h"
#include "simulation/definitions/def_people.h"
#include "simulation/definitions/def_vehicles.h"

namespace map {

using simulation::TQMHuman;
using simulation::TQMVehicle;

namespace {

// --- The frame layout -----------------------------------------------------------------------------

constexpr TFrameLayout kNoLayout{};  // 0+1 everywhere

constexpr TFrameLayout Layout(std::array<int32_t, 18> v) {
  TFrameLayout l{};
  for (size_t i = 0; i < 9; ++i) l[i] = TFrameRange{v[2 * i], v[2 * i + 1]};
  return l;
}

// Rows shared by every nation and sex, by animation class 1..5, 8, 9.
constexpr TFrameLayout kClass1 = Layout({0, 1, 8, 16, 1, 4, 25, 6, 0, 1, 32, 16, 52, 1, 82, 1, 76, 6});
constexpr TFrameLayout kClass2 = Layout({0, 1, 8, 16, 1, 4, 25, 6, 44, 1, 45, 16, 0, 1, 33, 1, 0, 1});
constexpr TFrameLayout kClass3 = Layout({0, 1, 8, 16, 1, 4, 25, 6, 0, 1, 8, 16, 0, 1, 36, 1, 40, 12});
constexpr TFrameLayout kClass4 = Layout({0, 1, 8, 16, 1, 4, 25, 6, 0, 1, 8, 16, 0, 1, 32, 1, 0, 1});
constexpr TFrameLayout kClass5 = Layout({0, 1, 8, 16, 1, 4, 26, 6, 0, 1, 8, 16, 0, 1, 34, 1, 0, 1});
constexpr TFrameLayout kClass7 = Layout({0, 1, 8, 16, 1, 4, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
constexpr TFrameLayout kClass8 = Layout({0, 1, 8, 16, 1, 4, 25, 2, 0, 1, 0, 1, 0, 1, 27, 1, 0, 1});
constexpr TFrameLayout kClass9 = Layout({0, 1, 8, 16, 1, 4, 26, 6, 0, 1, 0, 1, 0, 1, 31, 1, 0, 1});
constexpr TFrameLayout kClass10 = Layout({0, 1, 8, 16, 1, 4, 25, 6, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
constexpr TFrameLayout kClass11Male = Layout({87, 1, 93, 16, 88, 4, 110, 6, 0, 1, 0, 1, 0, 1, 57, 16, 8, 16});
constexpr TFrameLayout kClass11Female = Layout({51, 1, 57, 16, 52, 4, 77, 6, 0, 1, 0, 1, 0, 1, 57, 16, 8, 16});
constexpr TFrameLayout kApe12 = Layout({0, 1, 8, 16, 1, 4, 0, 1, 0, 1, 0, 1, 0, 1, 66, 1, 0, 1});
constexpr TFrameLayout kApe15 = Layout({70, 1, 77, 16, 0, 1, 95, 6, 0, 1, 102, 16, 0, 1, 122, 1, 0, 1});
constexpr TFrameLayout kApe16 = Layout({0, 1, 8, 16, 0, 1, 0, 1, 40, 1, 48, 16, 0, 1, 66, 1, 0, 1});
constexpr TFrameLayout kApe17 = Layout({126, 1, 134, 16, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 66, 1, 0, 1});

// The record of animation class 1..12, nation 1..3 and sex (or noble attack) 1..2.
const TFrameLayout& LayoutRecord(int32_t anim_class, int32_t nation, int32_t sex) {
  switch (anim_class) {
    case 1: return kClass1;
    case 2: return kClass2;
    case 3: return kClass3;
    case 4: return kClass4;
    case 5: return kClass5;
    case 6: return nation == 1 ? kClass5 : kNoLayout;
    case 7: return nation == 2 ? kClass7 : kNoLayout;
    case 8: return kClass8;
    case 9: return kClass9;
    case 10: return nation == 3 ? kClass10 : kNoLayout;
    case 11: return nation != 2 ? kNoLayout : sex == 1 ? kClass11Male : kClass11Female;
    case 12: return kNoLayout;  // only the ape rows are ever chosen
    default: break;
  }
  throw EDrawSkip("animation class " + std::to_string(anim_class) + " has no frame layout");
}

// --- The animation sequences ----------------------------------------------------------------------

struct TAnimSequence {
  int32_t count = 0;
  std::array<uint8_t, 10> frame{};
  std::array<uint8_t, 10> turn{};
};

// Each entry lists its steps: a frame, optionally "+turn".
constexpr const char* kSequenceText[81] = {
    "53 54 55 56 57 58",                           // 0
    "59 60 61 62 63 64",
    "66 67 68 69 70 71",
    "52 51 50 50+3 51+3 52+3",
    "52 51 50 50+4 51+4 52+4",
    "52 51 50 50+2 51+2 52+2",                     // 5
    "50 51 52",
    "52 51 50",
    "36 37 38",
    "32 32 33 33",
    "33 33 34 34",                                 // 10
    "35 35 35 35",
    "33 33 35 35",
    "36 36 36 36",
    "37 37 38 38",
    "39 39 40 40",                                 // 15
    "41 41 41 41",
    "32 32 33 33 32 34 34 33",
    "0 1 0 1",
    "1 2 1 2",
    "3 3",                                         // 20
    "26 27 28 29 30 29 27",
    "26 27 28 30 29 27 26",
    "5 6 7 8 9 10",
    "11 12 13 14 15 16",
    "58 59 60 61 62 63 64 65",                     // 25
    "66+5 67+5 68+5 69+5 70+5 71+5 72+5 73+5",
    "45 46 47 48 49 50 51 52 53 54",
    "45 46 47 48 49+1 50+1 51+1 52+1 53+1 54+1",
    "6 7 8 9 10 11 12 13 14 15",
    "19 20 21 22 23 24 25 26 27 28",               // 30
    "32 33 34 35 36 37 38 39 40 41",
    "45 46 47 48 49+5 50+5 51+5 52+5 53+5 54+5",
    "43 43 43 43",
    "43 43 43 43",
    "44 45 45 44",                                 // 35
    "43 43 43 43",
    "19 20 21 22 23 24 25 26 27 28",
    "30 31 32 33 34 35 36 37 38 39",
    "41 42 43 44 45 46 47 48 49 50",
    "53 54 55",                                    // 40
    "55 56 0",
    "55",
    "32 33 34 35 36 37 38 39",
    "9 10 11 12 13 14",
    "15 16 17 18 19 20",                           // 45
    "1 2 2 1 0 3 4 4 3 0",
    "25 26 27 28 28 28 28 27 26 25",
    "62 63 64 65 66 67 68",
    "69 70 71 72 73 74",
    "75 76 77 78 79 80",                           // 50
    "35 39 40",
    "58 58 59 60",
    "60 60 61",
    "81 82 83 84 85 86",
    "13 14 15 16 17",                              // 55
    "18 19 20 21 22 23 24",
    "28 29 30 31 32",
    "32 33 34 35 36",
    "3 4 5 6 7",
    "7 8 9 10 11",                                 // 60
    "6 8 10 12 14 16 18 20",
    "1 2 3 4 5 4 3 2 1",
    "21 22 23 24 25",
    "1 2 3 4 5 6",
    "7+5 8+5 9+5 10+5 11+5 12+5",                  // 65
    "13+1 14+1 15+1 16+1 17+1 18+1",
    "31+3 32+3 33+3 34+3 35+3 36+3",
    "25+2 26+2 27+2 28+2 29+2 30+2",
    "19+4 20+4 21+4 22+4 23+4 24+4",
    "110 111 112 113 114 115 116 117 118 119",     // 70
    "120 121 122 123 124 125 126 127 128 129",
    "130 131 132 133 134 135 136 137 138 139",
    "120 121 122 123 124 125 126 127 128 129",
    "14 15 16 17 18 20 22 23 24 25",
    "41 42 43 44 45 47 49 50 51 52",               // 75
    "28 29 30 31 32 34 36 37 38 39",
    "70 72 73 75 76 77 78 80 82 83",
    "70 72 73 75 76 77 78 80 82 83",
    "54 57 59 61 63 65 66 67 68 69",
    "7 9 10 11 12 12 11 12 10 8",                  // 80
};

const std::array<TAnimSequence, 81>& Sequences() {
  static const std::array<TAnimSequence, 81> table = [] {
    std::array<TAnimSequence, 81> t{};
    for (size_t s = 0; s < t.size(); ++s) {
      std::istringstream in(kSequenceText[s]);
      std::string step;
      while (in >> step && t[s].count < 10) {
        const size_t plus = step.find('+');
        const size_t k = static_cast<size_t>(t[s].count++);
        t[s].frame[k] = static_cast<uint8_t>(std::stoi(step.substr(0, plus)));
        t[s].turn[k] = plus == std::string::npos ? 0 : static_cast<uint8_t>(std::stoi(step.substr(plus + 1)));
      }
    }
    return t;
  }();
  return table;
}

const TAnimSequence& Sequence(int32_t s) { return Sequences()[static_cast<size_t>(DrawIndex(s, 0, 80, "sequence"))]; }

// The step of e elapsed ticks of d.
int32_t StepOf(int32_t e, int32_t d, const TAnimSequence& seq, int32_t s) {
  if (seq.count < 1) throw EDrawSkip("sequence " + std::to_string(s) + " is empty");
  if (d < 1 || e < 1 || e - 1 >= d) {
    throw EDrawSkip("elapsed " + std::to_string(e) + " outside the duration " + std::to_string(d));
  }
  return static_cast<int32_t>(static_cast<int64_t>(e - 1) * seq.count / d);
}

// --- Reports --------------------------------------------------------------------------------------

std::set<std::pair<const void*, std::string>> reported;
int32_t report_count = 0;

// A log line the drawer writes about an object: once per object and text, so a
// person standing with a bad marker does not fill the log every frame.
void Report(const void* owner, const std::string& text) {
  if (!reported.emplace(owner, text).second) return;
  ++report_count;
  foundation::WriteLog(13, text);
}

// --- Registration ---------------------------------------------------------------------------------

// Registers a picture of a loaded set after checking the frame against it; a set
// that is missing or not loaded registers nothing.
void Reg(TRegPic* list, int32_t x, int32_t y, int32_t depth, const graphics::TPicSet* set, int32_t frame,
         const uint16_t* palette) {
  if (set == nullptr || !set->loaded) return;
  list->RegisterPicture(x, y, depth, set, DrawFrame(set, frame, "picture"), palette);
}

const graphics::TPicSet* SetOf(const graphics::PPicSet& set) { return set.get(); }

// --- Objects and definitions ----------------------------------------------------------------------

const simulation::tdefclass& ClassDef(int32_t human_class) {
  const int32_t c = DrawIndex(human_class, 1, simulation::kMaxClasses, "class");
  return simulation::def_people.classes[static_cast<size_t>(c)];
}

int32_t AnimCount(const simulation::tdefclass& def) { return DrawIndex(def.anim_count, 1, 10000, "ANIM_COUNT"); }

graphics::TPeopleSlot& PeopleSlot(const TQMHuman& p) {
  const int32_t n = DrawIndex(p.nation, 0, 3, "nation");
  const int32_t c = DrawIndex(p.class_, 1, simulation::kMaxClasses, "class");
  const int32_t s = DrawIndex(p.sex, 1, 2, "sex");
  return graphics::gr.people[static_cast<size_t>(n)][static_cast<size_t>(c)][static_cast<size_t>(s)];
}

// The drawing position of a lying person: one hex back along its second direction.
TPoint LyingPoint(const TQMHuman& p) {
  const int32_t s = DrawIndex(p.step_dir, 0, 6, "secondary direction");
  const int32_t dc = s < 6 ? HexDirCol[static_cast<size_t>(s)] : 0;
  const int32_t dr = s < 6 ? HexDirRow[static_cast<size_t>(s)] : 0;
  if (!hex_in_map(p.x - dc, p.y - dr)) throw EDrawSkip("lying hex outside the map");
  return hex2pixel(p.x - dc, p.y - dr);
}

// A dying person (k > 0): the fall set's frame heading x 12 + min((k - 1) div 3 + 1, 12).
void DrawDying(TQMHuman* p, TRegPic* list, int32_t last_step, int32_t frames_a_direction) {
  const graphics::TGrSlot& fall = PeopleSlot(*p).fall;
  if (!fall.Loaded()) return;
  const int32_t heading = DrawIndex(p->dir, 0, 5, "heading");
  const TPoint at = LyingPoint(*p);
  p->draw_x = at.x;
  p->draw_y = at.y;
  const int32_t frame = heading * frames_a_direction + std::min((p->dying - 1) / 3 + 1, last_step);
  Reg(list, at.x, at.y, 32, SetOf(fall.shadow), frame, nullptr);
  Reg(list, at.x, at.y, 32, SetOf(fall.set), frame, p->fall_palette);
}

// The screen point after e of the activity's ticks.
TPoint PointAfter(const simulation::TQMUnit& o, int32_t e) {
  const int32_t d = o.activity_duration;
  if (d <= 0) return {o.from_px, o.from_py};
  return {static_cast<int32_t>(o.from_px + DrawDiv(static_cast<int64_t>(o.to_px - o.from_px) * e, d)),
          static_cast<int32_t>(o.from_py + DrawDiv(static_cast<int64_t>(o.to_py - o.from_py) * e, d))};
}

// The elapsed ticks a frame draws with: faze, or 1 when an activity runs with a
// faze below 1 (reported; the record is left alone).
int32_t Elapsed(const TQMHuman& p) {
  if (p.activity != 0 && p.activity != 21 && p.faze < 1) {
    Report(&p, "obj^.faze<1! pri activity<>0");
    return 1;
  }
  return p.faze;
}

// Water under the screen point: the depth of the ground's water there (the low
// bits of a water-marked ground depth above the plain ground's 32), 0 on land or
// outside the view.
int32_t WaterDepthAt(int32_t x, int32_t y) {
  const graphics::layer16* ground = GroundLayer;
  if (ground == nullptr || !ground->HasZBuffer()) return 0;
  const int32_t lx = x - foundation::MapView.x, ly = y - foundation::MapView.y;
  if (lx < 0 || ly < 0 || lx >= ground->width || ly >= ground->height) return 0;
  const uint16_t depth = ground->ZRow(ly)[lx];
  if ((depth & 0x8000) == 0) return 0;
  return std::max(0, (depth & 0xFF) - 32);
}

// A firing person: aiming, or a shot timer still running.
bool Firing(const TQMHuman& p) { return p.attack_flag || p.weapon_loading2 > 0; }

// One marker point (x, height, y).
struct TMarker {
  int32_t x = 0, height = 0, y = 0;
  bool Missing() const { return x == 0 && height == 0 && y == 0; }
};

}  // namespace

// --- Tables ---------------------------------------------------------------------------------------

int32_t AnimClassOf(int32_t human_class) {
  if (human_class >= 1 && human_class <= 21) return human_class;
  const int32_t named = ClassDef(human_class).class_override;
  return named == 0 ? 1 : named;
}

int32_t AttackRenderType(int32_t human_class, int32_t attack) {
  const int32_t k = DrawIndex(attack, 1, 3, "attack");
  const simulation::tdefattack& a = ClassDef(human_class).attack[static_cast<size_t>(k)];
  return a.render_type != 0 ? a.render_type : a.anim[2];
}

const TFrameLayout& PersonFrameLayout(const TQMHuman& p) {
  const simulation::tdefclass& def = ClassDef(p.class_);
  if (def.class_type == 6) {
    switch (p.class_) {
      case 12: return kApe12;
      case 15: return kApe15;
      case 16: return kApe16;
      case 17: return kApe17;
      default: throw EDrawSkip("ape of class " + std::to_string(p.class_) + " has no frame layout");
    }
  }
  const int32_t nation = DrawIndex(p.nation, 0, 3, "nation");
  const int32_t n = nation == 0 ? 1 : nation;
  if (def.class_type == 5) {
    if (p.aktivniutok != 1 && p.aktivniutok != 2) throw EDrawSkip("noble.aktivniutok neni 1,2!");
    return LayoutRecord(AnimClassOf(p.class_), n, p.aktivniutok);
  }
  return LayoutRecord(AnimClassOf(p.class_), n, DrawIndex(p.sex, 1, 2, "sex"));
}

void AnimStep(int32_t elapsed, int32_t duration, int32_t sequence, int32_t& phase, int32_t& direction) {
  const TAnimSequence& seq = Sequence(sequence);
  const size_t k = static_cast<size_t>(StepOf(elapsed, duration, seq, sequence));
  phase = seq.frame[k] + 1;
  direction = static_cast<int32_t>(DrawMod(direction + seq.turn[k], 6));
}

int32_t AnimStepPosition(int32_t elapsed, int32_t duration, int32_t sequence) {
  const TAnimSequence& seq = Sequence(sequence);
  const int32_t k = StepOf(elapsed, duration, seq, sequence);
  return static_cast<int32_t>(static_cast<int64_t>(duration) * k / seq.count);
}

int32_t AnimSequenceLength(int32_t sequence) { return Sequence(sequence).count; }

// --- Flashes and smoke ----------------------------------------------------------------------------

void DrawShotFlash(TRegPic* list, int32_t x, int32_t y, int32_t fire_set, int32_t shot_counter, int32_t aim,
                   int32_t flash_type, int32_t depth) {
  const int32_t a = DrawIndex(aim, 0, 35, "aim");
  const int32_t s = shot_counter;
  int32_t frame = 0;
  switch (flash_type) {
    case 1:
      if (s >= 1 && (MapViewState.view_frame_counter / 2) % 2 != 0) frame = a + 1;
      break;
    case 2:
    case 4:
      if ((s >= 1 && s <= 3) || (s >= 7 && s <= 9)) frame = a + 37;
      else if (s >= 4 && s <= 6) frame = a + 1;
      else if (s >= 10 && s <= 12) frame = a + 73;
      break;
    case 3:
      if (s >= -30 && s <= -28) frame = a + 1;
      break;
    case 5:
      if (s >= -10 && s <= -8) frame = a + 1;
      break;
    case 6:
      if (s >= 1 && s <= 6) frame = s;
      break;
    default:
      break;
  }
  if (frame == 0) return;
  const graphics::TGrSlot& fire = graphics::gr.fires[static_cast<size_t>(DrawIndex(fire_set, 1, 10, "fire set"))];
  Reg(list, x, y, depth, SetOf(fire.set), frame, nullptr);
}

void DrawMuzzleSmoke(TRegPic* list, int32_t x, int32_t y, int32_t aim, int32_t shot_counter, int32_t depth) {
  if (shot_counter < 5 || shot_counter > 10) return;
  const int32_t a = DrawIndex(aim, 0, 35, "aim");
  Reg(list, x, y, depth, SetOf(graphics::gr.fires[4].set), (a + 18) % 36 + 1, nullptr);
}

// --- People ---------------------------------------------------------------------------------------

namespace {

// What a person shows: phase P (0-based, before + 1), direction D, box frame
// offset Q, whether it moves, the sequence whose steps place it (-1: linear), and
// the aim and render type of its firing.
struct TPose {
  int32_t P = 0, D = 0, Q = 2;
  bool moving = false;
  int32_t stepped = -1;
  int32_t aim = 0;
  int32_t T = 0;
};

// The pose by activity.
TPose ActivityPose(TQMHuman* p, const TFrameLayout& L, const simulation::tdefclass& def, int32_t e, bool crawling,
                   bool box) {
  const int32_t d = p->activity_duration;
  const int32_t variant = DrawIndex(p->anim_state, 0, 127, "animation variant");
  TPose pose;
  pose.D = DrawIndex(p->dir, 0, 5, "heading");
  auto from = [&] { pose.D = DrawIndex(p->from_dir, 0, 5, "from heading"); };
  auto to = [&] { pose.D = DrawIndex(p->to_dir, 0, 5, "to heading"); };
  auto walk = [&](const TFrameRange& R) {
    pose.P = R.first + static_cast<int32_t>(DrawDiv(static_cast<int64_t>(R.count / 2) * (e - 1), d));
    if (p->anim_legs != 0) pose.P += R.count / 2;
    pose.P = std::min(pose.P, R.first + R.count);
  };
  auto sequence = [&](int32_t s) { AnimStep(e, d, s, pose.P, pose.D); };

  switch (p->activity) {
    case 0: case 7: case 8: case 9: case 32: case 33: case 34: case 42: case 43: case 45: case 46: case 54:
      pose.P = crawling ? L[6].first : box ? L[4].first : L[0].first;
      break;
    case 1: case 2: case 3: case 4: case 5: case 6:
      pose.moving = true;
      if (crawling) {
        static constexpr std::array<int32_t, 6> kCrawl{1, 0, 2, 5, 3, 4};
        const int32_t s = kCrawl[static_cast<size_t>(p->activity - 1)];
        from();
        sequence(s);
        if (p->activity >= 4) pose.stepped = s;
      } else if (box || (p->attack_flag && p->unitmode)) {
        to();
        walk(L[5]);
        if (box) pose.Q = pose.P - L[5].first + 2;
      } else {
        to();
        walk(L[1]);
      }
      break;
    case 11: {
      int32_t s = -1;
      switch (p->anim_state) {
        case 2: s = 21; break;
        case 6: s = 22; break;
        case 15: s = 43; pose.Q = 1; break;
        case 22: s = 70; break;
        case 23: s = 71; break;
        case 24: s = 72; break;
        case 25: s = 73; break;
        default: Report(p, " co to ma bejt? clovek takove hovadiny delat neumi!"); break;
      }
      if (s >= 0) sequence(s);
      break;
    }
    case 14: case 44: case 47:
      from();
      sequence(p->other_flag ? 13 : 15);
      break;
    case 15:
      from();
      sequence(9 + variant % 3);
      pose.Q = 1;
      break;
    case 16:
    case 17:
      from();
      pose.stepped = p->activity == 16 ? 7 : 6;
      sequence(pose.stepped);
      break;
    case 19: case 20: case 36: case 50:
      from();
      sequence(18 + variant % 3);
      pose.P += L[7].first;
      pose.Q = 1;
      break;
    case 35:
      from();
      sequence(def.class_type == 5 ? 51 : 33 + variant % 3);
      break;
    case 38:
      pose.moving = true;
      to();
      walk(L[8]);
      break;
    case 41:
      from();
      pose.P = 50;
      break;
    default:
      Report(p, "clovek: nezname activity " + std::to_string(p->activity));
      break;
  }
  return pose;
}

// The aiming frames of a person firing while it stands: by the attack's render
// type, with the aim turned to the direction the frame shows.
void FiringOverlay(const TQMHuman& p, const TFrameLayout& L, bool crawling, TPose& pose) {
  const int32_t heading = p.dir;
  int32_t& aim = pose.aim;
  aim = DrawIndex(p.turret_dir, 0, 35, "aim");
  pose.T = AttackRenderType(p.class_, p.aktivniutok);
  auto offset = [&](int32_t direction, int32_t k) {
    const int32_t o = (aim - 6 * direction + 39 + 36 * 6) % 36;
    return o < 1 || o > 30 ? 1 : std::min(o, k);
  };
  auto standing = [&](int32_t k) {
    const int32_t o = offset(heading, k);
    pose.P = L[3].first + o;
    aim = (6 * heading + o + 33) % 36;
  };
  const int32_t s = p.attack_a;
  const int32_t recoil = L[3].first + L[3].count + 1;
  switch (pose.T) {
    case 1:
      if (crawling) {
        pose.D = (aim + 39) / 6 % 6;
        const int32_t o = offset(pose.D, 5);
        aim = (6 * pose.D + o + 33) % 36;
        pose.P = L[8].first + o;
      } else {
        standing(5);
      }
      break;
    case 3:
      if (s >= -14 && s <= -1) pose.P = recoil;
      else standing(5);
      break;
    case 4:
      standing(5);
      break;
    case 5:
      if (s >= -6 && s <= -1) pose.P = recoil;
      else standing(6);
      pose.Q = 1;
      break;
    case 6:
      aim = 6 * heading;
      pose.P = s >= 11 && s <= 19 ? L[3].first + 2 : L[3].first + 1;
      break;
    default:
      break;
  }
}

// The markers of a body picture: the anchor point, then head, shot and flash.
struct TBodyMarkers {
  TMarker head, shot, flash;
};
TBodyMarkers ReadBodyMarkers(const graphics::TGrSlot& body, int32_t frame) {
  TBodyMarkers m;
  if (!body.Loaded()) return m;
  const graphics::TPic* pic = body.set->GetPic(frame);
  if (pic == nullptr) return m;
  graphics::MarkerCursor c = pic->GetKulicky();
  int32_t ax = 0, ay = 0;
  graphics::NextPoint(c, ax, ay);
  graphics::NextPoint3(c, m.head.x, m.head.height, m.head.y);
  graphics::NextPoint3(c, m.shot.x, m.shot.height, m.shot.y);
  graphics::NextPoint3(c, m.flash.x, m.flash.height, m.flash.y);
  return m;
}

// The box a person carries: by nation and sex, or the apes' box.
void DrawCarriedBox(const TQMHuman& p, const simulation::tdefclass& def, TRegPic* list, int32_t x, int32_t y,
                    int32_t depth, int32_t frame) {
  const int32_t b = DrawIndex(p.cargo_kind, 1, 4, "box kind");
  const int32_t n = p.nation == 0 ? 1 : p.nation;
  const size_t row = def.class_type == 6 ? 0 : static_cast<size_t>(1 + (n - 1) * 2 + (p.sex - 1));
  const graphics::TGrSlot& box = graphics::gr.boxes[row][static_cast<size_t>(b)];
  Reg(list, x, y, depth, SetOf(box.shadow), frame, nullptr);
  Reg(list, x, y, depth, SetOf(box.set), frame, box.palette);
}

// The ripple around a person standing in water.
void DrawRipple(TRegPic* list, int32_t x, int32_t y, int32_t depth) {
  const int32_t w = WaterDepthAt(x, y);
  const graphics::TPicSet* ripple = graphics::gr.person_waves.get();
  if (w <= 0 || ripple == nullptr || !ripple->loaded || ripple->Count() < 1) return;
  const int32_t frame = static_cast<int32_t>(DrawMod(session::current_tick / 5, ripple->Count())) + 1;
  Reg(list, x, y - w, -(3 + w + depth), ripple, frame, nullptr);
}

}  // namespace

void DrawPerson(TQMHuman* p, TRegPic* list) {
  const simulation::tdefclass& def = ClassDef(p->class_);
  const TFrameLayout& L = PersonFrameLayout(*p);
  const int32_t anim_count = AnimCount(def);
  const graphics::TPeopleSlot& slot = PeopleSlot(*p);
  if (p->dying > 0) {
    DrawDying(p, list, 12, 12);
    return;
  }

  const int32_t e = Elapsed(*p);
  const bool crawling = p->crawl && p->transport.get() == nullptr;
  const bool box = p->cargo_kind > 0;
  TPose pose = ActivityPose(p, L, def, e, crawling, box);
  pose.aim = p->turret_dir;
  if (!pose.moving && Firing(*p)) FiringOverlay(*p, L, crawling, pose);

  // Position: stepped animations move in whole steps, the rest linearly.
  const TPoint at = PointAfter(*p, pose.stepped >= 0 ? AnimStepPosition(e, p->activity_duration, pose.stepped) : e);
  p->draw_x = at.x;
  p->draw_y = at.y;
  const bool lowered = p->fortified == 1;
  const int32_t depth = lowered ? 22 : 32;
  const int32_t x = at.x, y = at.y + (lowered ? 10 : 0);

  const int32_t D = static_cast<int32_t>(DrawMod(pose.D, 6));
  const int32_t frame = (pose.P + 1 > anim_count ? 1 : pose.P + 1) + anim_count * D;
  Reg(list, x, y, depth, SetOf(slot.body.shadow), frame, nullptr);
  Reg(list, x, y, depth, SetOf(slot.body.set), frame, p->body_palette);
  if (box) DrawCarriedBox(*p, def, list, x, y, depth, D * 18 + pose.Q);

  const TBodyMarkers m = ReadBodyMarkers(slot.body, frame);
  // The picture a missing marker is reported for; the text is made only then.
  auto where = [&] {
    return (slot.body.Loaded() ? slot.body.set->set_name : std::string()) + " pic:" + foundation::IntToStr(frame - 1);
  };
  if (def.head != 0) {
    const int32_t sex = DrawIndex(p->sex, 1, 2, "sex");
    const int32_t number = DrawIndex(p->color_digit, 1, 9, "head number");
    const graphics::TGrSlot& head = graphics::gr.heads[static_cast<size_t>(sex)][static_cast<size_t>(number)];
    if (m.head.Missing()) Report(p, "kulicka hlavy: " + where());
    const int32_t head_frame = (6 * D + 36) % 36 + 1 + (crawling ? 36 : 0);
    Reg(list, x + m.head.x, y + m.head.y, depth + m.head.height, SetOf(head.set), head_frame, p->head_palette);
  }
  DrawRipple(list, x, y, depth);

  p->missile_x = x + m.shot.x;
  p->missile_y = y + m.shot.y;
  p->missile_height = m.shot.height + depth;

  if (p->attack_flag || (p->weapon_loading2 > 0 && (p->activity == 0 || p->activity == 9))) {
    const int32_t aim = DrawIndex(pose.aim, 0, 35, "aim");
    const int32_t T = pose.T != 0 ? pose.T : AttackRenderType(p->class_, p->aktivniutok);
    const simulation::tdefattack& attack = def.attack[static_cast<size_t>(DrawIndex(p->aktivniutok, 1, 3, "attack"))];
    if (m.shot.Missing()) Report(p, "kulicka strelby: " + where());
    if (T == 4) {
      if (m.flash.Missing()) Report(p, "kulicka zaslehu: " + where());
      DrawMuzzleSmoke(list, x + m.flash.x, y + m.flash.y, aim, p->attack_a, -(m.flash.height + depth));
    }
    DrawShotFlash(list, x + m.shot.x, y + m.shot.y, attack.anim[3], p->attack_a, aim, attack.anim[2],
                  -(m.shot.height + depth));
  }
}

// --- Animals --------------------------------------------------------------------------------------

void DrawAnimal(TQMHuman* p, TRegPic* list) {
  const simulation::tdefclass& def = ClassDef(p->class_);
  const int32_t anim_count = AnimCount(def);
  graphics::TPeopleSlot& slot = PeopleSlot(*p);
  if (p->dying > 0) {
    DrawDying(p, list, 12, 12);
    return;
  }
  const int32_t c = p->class_;
  const int32_t e = Elapsed(*p);
  const int32_t d = p->activity_duration;
  const int32_t heading = DrawIndex(p->dir, 0, 5, "heading");
  int32_t phase = 1, D = heading;
  const int32_t a = p->activity;
  auto sequence = [&](int32_t s, int32_t direction) {
    D = direction;
    AnimStep(e, d, s, phase, D);
  };
  auto from = [&] { return DrawIndex(p->from_dir, 0, 5, "from heading"); };
  auto second = [&] { return DrawIndex(p->step_dir, 0, 5, "secondary direction"); };
  auto unknown = [&](const char* animal) {
    Report(p, std::string(" co to ma bejt? ") + animal + " takove hovadiny delat neumi!");
  };
  const bool standing = a == 0 || a == 7 || a == 8 || a == 9 || a == 33 || a == 34 ||
                        ((c == 19 || c == 20 || c == 21) && (a == 45 || a == 46));
  const bool walking = a >= 1 && a <= 6;
  if (standing) {
    // frame 1, heading
  } else if (c == 13) {
    if (walking) sequence(55, second());
  } else if (c == 14) {
    if (walking) {
      static constexpr std::array<int32_t, 7> kTiger{0, 30, -1, 31, 32, 27, 28};
      if (a == 2) {
        static constexpr std::array<int32_t, 3> kGait{29, 52, 53};
        sequence(kGait[static_cast<size_t>(DrawIndex(p->leap_state, 0, 2, "gait"))], heading);
      } else {
        sequence(kTiger[static_cast<size_t>(a)], from());
      }
    } else if (a == 11) {
      if (p->anim_state == 19) {
        static constexpr std::array<int32_t, 4> kAim{54, 49, 48, 50};  // aim byte 254, 255, 0, 1
        const int32_t aim_byte = static_cast<int8_t>(p->turret_dir);
        sequence(kAim[static_cast<size_t>(DrawIndex(aim_byte, -2, 1, "aim byte") + 2)], heading);
      } else {
        unknown("tygr");
      }
    }
  } else if (c == 18) {
    if (walking) sequence(p->anim_legs != 0 ? 44 : 45, second());
    else if (a == 11 && p->anim_state == 17) sequence(46, heading);
    else if (a == 11 && p->anim_state == 18) sequence(47, heading);
    else if (a == 11) unknown("phororhacos");
    else Report(p, "phororhacos: nezname activity " + std::to_string(a));
  } else if (c == 19) {
    if (walking) sequence(61, second());
    else if (a == 11 && p->anim_state == 20) sequence(62, heading);
    else if (a == 11 && p->anim_state == 21) sequence(63, heading);
    else if (a == 11) unknown("zaba");
    else Report(p, "zaba: nezname activity " + std::to_string(a));
  } else if (c == 20) {
    static constexpr std::array<int32_t, 7> kFish{0, 66, 64, 65, 69, 67, 68};
    if (walking) sequence(kFish[static_cast<size_t>(a)], second());
    else Report(p, "ryba: nezname activity " + std::to_string(a));
  } else if (c == 21) {
    if (a == 1 || a == 3) {
      sequence(a == 1 ? 75 : 76, from());
    } else if (a == 2) {
      static constexpr std::array<int32_t, 3> kGait{74, 77, 78};
      sequence(kGait[static_cast<size_t>(DrawIndex(p->leap_state, 0, 2, "gait"))], heading);
    } else if (walking) {
      D = DrawIndex(p->to_dir, 0, 5, "to heading");
    } else if (a == 11 && p->anim_state == 26) {
      sequence(79, heading);
    } else if (a == 11 && p->anim_state == 27) {
      sequence(80, heading);
    } else if (a == 11) {
      unknown("prakun");
    } else {
      Report(p, "prakun: nezname activity " + std::to_string(a));
    }
  } else {
    throw EDrawSkip("class " + std::to_string(c) + " has no animal drawer");
  }
  const TPoint at = PointAfter(*p, e);
  p->draw_x = at.x;
  p->draw_y = at.y;
  const int32_t frame = phase + anim_count * static_cast<int32_t>(DrawMod(D, 6));
  Reg(list, at.x, at.y, 32, SetOf(slot.body.shadow), frame, nullptr);
  Reg(list, at.x, at.y, 32, SetOf(slot.body.set), frame, p->body_palette);
}

// --- Placeholder ------------------------------------------------------------------------------------

void DrawDigits(TRegPic* list, int32_t x, int32_t y, int32_t base_y, int32_t nation, const std::string& text) {
  const graphics::TGrSlot& sada = graphics::gr.sada;
  if (!sada.Loaded()) return;
  const size_t row = static_cast<size_t>(DrawIndex(nation == 0 ? 1 : nation, 1, 3, "nation") - 1);
  const uint16_t* palette = graphics::gr.sada_palettes[row] != nullptr ? graphics::gr.sada_palettes[row] : sada.palette;
  int32_t cx = x - 4 * static_cast<int32_t>(text.size());
  const int32_t depth = 32 + (base_y - y) / 2 + 3;
  for (const char ch : text) {
    const auto code = static_cast<uint8_t>(ch);
    int32_t picture = 0;
    if (ch == '/') picture = 11;
    else if (ch >= '0' && ch <= '9') picture = ch - '0' + 1;
    else if (code >= 240) picture = code - 227;
    if (picture >= 1 && picture < 27 && picture <= sada.set->Count()) {
      list->RegisterPicture(cx, y, depth, sada.set.get(), picture, palette);
    }
    cx += 8;
  }
}

void DrawPlaceholderPerson(TQMHuman* p, TRegPic* list) {
  const graphics::TGrSlot& figure = graphics::gr.figurky;
  const int32_t x = p->draw_x, y = p->draw_y;
  const int32_t heading = DrawIndex(p->dir, 0, 5, "heading");
  const int32_t sex = DrawIndex(p->sex, 1, 2, "sex");
  if (figure.Loaded()) {
    if (Firing(*p)) Reg(list, x, y, 32, figure.set.get(), 7, p->body_palette);
    Reg(list, x, y, 32, figure.set.get(), heading + 1, p->body_palette);
    Reg(list, x, y, 32, figure.set.get(), sex + 7, p->body_palette);
  }
  const int32_t c = DrawIndex(p->class_, 1, simulation::kMaxClasses, "class");
  // The class as one character of the letter pictures (codes 240 and up).
  const std::string class_text(1, static_cast<char>(std::min(239 + c, 255)));
  DrawDigits(list, x, y - 20, y, p->nation, class_text);
  DrawDigits(list, x, y - 10, y, p->nation, foundation::IntToStr(p->activity));
  const std::string progress = foundation::IntToStr(p->faze) + "/" + foundation::IntToStr(p->activity_duration);
  DrawDigits(list, x, y, y, p->nation, progress);
}

void DrawPersonClass(TQMHuman* p, TRegPic* list) {
  const int32_t c = DrawIndex(p->class_, 1, simulation::kMaxClasses, "class");
  if (c == 13 || c == 14 || (c >= 18 && c <= 21)) {
    DrawAnimal(p, list);
    return;
  }
  const simulation::tdefclass& def = ClassDef(c);
  const int32_t n = DrawIndex(p->nation, 0, 3, "nation");
  const int32_t s = DrawIndex(p->sex, 1, 2, "sex");
  if (def.symbols[static_cast<size_t>(n)][static_cast<size_t>(s)].empty()) {
    DrawPlaceholderPerson(p, list);
    return;
  }
  DrawPerson(p, list);
}

// --- Mounts -----------------------------------------------------------------------------------------

void DrawMount(TQMVehicle* v, TRegPic* list) {
  const int32_t ch = DrawIndex(v->chassis, 1, 100, "chassis");
  const graphics::TGrSlot& body = graphics::gr.chassis[static_cast<size_t>(ch)];
  if (!body.Loaded()) return;
  const int32_t heading = DrawIndex(v->dir, 0, 5, "heading");
  if (v->faze < 1) Report(v, "mastodont: faze<1");
  const int32_t e = std::max(v->faze, 1);
  const int32_t d = v->activity_duration;

  if (v->dying > 0) {
    const int32_t s = DrawIndex(v->step_dir, 0, 6, "secondary direction");
    const int32_t hx = v->x - (s < 6 ? HexDirCol[static_cast<size_t>(s)] : 0);
    const int32_t hy = v->y - (s < 6 ? HexDirRow[static_cast<size_t>(s)] : 0);
    if (!hex_in_map(hx, hy)) throw EDrawSkip("lying hex outside the map");
    const TPoint at = hex2pixel(hx, hy);
    v->draw_x = at.x;
    v->draw_y = at.y;
    const int32_t frame = heading * 89 + 74 + std::min((v->dying - 1) / 3 + 1, 15);
    Reg(list, at.x, at.y, 32, SetOf(body.shadow), frame, nullptr);
    Reg(list, at.x, at.y, 32, SetOf(body.set), frame, v->chassis_palette);
    return;
  }

  int32_t phase = 1, D = heading;
  auto sequence = [&](int32_t s, int32_t direction) {
    D = direction;
    AnimStep(e, d, s, phase, D);
  };
  const int32_t from = DrawIndex(v->from_dir, 0, 5, "from heading");
  switch (v->activity) {
    case 0:
    case 9:
      break;
    case 1: case 2: case 3: case 4: case 5: case 6:
      sequence(v->anim_flag ? 23 : 24, from);
      break;
    case 7:
    case 33:
      sequence(26, heading);
      break;
    case 8:
    case 34:
      sequence(25, heading);
      break;
    case 11: {
      static constexpr std::array<int32_t, 6> kAction{38, 37, 40, 42, 41, 39};  // variants 9..14
      if (v->anim_state >= 9 && v->anim_state <= 14) {
        sequence(kAction[static_cast<size_t>(v->anim_state - 9)], heading);
      } else {
        Report(v, " co to ma bejt? mastodont takove hovadiny delat neumi!");
      }
      break;
    }
    default:
      D = from;
      break;
  }
  D = DrawIndex(D, 0, 5, "direction");
  phase = DrawIndex(phase, 1, 89, "phase");
  const TPoint at = PointAfter(*v, e);
  v->draw_x = at.x;
  v->draw_y = at.y;
  const int32_t x = at.x, y = at.y;
  const int32_t F = D * 89 + phase;
  Reg(list, x, y, 32, SetOf(body.shadow), F, nullptr);
  Reg(list, x, y, 32, SetOf(body.set), F, v->chassis_palette);

  TQMHuman* rider = nullptr;
  const simulation::PQMUnit driver = v->driver.get();
  if (driver != nullptr && driver->kind == simulation::kKindPerson) rider = static_cast<TQMHuman*>(driver);
  if (rider == nullptr) return;
  const int32_t control = DrawIndex(v->control, 1, 5, "control");
  const graphics::TGrSlot& seat = graphics::gr.controls[static_cast<size_t>(ch)][static_cast<size_t>(control)];
  if (!seat.Loaded()) return;
  Reg(list, x, y, 34, seat.set.get(), F, v->control_palette);
  TMarker r, h, s;
  {
    graphics::MarkerCursor c = seat.set->GetPic(F)->GetKulicky();
    int32_t a = 0, b = 0;
    graphics::NextPoint(c, a, b);
    graphics::NextPoint(c, a, b);
    graphics::NextPoint3(c, r.x, r.height, r.y);
  }
  const int32_t aim = DrawIndex(v->turret_dir, 0, 35, "aim");
  const bool firing = v->attack_flag || (v->weapon_loading2 > 0 && (v->activity == 0 || v->activity == 9));
  const int32_t upper = aim + (firing ? 571 : 535);
  Reg(list, x + r.x, y + r.y, r.height + 34, seat.set.get(), upper, v->control_palette);
  {
    graphics::MarkerCursor c = seat.set->GetPic(upper)->GetKulicky();
    int32_t a = 0, b = 0;
    graphics::NextPoint(c, a, b);
    graphics::NextPoint3(c, h.x, h.height, h.y);
    graphics::NextPoint3(c, s.x, s.height, s.y);
  }
  const int32_t sex = DrawIndex(rider->sex, 1, 2, "sex");
  const int32_t number = DrawIndex(rider->color_digit, 1, 9, "head number");
  const graphics::TGrSlot& head = graphics::gr.heads[static_cast<size_t>(sex)][static_cast<size_t>(number)];
  Reg(list, x + r.x + h.x, y + r.y + h.y, r.height + h.height + 34, SetOf(head.set), aim + 1, rider->head_palette);
  if (firing) {
    const simulation::tdefattack& attack =
        ClassDef(rider->class_).attack[static_cast<size_t>(DrawIndex(rider->aktivniutok, 1, 3, "attack"))];
    DrawShotFlash(list, x + r.x + s.x, y + r.y + s.y, attack.anim[3], v->attack_a, aim, attack.anim[2],
                  r.height + s.height + 34);
  }
}

// --- Entry points ---------------------------------------------------------------------------------

namespace {

std::set<uint32_t> skipped;  // people (by serial) whose refusal was logged

void LogSkipped(const TQMHuman& p, const std::string& what, const std::exception& e) {
  if (skipped.insert(p.serial).second) {
    foundation::WriteLog(13, "person " + std::to_string(p.cislo) + " not " + what + ": " + e.what());
  }
}

TPoint ScreenPoint(int32_t column, int32_t row) {
  if (CurrentMap != nullptr && hex_in_map(column, row)) return hex2pixel(column, row);
  return hex2pixel_flat(column, row);
}

void InterpolatePersonPoint(TQMHuman* p) {
  const TPoint at = PointAfter(*p, p->faze);
  p->draw_x = at.x;
  p->draw_y = at.y;
}

// The person's picture sets and palettes, made the first time it is drawn.
void PreparePersonGraphics(TQMHuman& p) {
  const simulation::tdefclass& def = ClassDef(p.class_);
  const int32_t n = DrawIndex(p.nation, 0, 3, "nation"), s = DrawIndex(p.sex, 1, 2, "sex");
  if (def.symbols[static_cast<size_t>(n)][static_cast<size_t>(s)].empty()) return;
  if (PeopleSlot(p).body.Empty()) graphics::priprav_grafiku_cloveka(&p);
  if (p.body_palette == nullptr) graphics::priprav_paletu_pro_cloveka(&p);
}

}  // namespace

void PreparePersonMove(TQMHuman* p, bool from_tick) {
  if (p->anim_state < 0) throw foundation::EQuelError("obj_typanim<0!");
  int32_t x = p->x, y = p->y;
  // A carried person stands on its carrier's hex; the tick moves it there.
  if (const simulation::PQMUnit carrier = p->transport.get()) {
    x = carrier->x;
    y = carrier->y;
    if (from_tick) {
      p->x = x;
      p->y = y;
    }
  }
  if (!p->activity_changed) {
    const TPoint at = ScreenPoint(x, y);
    p->draw_x = at.x;
    p->draw_y = at.y;
    return;
  }
  const int32_t h = static_cast<int32_t>(DrawMod(p->dir, 6));
  auto step = [](int32_t k) { return k % 6; };
  int32_t fx = x, fy = y, tx = x, ty = y, th = h;
  bool toggle = false, variant = false;
  const int32_t a = p->activity;
  switch (a) {
    case 0: case 9: case 11: case 21: case 22: case 32: case 41: case 54:
      break;
    case 1: case 2: case 3: case 4: case 5: case 6: case 38: {
      static constexpr std::array<int32_t, 7> kTurn{0, 5, 0, 1, 2, 3, 4};
      th = step(h + kTurn[static_cast<size_t>(a == 38 ? 2 : a)]);
      tx = x + HexDirCol[static_cast<size_t>(th)];
      ty = y + HexDirRow[static_cast<size_t>(th)];
      toggle = true;
      break;
    }
    case 7: case 33:
      th = step(h + 5);
      break;
    case 8: case 34:
      th = step(h + 1);
      break;
    case 14: case 15: case 19: case 20: case 35: case 36: case 42: case 43: case 44: case 45: case 46: case 47:
    case 50:
      variant = true;
      break;
    case 16:
    case 17: {
      const int32_t s = DrawIndex(p->step_dir, 0, 5, "secondary direction");
      const int32_t dx = HexDirCol[static_cast<size_t>(s)], dy = HexDirRow[static_cast<size_t>(s)];
      if (a == 16) {
        tx += dx;
        ty += dy;
      } else {
        fx -= dx;
        fy -= dy;
      }
      break;
    }
    default:
      QUEL_ASSERT(false, "PreparePersonMove: activity " + std::to_string(a), "U_objdraw2");
  }
  for (const int32_t value : {fx, fy, tx, ty}) foundation::RangeChecked(value, -32768, 32767);
  p->from_x = static_cast<int16_t>(fx);
  p->from_y = static_cast<int16_t>(fy);
  p->to_x = static_cast<int16_t>(tx);
  p->to_y = static_cast<int16_t>(ty);
  p->from_dir = static_cast<uint8_t>(h);
  p->to_dir = static_cast<uint8_t>(th);
  const TPoint from = ScreenPoint(fx, fy), to = ScreenPoint(tx, ty);
  p->from_px = from.x;
  p->from_py = from.y;
  p->to_px = to.x;
  p->to_py = to.y;
  p->last_action = static_cast<uint8_t>(a);
  if (!from_tick) return;
  if (toggle) p->anim_legs = !p->anim_legs;
  if (variant) p->anim_state = foundation::RandStream4(4);
  p->activity_changed = false;
}

void DrawPersonEntry(simulation::PQMUnit object, uint8_t palette_mode) {
  auto* p = static_cast<TQMHuman*>(object);
  TRegPic* list = RegPicBegin(p->regpic1, p->regpic2, p, "clovek ", palette_mode, 1, 0, 1, 0);
  try {
    if (p->activity_changed) PreparePersonMove(p, false);
    InterpolatePersonPoint(p);
    if (p->activity == 43) {
      list->outline_mode = side_is_friendly(p->side) ? 2 : 4;
    } else if (p->activity == 42) {
      static constexpr std::array<int32_t, 4> kCycle{3, 2, 1, 2};
      list->outline_mode = kCycle[static_cast<size_t>(DrawMod(session::current_tick / 5, 4))];
    }
    list->occlusion_test = 1;
    if (palette_mode != 2) {
      PreparePersonGraphics(*p);
      DrawPersonClass(p, list);
    }
  } catch (const foundation::EQuelError& e) {
    // A broken person is left out of this frame; the frame goes on.
    list->Clear();
    LogSkipped(*p, "drawn", e);
  }
  // Recoloured palettes change no registration, so the flag forces this one repaint.
  RegPicFinish(p->regpic1, p->regpic2, p->force_redraw);
  p->force_redraw = false;
}

void RefreshPersonScreenPoint(simulation::PQMUnit object) {
  if (static_cast<int64_t>(session::current_tick) - object->missile_tick < 15) return;
  object->missile_tick = session::current_tick;
  auto* p = static_cast<TQMHuman*>(object);
  InterpolatePersonPoint(p);
  p->missile_x = p->draw_x;
  p->missile_y = p->draw_y - 40;
  p->missile_height = 72;
}

void PersonAnimStep(simulation::PQMUnit object) {
  auto* p = static_cast<TQMHuman*>(object);
  try {
    PreparePersonMove(p, true);
  } catch (const foundation::EQuelError& e) {
    p->activity_changed = false;
    LogSkipped(*p, "animated", e);
  }
}

void InitPersonDrawer() {
  DrawMountHook = [](TQMVehicle* vehicle, TRegPic* list) { DrawMount(vehicle, list); };
}

int32_t PersonDrawerReportCount() { return report_count; }
void ResetPersonDrawerReports() {
  reported.clear();
  skipped.clear();
  report_count = 0;
}

}  // namespace map
