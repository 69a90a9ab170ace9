// What the map model asks of the folders above it.
//
// The model holds what the world decides with (grids, heights, sight, line of
// fire); it never includes the rules, the view or the drawers. Where it must tell
// them something it calls these hooks. The rules' module start
// (simulation::InitWorldRules) sets the first group, the map view's module start
// (map::InitMapViewModule) the second; each module's end empties its group again.
// What a hook shows never feeds back into the model: the counters, explored bits
// and grass bytes come out the same with every hook empty.
#pragma once

#include <cstdint>
#include <functional>

#include "simulation/objects/object_table.h"

namespace map {

// A hex of the displayed slot that turned seen or unseen.
struct THexTurn {
  int16_t column;
  int16_t row;
  bool seen;
};

struct TMapModelHooks {
  // --- Set by the rules -------------------------------------------------------------
  // A person of class 14 that stands too close to its target steps back (the
  // reach test of the line of fire). Empty: it stays where it is.
  std::function<void(simulation::PQMUnit person)> step_back;

  // --- Set by the map view ----------------------------------------------------------
  // The vision slot whose changes the fog display follows: the viewing side's
  // while the fog is on, -1 otherwise. Asked once per sight walk. Empty: none.
  std::function<int32_t()> displayed_sight_slot;
  // Hexes of the displayed slot that turned seen (the counter rose from 0 or
  // below) or unseen (it fell to 0), in the order they turned. A walk hands them
  // over in runs: each run before the next object's transition
  // and before the walk ends, so that the display hears every change in the same
  // order as it happened. Empty: nothing is shown.
  std::function<void(const THexTurn* turns, int32_t count)> hexes_turned;
  // The hex became explored for the slot (any slot; the display follows its
  // viewing side's). Empty: nothing is shown.
  std::function<void(int32_t slot, int32_t column, int32_t row)> hex_explored;
  // The object's seen counter of the displayed slot stepped by step (+1 or -1) on
  // the hex; had_mark: the hex held a fog-object mark before the change. The fog
  // objects and the local player's exclamations follow. Empty: nothing follows.
  std::function<void(simulation::TQMUnit& object, int32_t column, int32_t row, bool had_mark, int32_t step)>
      object_sight_changed;
  // Every sight counter was computed anew: the fog display is redone. Empty:
  // nothing is redone.
  std::function<void()> sight_recomputed;
  // A node's grass bytes changed: the ground redraws the node where it is seen.
  // Empty: nothing is redrawn.
  std::function<void(int32_t node_column, int32_t node_row)> node_grass_changed;
};
extern TMapModelHooks MapModelHooks;

}  // namespace map
