/*
 * Runs the explosion slots from start to end. StartExplosion turns a type and a hex into a
 * variant, a depth mode, a sound and perhaps a crater; ExplosionTick then moves the frame counters
 * and frees slots whose frames are used up, and DrawExplosions hands the current pictures to the
 * animation layer. All of them work on the slot array in DrawersState, where active == 0 marks a
 * free slot. Saving walks the slots with a shared cursor, and loading refills them through the
 * same record check the section reader uses. The sound lists must be filled by ListExplosionSounds
 * before blasts can be heard.
 */
#include "map/drawers/explosions.h"

#include <memory>

#include "foundation/archive/file_lists.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "foundation/log_channels.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "map/drawers/craters.h"
#include "map/drawers/anim_layer.h"
#include "map/drawers/drawers_state.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/visibility_mode.h"
#include "map/model/visual_random.h"
#include "map/view/screen_sectors.h"
#include "session/synchronised/mission_state.h"
#include "session/local/view_state.h"
#include "simulation/definitions/def_lookups.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/objects/world_links.h"
#include "simulation/definitions/definitions.h"
#include "session/synchronised/session_values.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"
#include "simulation/definitions/game_ids.h"

namespace map {


namespace {

constexpr char kExplosionsUnit[] = "U_vybuchy";

// How each type 1..13 sounds, looks and marks the ground. A group or depth of
// -1 is taken from elsewhere: the group from the hex (water or land), the depth
// mode from the caller; crater 0 leaves none. Water hexes use the second group,
// depth mode and crater.
struct TExplosionType {
  const char* folder;
  bool valid;
  int32_t group, water_group;
  int32_t depth, water_depth;  // -1 the caller's
  int32_t crater, water_crater;
};
// Indexed directly by type, so row 0 is a placeholder and the order of rows matters. Type 2, for
// example, uses group 2, depth mode 1 and crater 1 on land, but group 3, depth mode 0 and no
// crater on water.
constexpr std::array<TExplosionType, kExplosionTypes + 1> kTypes{{
    {"", false, 0, 0, -1, -1, 0, 0},
    {"VehicleExpl", true, 1, 1, -1, -1, 2, 2},
    {"GunHit", true, 2, 3, 1, 0, 1, 0},
    {"MortarHit", true, 4, 5, 1, 0, 1, 0},
    {"Materialization", true, 6, 6, -1, -1, 0, 0},
    {"MineExpl", true, 1, 1, 0, 0, 2, 2},
    {"Other", false, 0, 0, -1, -1, 0, 0},
    {"SibRocketHit", true, kSiberiteVariant, kSiberiteVariant, -1, -1, 4, 4},
    {"BuildingExpl", true, 8, 8, -1, -1, 4, 4},
    {"MortarHit", true, 9, 9, 0, 0, 0, 0},
    {"BuildingExpl", true, 10, 10, -1, -1, 3, 3},
    {"VehicleExpl", true, 11, 11, 0, 0, 2, 2},
    {"MineExpl", true, 12, 12, 0, 0, 2, 2},
    {"MortarHit", true, 13, 13, 0, 0, 0, 0},
}};

// The slots, the saving cursor and the sound files, in the drawers' owner record.
std::array<TExplosion, kExplosionSlots>& slots = DrawersState.Explosions;
// Index of the next slot NextExplosion will look at. There is one cursor for all callers, so two
// walks cannot be interleaved.
int32_t& save_cursor = DrawersState.ExplosionSaveCursor;
std::array<std::vector<std::string>, kExplosionTypes + 1>& sounds = DrawersState.ExplosionSounds;

int32_t ExplosionFrameTick() { return session::SessionValues.current_tick; }


// Water: the ground kinds 4 and 5, on which nothing can be built either.
bool IsWaterHex(int32_t x, int32_t y) {
  const uint8_t kind = Hex(x, y).ground_kind;
  return kind == 4 || kind == 5;
}

int32_t DefinitionCount() { return simulation::Definitions.def_explosions.count; }

const graphics::TGrSlot& VariantSlot(int32_t variant) {
  return graphics::GraphicsSets.explosions[static_cast<size_t>(variant)];
}

// An unloaded picture set counts as 0 pictures, which makes ExplosionTick free the blast on its
// slot's next turn instead of advancing it.
int32_t VariantPictureCount(int32_t variant) {
  const graphics::TGrSlot& s = VariantSlot(variant);
  return s.Loaded() ? s.set->Count() : 0;
}

// Whether the viewing side sees the hex or the object standing on it.
bool ViewerSeesBlast(int32_t x, int32_t y) {
  if (MapViewData.SeeAll == 2 || HexFogState(x, y) == 0) return true;
  const simulation::PQMUnit o = Hex(x, y).occupant;
  const uint8_t slot = session::LocalSession.ViewingSide;
  // The side number is compared with the size of the seen array before it is used as an index.
  // This test lets a blast show on a fogged hex when the object there is itself seen.
  return o != nullptr && slot < o->seen.size() && o->seen[slot] > 0;
}

void PlayTypeSound(int32_t type, int32_t x, int32_t y) {
  // Stays silent when no sound hook is installed, as well as for a type outside the table or one
  // without files.
  if (type < 1 || type > kExplosionTypes || !MapDrawersHooks.play_explosion_sound) return;
  const std::vector<std::string>& files = sounds[static_cast<size_t>(type)];
  if (files.empty()) return;
  const std::string& file = files[static_cast<size_t>(VisualRandom(19, static_cast<int32_t>(files.size())))];
  const TPoint p = hex2pixel(x, y);
  MapDrawersHooks.play_explosion_sound(file, type != 4, p.x, p.y);
}

void DrawSlot(const TExplosion& e) {
  // A failed assertion here throws and is caught per slot in DrawExplosions, so it costs this one
  // blast its picture.
  QUEL_ASSERT(hex_on_map(e.x, e.y), "vybuchy: neplatny hex vybuchu", kExplosionsUnit);
  const TPoint node = simulation::hex_to_node_with_dir(e.x, e.y, e.point);
  QUEL_ASSERT(node_in_map(node.x, node.y), "vybuchy: neplatny bod vybuchu", kExplosionsUnit);
  const TPoint p = node2pixel(node.x, node.y);
  // node2pixel gives map pixels; taking off the view's origin makes them relative to the visible
  // part.
  const int32_t x = p.x - foundation::GameTables.MapView.x, y = p.y - foundation::GameTables.MapView.y;
  if (e.variant == kSiberiteVariant) {
    // The counter runs on to 30, but sets are drawn up to index 28, so the last two steps show
    // nothing before the slot is freed.
    if (e.frame > kSiberiteFrames - 2) return;
    const graphics::TPicSet* set = graphics::GraphicsSets.siberite[e.frame].get();
    if (set == nullptr || !set->loaded) return;
    // All pictures of the set are laid over each other in the same frame; the frame counter
    // selects the set here, not the picture.
    for (int32_t pic = 1; pic <= set->Count(); ++pic) AnimLayerAddOverlay(x, y, set, nullptr, pic);
    return;
  }
  if (e.variant < 1 || e.variant > simulation::kMaxExplosions) return;
  const graphics::TGrSlot& s = VariantSlot(e.variant);
  // Modes 1 and 2 add a sprite with a depth of 40 or -40. Any other value, including odd ones up
  // to 255 from a saved game, falls to the overlay without depth.
  switch (e.depth_mode) {
    case 1:
      AnimLayerAddSprite(x, y, 40, s.palette, e.frame, s.set.get());
      break;
    case 2:
      AnimLayerAddSprite(x, y, -40, s.palette, e.frame, s.set.get());
      break;
    default:
      AnimLayerAddOverlay(x, y, s.set.get(), s.palette, e.frame);
      break;
  }
}

}  // namespace

const std::array<TExplosion, kExplosionSlots>& ExplosionSlots() { return slots; }

void ClearExplosions() {
  slots.fill(TExplosion{});
  save_cursor = 0;
}

int32_t PickExplosionVariant(int32_t group) {
  const int32_t count = DefinitionCount();
  QUEL_ASSERT(count >= 1 && count <= simulation::kMaxExplosions, "vybuchy: zadne definice vybuchu", kExplosionsUnit);
  const int32_t start = VisualRandom(17, count);
  for (int32_t i = 0; i < count; ++i) {
    // Definitions are numbered from 1, hence the + 1 after the wrap. With 5 definitions and a
    // start of 3 the order tried is 4, 5, 1, 2, 3, so each is tried once.
    const int32_t d = (start + i) % count + 1;
    const auto& types = simulation::Definitions.def_explosions.entries[static_cast<size_t>(d)].types;
    // The group is checked against the size of the types array first; a group outside it matches
    // nothing and ends at definition 1.
    if (group >= 1 && group < static_cast<int32_t>(types.size()) && types[static_cast<size_t>(group)] != 0) return d;
  }
  return 1;
}

// The free slot is looked for first, so with all slots taken there is neither a sound nor a
// crater. The slot itself is written after the checks and the variant pick, which keeps it free if
// any of them throws.
void StartExplosion(int32_t x, int32_t y, int32_t point, bool no_check, int32_t first_frame, int32_t depth_mode,
                    int32_t type) {
  TExplosion* slot = nullptr;
  for (TExplosion& e : slots) {
    if (e.active == 0) {
      slot = &e;
      break;
    }
  }
  if (slot == nullptr) return;
  QUEL_ASSERT(hex_on_map(x, y), "neplatny hex pro zalozeni vybuchu!", kExplosionsUnit);
  QUEL_ASSERT(point >= 0 && point <= 6, "vybuchy: neplatny bod v hexu", kExplosionsUnit);
  PlayTypeSound(type, x, y);
  const bool known = type >= 1 && type <= kExplosionTypes && kTypes[static_cast<size_t>(type)].valid;
  QUEL_ASSERT(known, "vybuchy: neznamy typ vybuchu pri pozadavku na novy", kExplosionsUnit);

  // The table may be indexed only after the type check above. On water all three values switch
  // together; a depth of -1 then gives way to the caller's depth_mode.
  const TExplosionType& t = kTypes[static_cast<size_t>(type)];
  const bool water = IsWaterHex(x, y);
  const int32_t group = water ? t.water_group : t.group;
  const int32_t depth = water ? t.water_depth : t.depth;
  const int32_t crater = water ? t.water_crater : t.crater;
  // The variant is picked before the slot is taken, so a failed pick leaves it free.
  const int32_t variant = group == kSiberiteVariant ? kSiberiteVariant : PickExplosionVariant(group);
  *slot = TExplosion{1, x, y, point, variant, static_cast<uint8_t>(first_frame),
                     static_cast<uint8_t>(depth >= 0 ? depth : depth_mode)};
  if (crater != 0) AddCrater(x, y, point, crater);
  // Runs after the crater was added, so dropping an unseen blast does not take the ground mark
  // with it. With no_check the visibility test is skipped and the blast stays.
  if (!no_check && !ViewerSeesBlast(x, y)) *slot = TExplosion{};
}

// Type 4 leaves the depth mode to the caller on land and water alike, so the second 0 gives an
// overlay without depth. The first 0 keeps the blast undrawn until a tick advances it.
void StartMaterialization(int32_t x, int32_t y, bool no_check) { StartExplosion(x, y, 6, no_check, 0, 0, 4); }

void InstallExplosionHooks() {
  // An arrival the local side may see is shown outright; one it may not is only
  // shown where the viewing side sees the hex (it is heard either way).
  foundation::SetHook(simulation::SimulationObjectsHooks.start_materialization,
                      [](int32_t x, int32_t y, bool shown) { StartMaterialization(x, y, shown); });
}

void ExplosionTick() {
  const int32_t tick = ExplosionFrameTick();
  for (int32_t i = 0; i < kExplosionSlots; ++i) {
    TExplosion& e = slots[static_cast<size_t>(i)];
    if (e.active == 0) continue;
    if (e.variant == kSiberiteVariant) {
      // The counter moves at ticks divisible by 4 until it reaches 30; the next tick of any number
      // then frees the slot.
      if (e.frame < kSiberiteFrames) {
        if (tick % 4 == 0) ++e.frame;
      } else {
        e = TExplosion{};
      }
      continue;
    }
    // Spreads the work over three ticks: slot 0 has its turn at ticks 0, 3, 6 and slot 1 at ticks
    // 2, 5, 8.
    if ((i + tick) % 3 != 0) continue;
    // Must come before the lookups below, which use the variant as an array index; a slot with an
    // unusable variant is freed.
    if (e.variant < 1 || e.variant > simulation::kMaxExplosions) {
      e = TExplosion{};
      continue;
    }
    // Pictures count from 1, so the counter may reach the picture count itself. With 8 pictures,
    // frame 8 is still shown and the slot is freed on a later turn.
    if (e.frame < VariantPictureCount(e.variant)) {
      // A definition without speed advances every tick instead of dividing by zero.
      const int32_t speed = simulation::Definitions.def_explosions.entries[static_cast<size_t>(e.variant)].speed;
      if (speed <= 1 || tick % speed == 0) ++e.frame;
    } else {
      e = TExplosion{};
    }
  }
}

void DrawExplosions() {
  if (MapModel.CurrentMap == nullptr) return;
  // Walks from the highest slot down, so the lowest slots are handed to the layer last.
  for (int32_t i = kExplosionSlots - 1; i >= 0; --i) {
    const TExplosion& e = slots[static_cast<size_t>(i)];
    if (e.active == 0 || e.frame == 0) continue;
    // Caught inside the loop so that one bad slot is logged and the remaining blasts are still
    // drawn.
    try {
      DrawSlot(e);
    } catch (const foundation::EAssertionFailed& ex) {
      foundation::WriteLog(13, ex.what());
    }
  }
}

void ListExplosionSounds() {
  // The lists are appended to below, so without this a second listing would double every entry.
  ClearExplosionSounds();
  for (int32_t type = 1; type <= kExplosionTypes; ++type) {
    const std::string folder = std::string("Effects\\Explosions\\") + kTypes[static_cast<size_t>(type)].folder;
    std::vector<std::string>& files = sounds[static_cast<size_t>(type)];
    // Files of the mod pack come first and those of the base pack are added after them. Nothing
    // removes duplicates: a name present in both is listed twice and so has two chances in the
    // random choice of PlayTypeSound.
    for (foundation::TPak* pak : {foundation::DataChain.modSoundPak.get(), foundation::DataChain.soundPak.get()}) {
      if (pak == nullptr) continue;
      std::unique_ptr<foundation::TFileList> list;
      pak->FindFiles(folder, "*.wav", nullptr, nullptr, true, list, "");
      if (list == nullptr) continue;
      for (const foundation::TFileInfo& f : list->Items()) files.push_back(folder + "\\" + f.name);
    }
  }
}

const std::vector<std::string>& ExplosionSounds(int32_t type) {
  static constexpr std::vector<std::string> none;
  return type >= 1 && type <= kExplosionTypes ? sounds[static_cast<size_t>(type)] : none;
}

void ClearExplosionSounds() {
  for (auto& files : sounds) files.clear();
}

// --- Saved games -----------------------------------------------------------------------

const TExplosion* NextExplosion() {
  while (save_cursor < kExplosionSlots) {
    // The cursor moves on before the slot is tested, so the next call resumes behind the one
    // returned. The pointer leads into the live slot array and shows later changes to that slot.
    const TExplosion& e = slots[static_cast<size_t>(save_cursor++)];
    if (e.active != 0) return &e;
  }
  return nullptr;
}

const TExplosion* FirstExplosion() {
  save_cursor = 0;
  return NextExplosion();
}

TExplosionRecord ExplosionRecordOf(const TExplosion& e) {
  return {e.x, e.y, e.point, e.variant, e.frame, e.depth_mode};
}

std::string ExplosionRecordFault(const TExplosionRecord& r) {
  const auto [x, y, point, variant, frame, depth_mode] = r;
  if (!hex_on_map(x, y)) return "hex " + std::to_string(x) + ", " + std::to_string(y) + " is not on the map";
  if (point < 0 || point > 6) return "point " + std::to_string(point) + " is not 0..6";
  // Variant 0 is refused, being neither the siberite value nor a definition number. The upper
  // bound is the number of definitions loaded now, so a save made with more of them can be
  // refused.
  if (variant != kSiberiteVariant && (variant < 1 || variant > DefinitionCount())) {
    return "variant " + std::to_string(variant) + " is no explosion definition";
  }
  // The siberite counter ends at 30; for the others 255 is simply what the one-byte frame field
  // can hold.
  const int32_t last_frame = variant == kSiberiteVariant ? kSiberiteFrames : 255;
  if (frame < 0 || frame > last_frame) return "frame " + std::to_string(frame) + " is not 0.." + std::to_string(last_frame);
  if (depth_mode < 0 || depth_mode > 255) return "depth mode " + std::to_string(depth_mode) + " is not 0..255";
  return {};
}

// Checks the record itself, so callers need not have done so, and the narrowing to bytes below
// cannot lose anything. Blasts saved from slots 3 and 7 go to slots 0 and 1 when all are free,
// which changes their turn in the three-tick stagger.
void RestoreExplosion(const TExplosionRecord& r) {
  const std::string fault = ExplosionRecordFault(r);
  if (!fault.empty()) throw foundation::ELoadError("Bad explosion record: " + fault);
  for (TExplosion& e : slots) {
    if (e.active != 0) continue;
    e = TExplosion{1, r[0], r[1], r[2], r[3], static_cast<uint8_t>(r[4]), static_cast<uint8_t>(r[5])};
    return;
  }
}

}  // namespace map
