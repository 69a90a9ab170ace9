#include "screens/campaign_screens_state.h"

#include "DUZA/builtins/builtins_hooks.h"
#include "foundation/hook_ledger.h"
#include "screens/debriefing_screen.h"
#include "screens/victory_screen.h"

namespace screens {

TCampaignScreensState CampaignScreensState;

void InitCampaignScreens() {
  foundation::SetHook(duza::BuiltinsHooks.show_medals, [](const duza::TMissionResult& r) { ShowVictoryScreen(r); });
}

void DoneCampaignScreens() {
  DestroyVictoryScreen();
  DestroyDebriefing();
}

}  // namespace screens
