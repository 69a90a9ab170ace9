// The campaign screens' owner record: the screens between a campaign's
// missions (the victory screen, the debriefing), each made on first use on the
// desktop. The module's start sets the script built-ins' hook of the victory
// screen (the game sets the session's debriefing hook); its end frees them.
#pragma once

namespace screens {

class TVictoryForm;
class TDebrief;

struct TCampaignScreensState {
  TVictoryForm* victory = nullptr;
  TDebrief* debriefing = nullptr;
};
extern TCampaignScreensState CampaignScreensState;

// The module's start and end (a row of engine/engine_modules.cpp).
void InitCampaignScreens();
void DoneCampaignScreens();

}  // namespace screens
