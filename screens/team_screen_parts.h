// What the team screens (team selection, skills-up, their info panel and face
// panels) share: the object lookups and the placing of a label at a template
// element.
#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>

#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "simulation/objects/object_table.h"
#include "toolkit/interface_templates.h"
#include "toolkit/plain_controls.h"

namespace screens {

// Stored experience units per displayed point in a campaign.
inline constexpr int32_t kTeamExperienceScale = 30;

// The object of that number in the table, nil outside it or when gone.
inline simulation::PQMUnit TeamObject(int32_t number) {
  return number > 0 && number <= simulation::WorldState.ObjectTableCount ? simulation::object_by_number(number) : nullptr;
}
// The same for a person only.
inline simulation::TQMHuman* TeamPerson(int32_t number) {
  simulation::PQMUnit o = TeamObject(number);
  return o && o->kind == simulation::kKindPerson ? static_cast<simulation::TQMHuman*>(o) : nullptr;
}

// The sum of a person's four skill levels (equal levels sort by it).
inline int32_t SkillTotal(const simulation::TQMHuman* p) { return p->skill[1] + p->skill[2] + p->skill[3] + p->skill[4]; }

// "640_", "800_" or "1024_" (any other width) for the screen width now.
inline std::string TeamTemplatePrefix() {
  const int32_t w = graphics::DisplayState.VirtualScreenWidth;
  return w == 640 ? "640_" : w == 800 ? "800_" : "1024_";
}

// The label at the element's place with the font of its text style.
inline void PlaceTeamLabel(toolkit::TDXLabel* label, const toolkit::OElement& e, uint16_t flags) {
  label->SetBounds(e.X, e.Y, std::max(e.Width, 1), std::max(e.Height, 1));
  if (!e.TextStyle.empty()) {
    try {
      label->Canvas->Font = graphics::GetUIColor(e.TextStyle, label->Colour);
    } catch (const std::exception&) {
      // a style the skin lacks keeps the label's own font
    }
  }
  label->TextFlags = flags;
}

}  // namespace screens
