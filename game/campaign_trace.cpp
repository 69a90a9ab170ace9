/*
 * Turns the state of the screens between campaign missions into one line of text, reading and
 * never changing them. CampaignScreensLine tries the screens in a fixed order and returns the
 * first that is visible; an empty string from a helper means its screen is not showing and the
 * next one is tried.
 */
#include "game/campaign_trace.h"

#include "screens/campaign_screens_state.h"
#include "screens/review_form.h"
#include "screens/skills_up_form.h"
#include "screens/team_face_panel.h"
#include "screens/team_form.h"
#include "screens/victory_screen.h"
#include "simulation/objects/object_table.h"
#include "toolkit/template_controls.h"

namespace game {

namespace {

// Empty when the form is missing, hidden or has no OK button. Slots count from 1 but gained counts
// from 0, so slot 3 reads gained[2]; slots 1 and 3 gained and played give "13".
std::string VictoryLine() {
  const screens::TVictoryForm* victory = screens::CampaignScreensState.victory;
  if (!victory || !victory->Visible || !victory->OkButton) return {};
  std::string played;
  for (int32_t slot = 1; slot <= screens::kMedalSlots; ++slot)
    if (victory->Result && victory->Result->gained[static_cast<size_t>(slot - 1)] && victory->Played(slot))
      played += std::to_string(slot);
  return "victory shown medals " + (played.empty() ? std::string("-") : played) + " ok " +
         (victory->OkButton->Visible ? "shown" : "hidden");
}

std::string ReviewLine() {
  const screens::TReview* review = screens::CampaignScreensState.review;
  if (!review || !review->Visible) return {};
  std::string line = "review shown tab " + std::to_string(review->CurrentTab);
  for (int32_t kind = screens::kReviewPeople; kind <= screens::kReviewBuildings; ++kind)
    line += std::string(kind == screens::kReviewPeople ? " people " : kind == screens::kReviewVehicles ? " vehicles " : " buildings ") +
            std::to_string(review->Panel(kind)->Entries.size());
  // Selection holds indexes into Entries, so each is checked against the list's size before its
  // object number is read; an index out of range is left out.
  for (int32_t kind : {screens::kReviewPeople, screens::kReviewVehicles}) {
    const screens::TFacePanel* panel = review->Panel(kind);
    std::string selected;
    for (const int32_t i : panel->Selection)
      if (i >= 0 && i < static_cast<int32_t>(panel->Entries.size()))
        selected += (selected.empty() ? "" : ",") + std::to_string(panel->Entries[static_cast<size_t>(i)].object);
    line += (kind == screens::kReviewPeople ? " selected " : " and ") + (selected.empty() ? std::string("-") : selected);
  }
  // Empty groups are left out and numbers start at 0: three members in the first group and one in
  // the third give "0:3,2:1".
  std::string groups;
  for (int32_t n = 0; n < screens::kReviewGroups; ++n)
    if (!review->Groups[static_cast<size_t>(n)].empty())
      groups += (groups.empty() ? "" : ",") + std::to_string(n) + ":" + std::to_string(review->Groups[static_cast<size_t>(n)].size());
  return line + " groups " + (groups.empty() ? "-" : groups) + " ctrl " + (review->CtrlMode ? "1" : "0");
}

}  // namespace

std::string CampaignScreensLine() {
  const screens::TCampaignScreensState& s = screens::CampaignScreensState;
  if (std::string line = ReviewLine(); !line.empty()) return line;
  if (const screens::TTeamForm* team = s.team; team && team->Visible)
    return "team shown chosen " + std::to_string(team->Group(3)->Entries.size()) + " available " +
           std::to_string(team->Group(4)->Entries.size()) + " limits " + (team->LimitTexts[0].empty() ? "ok" : "broken");
  if (const screens::TSkillsUp* skills = s.skillsUp; skills && skills->Visible)
    return "skills shown people " + std::to_string(skills->Panel->Entries.size()) + " skill " + std::to_string(s.chosenSkill);
  if (std::string line = VictoryLine(); !line.empty()) return line;
  if (s.lastTeam.empty()) return "victory hidden";
  size_t placed = 0;
  // Numbers outside 1..ObjectTableCount are never looked up, but still count in the total: {5, 0,
  // 9} with 5 and 9 placed gives "2 of 3".
  for (const int32_t n : s.lastTeam) {
    const simulation::PQMUnit o =
        n > 0 && n <= simulation::WorldState.ObjectTableCount ? simulation::object_by_number(n) : nullptr;
    placed += o && o->placed;
  }
  return "team placed " + std::to_string(placed) + " of " + std::to_string(s.lastTeam.size());
}

}  // namespace game
