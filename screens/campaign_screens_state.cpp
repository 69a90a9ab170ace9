/*
 * Joins the script built-ins and the session to the campaign screens, and takes the screens down
 * at the end. InitCampaignScreens installs hooks that forward to the screens' own show functions
 * or read the shared CampaignScreensState record; DoneCampaignScreens destroys the screens and
 * clears that record.
 */
#include "screens/campaign_screens_state.h"

#include "DUZA/builtins/builtins_hooks.h"
#include "foundation/hook_ledger.h"
#include "session/session_hooks.h"
#include "screens/debriefing_screen.h"
#include "screens/multi_debriefing.h"
#include "screens/review_form.h"
#include "screens/skills_up_form.h"
#include "screens/team_form.h"
#include "screens/victory_screen.h"

namespace screens {

TCampaignScreensState CampaignScreensState;

void InitCampaignScreens() {
  foundation::SetHook(duza::BuiltinsHooks.show_medals, [](const duza::TMissionResult& r) { ShowVictoryScreen(r); });
  foundation::SetHook(duza::BuiltinsHooks.select_team, [](duza::TTeamSelection& s) { ShowTeamSelection(s); });
  foundation::SetHook(duza::BuiltinsHooks.choose_reward_skills,
                      [](const std::u16string&, const std::vector<int32_t>& persons, int32_t amount) {
                        return ShowSkillsUp(persons, amount);
                      });
  // The map keeps the review's cursor while the review is open.
  foundation::SetHook(session::SessionHooks.screens.review_screen_open, [] { return CampaignScreensState.reviewVisible; });
}

void DoneCampaignScreens() {
  DestroyVictoryScreen();
  DestroyDebriefing();
  DestroyMultiDebriefing();
  DestroyTeamScreen();
  DestroySkillsUpScreen();
  DestroyReviewScreen();
  // Comes last, since it wipes the record's screen pointers; it also drops the pending reward and
  // the last team.
  CampaignScreensState = {};
}

}  // namespace screens
