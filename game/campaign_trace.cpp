#include "game/campaign_trace.h"

#include "screens/campaign_screens_state.h"
#include "screens/victory_screen.h"
#include "toolkit/template_controls.h"

namespace game {

std::string CampaignScreensLine() {
  const screens::TVictoryForm* victory = screens::CampaignScreensState.victory;
  if (!victory || !victory->Visible || !victory->OkButton) return "victory hidden";
  std::string played;
  for (int32_t slot = 1; slot <= screens::kMedalSlots; ++slot)
    if (victory->Result && victory->Result->gained[static_cast<size_t>(slot - 1)] && victory->Played(slot))
      played += std::to_string(slot);
  return "victory shown medals " + (played.empty() ? std::string("-") : played) + " ok " +
         (victory->OkButton->Visible ? "shown" : "hidden");
}

}  // namespace game
