// The campaign screens' owner record: the screens between a campaign's
// missions (the victory screen, the debriefing, the team selection and the
// skills-up screen) and the review of the player's units during a mission,
// each made on first use on the desktop. The module's start
// sets the script built-ins' hooks of the screens (the game sets the session's
// debriefing hook); its end frees them.
#pragma once

#include <cstdint>
#include <vector>

namespace screens {

class TVictoryForm;
class TDebrief;
class TMultiDebrief;
class TTeamForm;
class TSkillsUp;
class TReview;
class TInfo;

struct TCampaignScreensState {
  TVictoryForm* victory = nullptr;
  TDebrief* debriefing = nullptr;
  TMultiDebrief* multi_debriefing = nullptr;  // the game's, after a multiplayer game
  TTeamForm* team = nullptr;
  TSkillsUp* skillsUp = nullptr;
  TReview* review = nullptr;
  // The info panel of the team screen that shows; the face panels tell it.
  TInfo* currentInfo = nullptr;
  // The skills-up screen's pending reward (stored experience) and the skill
  // that gets it whole; the bars preview them.
  int32_t rewardAmount = 0;
  int32_t chosenSkill = 0;
  // The review shows; its lists are to be rebuilt (an object it showed is gone).
  bool reviewVisible = false;
  bool reviewRefresh = false;
  // The people the last team selection chose, in its order.
  std::vector<int32_t> lastTeam;
};
extern TCampaignScreensState CampaignScreensState;

// The module's start and end (a row of engine/engine_modules.cpp).
void InitCampaignScreens();
void DoneCampaignScreens();

}  // namespace screens
