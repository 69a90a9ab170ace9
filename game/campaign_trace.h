// What the real-window tests read of the screens between campaign missions: one
// line of the program's trace (test_trace.h), printed when it changes.
//   "team shown chosen <n> available <n> limits ok|broken" while the team
//   selection shows;
//   "skills shown people <n> skill <the current person's chosen skill>" while
//   the skills-up screen shows;
//   "victory shown medals <slots played> ok shown|hidden" while the victory
//   screen shows, the slots as digits 1..4;
//   "review shown tab <1..3> people <n> vehicles <n> buildings <n> selected
//   <people's object numbers or -> and <vehicles' or -> groups <group:count,...
//   or -> ctrl <0|1>" while the review shows;
//   "team placed <n> of <n>" once a team was chosen: how many of its people
//   stand on the map;
//   "victory hidden" else.
#pragma once

#include <string>

namespace game {

std::string CampaignScreensLine();

}  // namespace game
