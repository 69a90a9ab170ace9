/*
 * Connects the macros to the session, simulation, path and script code by filling hook slots those
 * modules own. Initialisation clears the macros before setting the first hook, and shutdown and
 * reset go through the same clearing call. Two hooks are small adapters that convert argument or
 * result types around a slot lookup.
 */
#include "macros/macros_module.h"

#include "DUZA/duza_hooks.h"
#include "foundation/hook_ledger.h"
#include "macros/macro_section.h"
#include "macros/macro_slots.h"
#include "macros/move_macro.h"
#include "session/session_hooks.h"
#include "simulation/path/path_hooks.h"
#include "simulation/simulation_hooks.h"

namespace macros {

void InitMacros() {
  McClearAll();
  session::TSessionMacroHooks& session = session::SessionHooks.macros;
  foundation::SetHook(session.tick_all, McTickAll);
  foundation::SetHook(session.clear_all, McClearAll);
  foundation::SetHook(session.close_all, McCloseAll);
  foundation::SetHook(session.write_section, WriteMacroCommands);
  foundation::SetHook(session.read_section, ReadMacroCommands);
  foundation::SetHook(simulation::SimulationHooks.mc_move_blocked, McMoveBlocked);
  foundation::SetHook(simulation::SimulationHooks.mc_move_record_stuck, McMoveRecordStuck);
  foundation::SetHook(simulation::SimulationHooks.mc_report_captured_vehicle, McReportCapturedVehicle);
  foundation::SetHook(simulation::SimulationHooks.mc_skirmish_vehicle_built, McSkirmishVehicleBuilt);
  foundation::SetHook(simulation::SimulationHooks.macro_task_unreachable, McTaskUnreachable);
  foundation::SetHook(simulation::SimulationHooks.mc_vehicle_saved, McReportSavedVehicle);
  // The mask keeps the slot index within 0..255 whatever the caller passes: 258 looks up slot 2.
  foundation::SetHook(simulation::PathHooks.macro_slot_kind,
                      [](int32_t slot) { return static_cast<int32_t>(McSlot(slot & 0xFF).kind); });
  foundation::SetHook(duza::DuzaHooks.macro_running,
                      [](uint32_t number) { return McExists(static_cast<int32_t>(number)); });
}

// The hooks set above are emptied by the module table after this end.
void DoneMacros() { McClearAll(); }

void ResetMacros() {
  McClearAll();
  // Reset also lowers this flag, which InitMacros and DoneMacros do not set themselves.
  Macros.main_list_error_shown = false;
}

}  // namespace macros
