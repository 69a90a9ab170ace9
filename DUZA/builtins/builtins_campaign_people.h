// The campaign people built-ins' rules, apart from the screens that show them.
#pragma once

#include <cstdint>
#include <string>

#include "DUZA/builtins/builtins_hooks.h"
#include "DUZA/script_values.h"

namespace duza {

// CharacterSelection's screen record from its arguments: the markers of the
// units list switch hired (from on), changeable and change-class (from off);
// every other value naming an existing person joins its group. Classes are
// numbers 1..99 or lists [class, minimum, maximum]; others are left out.
TTeamSelection team_selection(int32_t minimum, int32_t maximum, const TDuzaVar& units, const TDuzaVar& classes);
// The stored experience each rewarded person gains in mission 1..20 with that
// many medals (held to 0..3); 0 outside a campaign mission.
int32_t reward_experience(int32_t mission, int32_t medals);
// The experience screen's text for the stored amount.
std::u16string reward_text(int32_t experience);

}  // namespace duza
