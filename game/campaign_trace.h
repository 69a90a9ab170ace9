// What the real-window tests read of the screens between campaign missions: one
// line of the program's trace (test_trace.h), printed when it changes.
//   "victory shown medals <slots played> ok shown|hidden" while the victory
//   screen shows ("victory hidden" else), the slots as digits 1..4.
#pragma once

#include <string>

namespace game {

std::string CampaignScreensLine();

}  // namespace game
