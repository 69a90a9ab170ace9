// The demo skin's campaign window and sequence screens: the templates
// "Campaign" and "CampaignRadio" (every nation the same, 696 x 504 in the 800 x
// 600 menu mode), the ui.txt entry CampFormDiffPanel, the colour of the mission
// names, and the pictures: the save tree's boxes, marks, lines, camera and
// question (Interface\<nation>\Tree\), the difficulty radio's coloured boxes,
// and the receiver and e-mail backgrounds of the sequence screens
// (Interface\receiver.tga, Interface\emailback.tga); and the victory screen's
// template "Mission acomp" with its pad and medal animations
// (Interface\<nation>\Victory\); the debriefing's template "Debriefing", its
// colours, icon sheet and picture (Interface\<nation>\debriefing\).
#pragma once

#include <vector>

#include "toolkit/interface_parameters.h"
#include "toolkit/interface_skin_files.h"
#include "toolkit/interface_templates.h"
#include "toolkit/ui_colours.h"

namespace demo {

std::vector<toolkit::TUITemplate> CampaignTemplates();
std::vector<toolkit::TUIParameterLines> CampaignParameters();
std::vector<toolkit::TNamedColour> CampaignColours();
std::vector<toolkit::TDataFile> CampaignPictures();

}  // namespace demo
