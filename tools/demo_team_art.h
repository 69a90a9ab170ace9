// The demo skin's team screens: the team selection ("<res>_Teamform"), the
// skills-up screen ("<res>_TeamSkillsUp") and their info panel ("<res>_InfoHuman",
// "_InfoVehicle", "_InfoBuilding", "_InfoHumanSkill"), each at 800 and at 1024
// with the same layout; the face highlights, skill segment colours and the face
// text; the looks of the class, skill, hire and remove buttons and of the sort
// boxes (each a check box with the skill's sign); and the bar pictures and class
// icons of Interface\<nation>\edit\special\.
#pragma once

#include <vector>

#include "toolkit/interface_skin_files.h"
#include "toolkit/interface_templates.h"
#include "toolkit/ui_colours.h"

namespace demo {

std::vector<toolkit::TUITemplate> TeamTemplates();
std::vector<toolkit::TNamedColour> TeamColours();
// Adds the buttons' and sort boxes' looks and their pictures' sizes to a nation.
void AddTeamLooks(toolkit::TNationSkin& nation);
std::vector<toolkit::TDataFile> TeamPictures();

}  // namespace demo
