/*
 * Creates, numbers, files, finds and frees the records of the world's objects, all of them held in
 * WorldState. A record gets its serial when it is allocated, is then entered under a number, and
 * must leave the table or arrival list before it is freed. Entering keeps the slot, the occupancy
 * mask and the region index in step, and leaving undoes all three. References resolve by serial,
 * so a reused number does not mislead them.
 */
#include "simulation/objects/object_table.h"

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "simulation/objects/property_templates.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/objects/world_links.h"

namespace simulation {

TSimulationObjectsHooks SimulationObjectsHooks;

TObjectRef& TObjectRef::operator=(PQMUnit object) {
  if (object == nullptr) {
    number = 0;
    serial = 0;
  } else {
    // A record not yet entered anywhere (number 0) is still found by serial once
    // it enters the arrival list; table records by number.
    number = object->cislo;
    serial = object->serial;
  }
  return *this;
}

// Matches by serial alone, because several arrivals can carry the same number: enter_object turns
// all those below -32768 into -1.
PQMUnit TObjectRef::get_beyond_table() const {
  // The property templates' reserved serials name them alone.
  if (serial >= kTemplateSerialFirst) return property_template_by_serial(serial);
  for (const PQMUnit object : WorldState.ArrivalList) {
    if (object->serial == serial) return object;
  }
  return nullptr;
}

PQMUnit new_object_record(uint8_t kind) {
  PQMUnit object = nullptr;
  switch (kind) {
    case kKindPerson: object = new TQMHuman(); break;
    case kKindVehicle: object = new TQMVehicle(); break;
    case kKindBuilding: object = new TQMBuilding(); break;
    case kKindCrate: object = new TQMUnit(); break;
    default: foundation::AssertFail("Unknown object kind " + foundation::IntToStr(kind), "UQMUnit", __LINE__);
  }
  object->kind = kind;
  object->serial = WorldState.NextSerial++;
  return object;
}

uint32_t next_object_serial() { return WorldState.NextSerial; }

// The value must lie above every serial in use and below the template range, or two records could
// answer to one reference.
void set_next_object_serial(uint32_t serial) { WorldState.NextSerial = serial; }

void free_object_record(PQMUnit object) {
  if (object == nullptr) return;
  object_left_map(object);  // the view's picture lists go with the record
  ClearTasks(object);  // the record owns its task list
  if (SimulationObjectsHooks.free_object_faces) SimulationObjectsHooks.free_object_faces(object);
  if (SimulationObjectsHooks.free_object_palettes) SimulationObjectsHooks.free_object_palettes(object);
  object->cislo = 0;
  // TQMUnit has no virtual destructor, so the delete must name the allocated type: it picks the
  // members to destroy and the size handed back to the pool. The kind must therefore stay as
  // new_object_record set it.
  switch (object->kind) {
    case kKindPerson: delete static_cast<TQMHuman*>(object); break;
    case kKindVehicle: delete static_cast<TQMVehicle*>(object); break;
    case kKindBuilding: delete static_cast<TQMBuilding*>(object); break;
    default: delete object; break;
  }
}

void enter_object(PQMUnit object, int32_t number) {
  QUEL_ASSERT(object != nullptr, "enter_object: object=nil", "UQMUnit");
  if (number < 0) {
    // A plain cast would wrap: -40000 would become 25536, which leave_object would take for a
    // table number.
    object->cislo = static_cast<int16_t>(number < -32768 ? -1 : number);
    WorldState.ArrivalList.push_front(object);
    return;
  }
  QUEL_ASSERT(number >= 1 && number <= kMaxObjects, "enter_object: number out of range", "UQMUnit");
  PQMUnit& slot = WorldState.ObjectTable[static_cast<size_t>(number)];
  QUEL_ASSERT(slot == nullptr || slot == object, "enter_object: number in use", "UQMUnit");
  slot = object;
  // Number 200 sets bit 8 of word 3. Passes that walk the mask would miss an object without its
  // bit.
  WorldState.ObjectTableMask[static_cast<size_t>(number / 64)] |= uint64_t{1} << (number % 64);
  object->cislo = static_cast<int16_t>(number);
  if (number > WorldState.ObjectTableCount) WorldState.ObjectTableCount = number;
  WorldState.ObjectRegions.file(object);
}

bool leave_object(PQMUnit object) {
  if (object == nullptr) return false;
  if (object->cislo > 0) {
    PQMUnit& slot = WorldState.ObjectTable[static_cast<size_t>(object->cislo)];
    // A stale number must not clear a slot that now belongs to another record.
    if (slot != object) return false;
    slot = nullptr;
    WorldState.ObjectTableMask[static_cast<size_t>(object->cislo / 64)] &= ~(uint64_t{1} << (object->cislo % 64));
    WorldState.ObjectRegions.unfile(object->cislo);
    return true;
  }
  // The list is singly linked, so erasing needs the node before the match.
  auto before = WorldState.ArrivalList.before_begin();
  for (auto it = WorldState.ArrivalList.begin(); it != WorldState.ArrivalList.end(); before = it, ++it) {
    if (*it == object) {
      WorldState.ArrivalList.erase_after(before);
      return true;
    }
  }
  return false;
}

// Looks through the table only; idents in the arrival list do not count as taken.
bool ident_in_use(std::string_view ident, PQMUnit except) {
  if (ident.empty()) return false;
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
    const PQMUnit o = WorldState.ObjectTable[static_cast<size_t>(n)];
    if (o != nullptr && o != except && foundation::SameText(o->ident, ident)) return true;
  }
  return false;
}

// Slots are emptied directly, since the mask and regions are cleared whole afterwards. References
// kept across a reset must be dropped, as the restarted serials could make them match new records.
void reset_object_table() {
  for (int32_t n = 1; n <= kMaxObjects; ++n) {
    PQMUnit& slot = WorldState.ObjectTable[static_cast<size_t>(n)];
    free_object_record(slot);
    slot = nullptr;
  }
  WorldState.ObjectTableCount = 0;
  WorldState.ObjectTableMask.fill(0);
  WorldState.ObjectRegions.clear();
  while (!WorldState.ArrivalList.empty()) {
    const PQMUnit object = WorldState.ArrivalList.front();
    WorldState.ArrivalList.pop_front();
    free_object_record(object);
  }
  WorldState.NextSerial = 1;
  // Serials start again, and so does the rules' memory by serial.
  if (SimulationObjectsHooks.object_table_reset) SimulationObjectsHooks.object_table_reset();
  WorldState.BattleFlags = {};
  WorldState.BattleFlagCount = 0;
  WorldState.BattleFlagIdentCounter = 0;
}

}  // namespace simulation
