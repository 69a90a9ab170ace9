/*
 * Turns a person's class, nation, sex and active attack into a frame layout, and an elapsed time
 * into a step of one of 81 fixed sequences. PersonFrameLayout settles apes and nobles first, then
 * finds a constant row through AnimClassOf and LayoutRecord; the rows last as long as the program,
 * so the references handed out stay valid. AnimStep and AnimStepPosition both go through StepOf
 * and therefore agree on where a step begins. The sequences are parsed from text once, at first
 * use, and do not change afterwards.
 */
#include "map/drawers/person_frames.h"

#include <array>
#include <sstream>
#include <string>

#include "map/drawers/drawer_checks.h"
#include "simulation/definitions/def_people.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/definitions/definitions.h"

namespace map {

using simulation::TQMHuman;

namespace {

// --- The frame layout -----------------------------------------------------------------------------

constexpr TFrameLayout kNoLayout{};  // 0+1 everywhere

// Reads the 18 numbers as nine pairs of first frame and count, in the order R0 to R8: the last
// pair of kClass1, 76 and 6, becomes R8 with frames 76 to 81. A forgotten number still compiles;
// it shifts the pairs after it and leaves a count of 0 at the end.
constexpr TFrameLayout Layout(std::array<int32_t, 18> v) {
  TFrameLayout l{};
  for (size_t i = 0; i < 9; ++i) l[i] = TFrameRange{v[2 * i], v[2 * i + 1]};
  return l;
}

// Rows shared by every nation and sex, by animation class 1..5, 8, 9.
constexpr TFrameLayout kClass1 = Layout({0, 1, 8, 16, 1, 4, 25, 6, 0, 1, 32, 16, 52, 1, 82, 1, 76, 6});
constexpr TFrameLayout kClass2 = Layout({0, 1, 8, 16, 1, 4, 25, 6, 44, 1, 45, 16, 0, 1, 33, 1, 0, 1});
// R5 repeats R1, so this class walks with a box on its plain walking frames 8 to 23. Classes 1 and
// 2 have separate box frames, 32 to 47 and 45 to 60.
constexpr TFrameLayout kClass3 = Layout({0, 1, 8, 16, 1, 4, 25, 6, 0, 1, 8, 16, 0, 1, 36, 1, 40, 12});
constexpr TFrameLayout kClass4 = Layout({0, 1, 8, 16, 1, 4, 25, 6, 0, 1, 8, 16, 0, 1, 32, 1, 0, 1});
constexpr TFrameLayout kClass5 = Layout({0, 1, 8, 16, 1, 4, 26, 6, 0, 1, 8, 16, 0, 1, 34, 1, 0, 1});
constexpr TFrameLayout kClass7 = Layout({0, 1, 8, 16, 1, 4, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
constexpr TFrameLayout kClass8 = Layout({0, 1, 8, 16, 1, 4, 25, 2, 0, 1, 0, 1, 0, 1, 27, 1, 0, 1});
constexpr TFrameLayout kClass9 = Layout({0, 1, 8, 16, 1, 4, 26, 6, 0, 1, 0, 1, 0, 1, 31, 1, 0, 1});
constexpr TFrameLayout kClass10 = Layout({0, 1, 8, 16, 1, 4, 25, 6, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
// The two class 11 rows differ in R0 to R3 and agree from R4 on.
constexpr TFrameLayout kClass11Male = Layout({87, 1, 93, 16, 88, 4, 110, 6, 0, 1, 0, 1, 0, 1, 57, 16, 8, 16});
constexpr TFrameLayout kClass11Female = Layout({51, 1, 57, 16, 52, 4, 77, 6, 0, 1, 0, 1, 0, 1, 57, 16, 8, 16});
constexpr TFrameLayout kApemanLayout = Layout({0, 1, 8, 16, 1, 4, 0, 1, 0, 1, 0, 1, 0, 1, 66, 1, 0, 1});
constexpr TFrameLayout kApemanSoldierLayout = Layout({70, 1, 77, 16, 0, 1, 95, 6, 0, 1, 102, 16, 0, 1, 122, 1, 0, 1});
constexpr TFrameLayout kApemanEngineerLayout = Layout({0, 1, 8, 16, 0, 1, 0, 1, 40, 1, 48, 16, 0, 1, 66, 1, 0, 1});
constexpr TFrameLayout kApemanKamikazeLayout = Layout({126, 1, 134, 16, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 66, 1, 0, 1});

// The record of animation class 1..12, nation 1..3 and sex (or noble attack) 1..2.
const TFrameLayout& LayoutRecord(int32_t anim_class, int32_t nation, int32_t sex) {
  // Animation classes 6, 7, 10 and 11 have a row for one nation. With another nation they get
  // kNoLayout, whose ranges all name frame 0, so the person is still drawn instead of being
  // refused.
  switch (anim_class) {
    case 1: return kClass1;
    case 2: return kClass2;
    case 3: return kClass3;
    case 4: return kClass4;
    case 5: return kClass5;
    case 6: return nation == simulation::kNationAmerican ? kClass5 : kNoLayout;
    case 7: return nation == simulation::kNationArabian ? kClass7 : kNoLayout;
    case 8: return kClass8;
    case 9: return kClass9;
    case 10: return nation == simulation::kNationRussian ? kClass10 : kNoLayout;
    case 11: return nation != simulation::kNationArabian ? kNoLayout : sex == 1 ? kClass11Male : kClass11Female;
    case 12: return kNoLayout;  // only the ape rows are ever chosen
    default: break;
  }
  // Reached by animation classes from 13 up and by any other number outside 1..12 that a class
  // override may name.
  throw EDrawSkip("animation class " + std::to_string(anim_class) + " has no frame layout");
}

// --- The animation sequences ----------------------------------------------------------------------

struct TAnimSequence {
  // Steps filled in; the entries of both arrays beyond it stay 0 and are not part of the sequence.
  int32_t count = 0;
  // A byte is enough, as the highest frame in the text is 139, and the longest sequences have
  // exactly ten steps.
  std::array<uint8_t, 10> frame{};
  // Sixths of a full turn added to the heading, so 3 faces the opposite way.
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

// The sequences read from the text above: a constant cache, built on first use.
const std::array<TAnimSequence, 81>& Sequences() {
  // The language runs this initialiser once, even when several threads arrive together, so later
  // calls read a finished table.
  static const std::array<TAnimSequence, 81> table = [] {
    std::array<TAnimSequence, 81> t{};
    for (size_t s = 0; s < t.size(); ++s) {
      std::istringstream in(kSequenceText[s]);
      std::string step;
      // The count is tested before the body writes, so an eleventh step would be dropped and not
      // stored past the arrays.
      while (in >> step && t[s].count < 10) {
        const size_t plus = step.find('+');
        const size_t k = static_cast<size_t>(t[s].count++);
        // Without a plus sign the position is npos and substr takes the whole word. "50+3" has its
        // plus at position 2 and gives frame 50 and turn 3.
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
  // The elapsed time counts from 1 up to d inclusive. That keeps the step below the count, since
  // (d - 1) x count div d is less than count, and both callers index or scale with it unchecked.
  if (d < 1 || e < 1 || e - 1 >= d) {
    throw EDrawSkip("elapsed " + std::to_string(e) + " outside the duration " + std::to_string(d));
  }
  // The product is taken in 64 bits because a long duration times the count could overflow 32.
  // With 3 steps over 9 ticks, tick 4 gives 3 x 3 div 9 = step 1.
  return static_cast<int32_t>(static_cast<int64_t>(e - 1) * seq.count / d);
}

}  // namespace

// --- Classes --------------------------------------------------------------------------------------

const simulation::tdefclass& PersonClassDef(int32_t human_class) {
  const int32_t c = DrawIndex(human_class, 1, simulation::kMaxClasses, "class");
  return simulation::Definitions.def_people.classes[static_cast<size_t>(c)];
}

int32_t PersonAnimCount(const simulation::tdefclass& def) {
  return DrawIndex(def.anim_count, 1, 10000, "ANIM_COUNT");
}

int32_t AnimClassOf(int32_t human_class) {
  // These numbers are their own animation class and are answered without a look at the
  // definitions. A class below 1 falls through to PersonClassDef, whose index check refuses it.
  if (human_class >= 1 && human_class <= 21) return human_class;
  const int32_t named = PersonClassDef(human_class).class_override;
  return named == 0 ? 1 : named;
}

int32_t AttackRenderType(int32_t human_class, int32_t attack) {
  const int32_t k = DrawIndex(attack, 1, 3, "attack");
  const simulation::tdefattack& a = PersonClassDef(human_class).attack[static_cast<size_t>(k)];
  // A RENDER_TYPE of 0 means that none was given, so it cannot be used to ask for type 0 itself.
  return a.render_type != 0 ? a.render_type : a.anim[2];
}

const TFrameLayout& PersonFrameLayout(const TQMHuman& p) {
  const simulation::tdefclass& def = PersonClassDef(p.class_);
  // Apes are settled before nation and sex are checked, so neither value can change an ape's row
  // or get it refused.
  if (def.class_type == simulation::kClassTypeApeman) {
    switch (p.class_) {
      case simulation::kClassApeman: return kApemanLayout;
      case simulation::kClassApemanSoldier: return kApemanSoldierLayout;
      case simulation::kClassApemanEngineer: return kApemanEngineerLayout;
      case simulation::kClassApemanKamikaze: return kApemanKamikazeLayout;
      default: throw EDrawSkip("ape of class " + std::to_string(p.class_) + " has no frame layout");
    }
  }
  const int32_t nation = DrawIndex(p.nation, 0, 3, "nation");
  // Nature people borrow nation 1, because the rows are told apart for nations 1..3 and nation 0
  // would match none of the special cases.
  const int32_t n = nation == simulation::kNationNature ? 1 : nation;
  // For a noble the active attack takes the place of sex in the lookup: attack 1 picks what a male
  // would get and attack 2 what a female would. A third attack has no row and is refused.
  if (def.class_type == simulation::kClassTypeNoble) {
    if (p.aktivniutok != 1 && p.aktivniutok != 2) throw EDrawSkip("noble.aktivniutok neni 1,2!");
    return LayoutRecord(AnimClassOf(p.class_), n, p.aktivniutok);
  }
  return LayoutRecord(AnimClassOf(p.class_), n, DrawIndex(p.sex, 1, 2, "sex"));
}

// Direction is both input and output. Pass the person's own heading each time; feeding back the
// last result would add the turn again. Sequence 3 over 12 ticks at tick 7 is on step 6 x 6 div 12
// = 3, "50+3": phase becomes 51 and direction 4 becomes (4 + 3) mod 6 = 1.
void AnimStep(int32_t elapsed, int32_t duration, int32_t sequence, int32_t& phase, int32_t& direction) {
  const TAnimSequence& seq = Sequence(sequence);
  const size_t k = static_cast<size_t>(StepOf(elapsed, duration, seq, sequence));
  phase = seq.frame[k] + 1;
  direction = static_cast<int32_t>(DrawMod(direction + seq.turn[k], 6));
}

// Gives the tick offset, from 0, at which the current step began, so a value derived from it moves
// in the same jerks as the frames. For sequence 8 (3 steps) over 20 ticks, tick 10 is on step 9 x
// 3 div 20 = 1 and gives 20 x 1 div 3 = 6.
int32_t AnimStepPosition(int32_t elapsed, int32_t duration, int32_t sequence) {
  const TAnimSequence& seq = Sequence(sequence);
  const int32_t k = StepOf(elapsed, duration, seq, sequence);
  return static_cast<int32_t>(static_cast<int64_t>(duration) * k / seq.count);
}

int32_t AnimSequenceLength(int32_t sequence) { return Sequence(sequence).count; }

}  // namespace map
