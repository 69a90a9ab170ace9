// The campaign screens' owner record: the screens between a campaign's
// missions (the victory screen; the debriefing), each made on first use on the
// desktop. The module's start sets the script built-ins' and the session's
// hooks that open them; its end frees them.
#pragma once

namespace screens {

class TVictoryForm;

struct TCampaignScreensState {
  TVictoryForm* victory = nullptr;
};
extern TCampaignScreensState CampaignScreensState;

// The module's start and end (a row of engine/engine_modules.cpp).
void InitCampaignScreens();
void DoneCampaignScreens();

}  // namespace screens
