// The demo skin's review screen ("<res>_Reviewteam", at 800 and at 1024 with
// the same layout): the tabs for people, vehicles and buildings, the category
// boxes (each a box with the sign of its class, control or building kind), the
// vehicle sort boxes, and the ten groups' three buttons (recall, store, store
// into an empty group), each with its digit.
#pragma once

#include <vector>

#include "toolkit/interface_skin_files.h"
#include "toolkit/interface_templates.h"

namespace demo {

std::vector<toolkit::TUITemplate> ReviewTemplates();
// Adds the tabs', boxes' and group buttons' looks and their pictures' sizes to a nation.
void AddReviewLooks(toolkit::TNationSkin& nation);
std::vector<toolkit::TDataFile> ReviewPictures();

}  // namespace demo
