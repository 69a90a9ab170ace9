/*
 * Checks how a change to a unit reaches the info panel's refresh marks. Starting the links module
 * connects InvalidateUnitInfo to the panel held in the screen state; a call marks that panel only
 * when the unit is its selected or focused one, and the second argument asks for a full refresh.
 * The unit passed in comes back in the cases checked, null included.
 */
#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "screens/game_screen.h"
#include "screens/game_screen_links.h"
#include "simulation/objects/world_tables.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "screens/screens_state.h"

TEST(InfoPanel, RefreshMarksForTheShownUnitsOnly) {
  engine::StartEngineModule("game screen links");
  simulation::TQMUnit selected, focused, other;
  screens::TInfoPanelMarks panel;
  panel.SelectedUnit = &selected;
  panel.FocusedUnit = &focused;
  EXPECT_EQ(simulation::InvalidateUnitInfo(&other, true), &other);  // no panel yet
  screens::ScreensState.GameScreen.MarkedInfoPanel = &panel;
  EXPECT_EQ(simulation::InvalidateUnitInfo(&other, true), &other);
  EXPECT_FALSE(panel.RefreshRequested);
  EXPECT_EQ(simulation::InvalidateUnitInfo(nullptr, true), nullptr);
  simulation::InvalidateUnitInfo(&focused, false);
  EXPECT_TRUE(panel.RefreshRequested);
  EXPECT_FALSE(panel.FullRefreshRequested);
  simulation::InvalidateUnitInfo(&selected, true);
  EXPECT_TRUE(panel.FullRefreshRequested);
  simulation::InvalidateUnitInfo(&selected, false);
  EXPECT_TRUE(panel.FullRefreshRequested);  // a marked full refresh stays
  // The panel is a local variable, so the shared pointer is cleared before the test returns.
  screens::ScreensState.GameScreen.MarkedInfoPanel = nullptr;
  engine::EndEngineModule("game screen links");
  EXPECT_FALSE(simulation::SimulationObjectsHooks.unit_info);
}
