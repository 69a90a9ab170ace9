// The GAME section: keywords without regard to case, each followed by its values.
#include "simulation/definitions/game_constants.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "foundation/pascal.h"
#include "simulation/definitions/definition_sections.h"
#include "simulation/definitions/definitions.h"

namespace simulation {

// Reads keywords and their values into Definitions.game_constants until end_of_game. Each token is
// compared with the keywords that for_each_game_constant supplies, and the matching call reads the
// values. Constants not named keep what they held, and a repeated keyword overwrites the earlier
// values.
void read_game_section(TDefinitionReader& r) {
  TSectionScope scope(r, "GAME");
  for (;;) {
    const std::string token = foundation::LowerCase(r.token());
    if (token == "end_of_game") return;
    bool found = false;
    try {
      for_each_game_constant(Definitions.game_constants, [&](const char* keyword, auto* values, int count = 1) {
        // The walk over the constants cannot be stopped early, so after a match the remaining
        // calls return here.
        if (found || token != keyword) return;
        found = true;
        // Every value is read before any is stored.
        std::array<std::remove_pointer_t<decltype(values)>, 20> read{};
        // count must not exceed the 20 slots of read; mission_exp_limits fills them exactly.
        for (int i = 0; i < count; ++i) {
          if constexpr (std::is_same_v<decltype(read[0]), double&>) {
            read[static_cast<size_t>(i)] = r.real();
          } else {
            read[static_cast<size_t>(i)] = r.integer();
          }
        }
        std::copy_n(read.begin(), count, values);
      });
    } catch (const foundation::EReadException&) {
      throw;
    } catch (const foundation::EQuelError& e) {
      r.fail(std::string(e.what()) + " in GAME");
    }
    if (!found) r.unexpected(token);
  }
}

}  // namespace simulation
