// The game data definition files: any text read as one definition file (every
// section reader, the keyword loop and the value readers), from tables reset to
// their defaults.
#include "foundation/errors.h"
#include "fuzz/fuzz_target.h"
#include "simulation/definitions/definition_files.h"
#include "simulation/definitions/definitions.h"
#include "engine/engine_modules.h"

namespace {

// Feeds one input through the definition loader as a whole file, with a full module reset in front
// of it. Run compares nothing afterwards: unlike a round-trip target it has no failure check of
// its own, so it only exercises the loading itself. The seeds are hand-written texts that spread
// the sections over six files, giving mutation a well-formed start in each group of keywords.
void Run(std::span<const uint8_t> input) {
  // The reset must come before the load: the tables outlive a call, so without it an input's
  // result would depend on the inputs run earlier, and a failure could not be repeated from its
  // one file.
  engine::ResetEngineModules();
  // The string is built from both ends of the input, so zero bytes inside it are kept and an empty
  // input becomes an empty text.
  simulation::load_definition_text(std::string(input.begin(), input.end()), "data\\gameinit\\fuzz.txt");
}

// The view's length leaves out the literal's closing zero, so a seed holds just the characters
// written.
fuzz::Bytes Text(std::string_view text) { return fuzz::Bytes(text.begin(), text.end()); }

std::vector<fuzz::Seed> Seeds() {
  // Each text opens with GAMEINIT and closes with END_OF_GAMEINIT. The line ends inside the
  // literals also separate words, because adjacent literals are joined with nothing between:
  // without them END_OF_OBJECTS and SIDES would become one word. Numbers that announce a list
  // agree with what follows, as in UNTRAMPLED 2 g1 g2, so changing the number alone makes a
  // mismatch. people.txt declares its own nation ahead of the class that names it, since nothing
  // from world.txt survives the reset.
  return {
      {"world.txt", Text("GAMEINIT OBJECTS OBJECT_LABEL Object END_OF_OBJECTS\r\n"
                         "SIDES SIDE 1 NAME \"S(Blue)\" COLOR 3060C0 MINIMAP_COLOR 0A0A0A DEFAULT_NATION 1 END_OF_SIDES\r\n"
                         "GROUNDS GROUND 2 NAME Mud NARTAB 3 ACTIONS a b END_OF_ACTIONS END_OF_GROUNDS\r\n"
                         "GRASS GRASS_TYPE 1 UNTRAMPLED 2 g1 g2 TRAMPLED 1 t1 COLOR 1 2 3 END_OF_GRASS\r\n"
                         "NATIONS NATION 1 NAME E(Valemen) SYMBOL vm END_OF_NATIONS END_OF_GAMEINIT\r\n")},
      {"people.txt", Text("GAMEINIT NATIONS NATION 1 NAME E(Valemen) END_OF_NATIONS PEOPLE SIGHT 10\r\n"
                          "COLORS COLOR 1 NAME Uniform END_OF_COLORS CLASSES CLASS 3 NAME C(Mechanic) CLASS_TYPE 3\r\n"
                          "SYMBOLS a b c d e f FALL_DIRECTIONS 1 2 3 4 5 6 NATION valemen SPEED_BONUS 1 2\r\n"
                          "ATTACK 1 DAMAGE 1 2 3 EFF 4 5 6 FREQUENCY 7 8 ANIM 1 2 3 MINMAX_RANGE 1 5 ATTACKGROUND\r\n"
                          "RENDER_TYPE 2 END_OF_ATTACK HEIGHT -3 END_OF_CLASSES GENDERS GENDER 1 NAME M SYMBOL m\r\n"
                          "END_OF_GENDERS SKILLS SKILL 4 NAME Science END_OF_SKILLS END_OF_PEOPLE END_OF_GAMEINIT\r\n")},
      {"buildings.txt", Text("GAMEINIT BUILDINGS BUILDING 3 IDENT lab KIND 7 NATION 1 SHAPE 2 0 0 1 0\r\n"
                             "ENTRANCES 1 0 1 HUMANS 6 ATTACK_JORLAN RANGE 4 END_OF_ATTACK BUILDING 150 KIND 8\r\n"
                             "END_OF_BUILDINGS BUILDINGS_EFECTS N a P b K c END_OF_BUILDINGS_EFECTS END_OF_GAMEINIT\r\n")},
      {"vehicles.txt", Text("GAMEINIT VEHICLES WHEELS_AND_TRACKS WHEEL 1 10 w END_OF_WHEELS_AND_TRACKS\r\n"
                            "CHASSIS CHASSIS_TYPE 2 MOVEMENT_TYPE Tracked UNIT_SIZE 7 TRAMPLE Big 1 2 3 4 WHEELS 2 1 1\r\n"
                            "DEFEND 5 ANIM_ENGINE 1 2 3 4 5 6 END_OF_CHASSIS ENGINES ENGINE_TYPE 1 CHASSIS -++\r\n"
                            "WEIGHT 0 9 END_OF_ENGINES CONTROLS CONTROL_TYPE 1 CHASSIS + END_OF_CONTROLS\r\n"
                            "WEAPONS FIRE_SYMBOL 2 f WEAPON_TYPE 12 ROTATE_TYPE Free DISCHARGE R3 CARGO_SIZE 5\r\n"
                            "ATTACK RANGE 3 END_OF_ATTACK END_OF_WEAPONS END_OF_VEHICLES END_OF_GAMEINIT\r\n")},
      {"rules.txt", Text("GAMEINIT ENVIROMENTS ENVIROMENT_SET 1 Woods ENVIROMENT_TYPE 2 NAME Oak TYPE Boulder PIC 3\r\n"
                         "SHAPE 1 0 0 XY_OFF 1 2 OBSTACLE ZBUFFER END_OF_ENVIROMENTS MICROLOGIC WAITING CANNOT 5\r\n"
                         "END_OF_WAITING END_OF_MICROLOGIC TECHNOLOGIES TECHNOLOGY 4 NAME T REQUIRES 2 1 2 TIME 9\r\n"
                         "END_OF_TECHNOLOGIES UPGRADES UPGRADE 7 LEVEL 1 5 TECH 1 2 3 UVP END_OF_UPGRADES\r\n"
                         "SHAPES SHAPE_TYPE 2 HEXES 2 1 0 0 1 END_OF_SHAPES END_OF_GAMEINIT\r\n")},
      {"lookups.txt", Text("GAMEINIT BIOGRAPHIES NATIONALITY XA 1 2 3 4 END_OF_NATIONALITY NAMES MALE_FIRST Ann XA0\r\n"
                           "END_OF_NAMES NAMES_PROB Freq_band 1 50 END_OF_NAMES_PROB END_OF_BIOGRAPHIES\r\n"
                           "EXPLOSIONS NAME a SPEED 2 SOUND s TYPE 2 1 2 END_OF_EXPLOSIONS EXCLAMATIONS EXCL 2 NAME ok\r\n"
                           "PROB 1 ITEM 1 -1 END_OF_EXCLAMATIONS VOICES ITEM 1 Low END_OF_VOICES\r\n"
                           "MUSIC WAV 1 2 t END_OF_MUSIC GAME recycleratio 0,5 MINE_DAMAGE 1 2 3 end_of_game\r\n"
                           "FOO skipped END_OF_FOO END_OF_GAMEINIT\r\n")},
  };
}

}  // namespace

// No start function is given, because Run does the reset itself for every input and Seeds only
// builds bytes without touching the tables.
QUEL_FUZZ_TARGET(definitions, &Run, &Seeds);
