#include "map/view/object_layer.h"

#include <algorithm>
#include <map>
#include <string>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "foundation/log_channels.h"
#include "graphics/layers/change_list.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/rect.h"
#include "graphics/layers/rect_pools.h"
#include "graphics/layers/sets/side_palettes.h"
#include "map/model/editor_map_settings.h"
#include "map/view/ground_layer.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/visibility_mode.h"
#include "map/view/effect_options.h"
#include "map/view/fog_objects.h"
#include "map/view/map_view_hooks.h"
#include "map/view/screen_sectors.h"
#include "session/local/view_state.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_step.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"

namespace map {

using simulation::PQMUnit;

namespace {

constexpr const char* kObjectLayerUnit = "u_objlayer";
constexpr size_t kDrawListGrowth = 1000;
constexpr int32_t kCrazyCoordinate = 100000;
constexpr int32_t kOutlineAllowance = 130;

// The object layer's state, in the map view's owner record.
TObjectLayerState& Layer() { return MapViewData.ObjectLayer; }

// An inconsistency of one thing is logged and the loop goes on with the next.
void LogSkipped(const std::exception& e) { foundation::WriteLog(13, e.what()); }

TRect ObjectViewRect() { return foundation::GetViewRect(); }

bool RectIsCrazy(const TRect& r) {
  auto crazy = [](int32_t v) { return v < -kCrazyCoordinate || v > kCrazyCoordinate; };
  return crazy(r.Left) || crazy(r.Top) || crazy(r.Right) || crazy(r.Bottom);
}

// Invalidates the union of both lists' bounds and frees them.
void ReleaseObjectLists(TRegPic*& current, TRegPic*& previous) {
  TRect r = kEmptyRect;
  if (current != nullptr) r = UnionRect(r, current->Bounds());
  if (previous != nullptr) r = UnionRect(r, previous->Bounds());
  if (!IsEmptyRect(r)) graphics::rectman_add_or_rect(r);
  RegPicFree(current, previous);
}
void ReleasePair(TRegPicPair& pair) { ReleaseObjectLists(pair.current, pair.previous); }

void DrawGameObject(PQMUnit object) {
  CallDrawers(MapViewHooks.drawers.refresh_screen_point, object);
  switch (object->kind) {
    case simulation::kKindPerson: {
      auto* person = static_cast<simulation::TQMHuman*>(object);
      const PQMUnit holder = person->inside.get();
      uint8_t mode = 0;
      if (person->inside_param == 1 && holder != nullptr) {
        mode = ObjFogMode(holder);
      } else if (holder != nullptr || (!ViewerSees(object) && MapViewData.SeeAll == 0)) {
        mode = 2;
      }
      CallDrawers(MapViewHooks.drawers.draw_person, object, mode);
      break;
    }
    case simulation::kKindVehicle:
      CallDrawers(MapViewHooks.drawers.draw_vehicle, object,
                  static_cast<uint8_t>(ViewerSees(object) || MapViewData.SeeAll != 0 ? 0 : 2));
      break;
    case simulation::kKindBuilding:
      CallDrawers(MapViewHooks.drawers.draw_building, object, ObjFogMode(object));
      break;
    default:
      QUEL_ASSERT(false, "DrawObjects: unknown object kind " + std::to_string(object->kind), kObjectLayerUnit);
  }
  if (object->regpic1 != nullptr) objdraw2_reg_rp(object->regpic1, kDrawUnits);
}

void DrawEnvironment() {
  for (int32_t i = 0; i < simulation::WorldState.SimulationEntryCount; ++i) {
    try {
      simulation::tenvelement* e = simulation::WorldState.SimulationEntryList[static_cast<size_t>(i)];
      QUEL_ASSERT(e != nullptr, "prekazky[" + std::to_string(i + 1) + "] = nil!", kObjectLayerUnit);
      QUEL_ASSERT(MapModel.CurrentMap != nullptr && hex_in_map(e->x, e->y), "neplatny hex prekazky " + std::to_string(i + 1),
                  kObjectLayerUnit);
      const auto mode = static_cast<uint8_t>(MapViewData.SeeAll != 0 ? 0 : HexFogState(e->x, e->y));
      MakeEnvPictures(e);
      CallDrawers(MapViewHooks.drawers.draw_env, *e, mode);
      if (e->regpic1 != nullptr) objdraw2_reg_rp(e->regpic1, kDrawEnvironment);
    } catch (const foundation::EAssertionFailed& e) {
      LogSkipped(e);
    }
  }
}

void DrawCrates() {
  for (PQMUnit crate : simulation::WorldState.ArrivalList) {
    if (crate == nullptr || crate->kind != simulation::kKindCrate) continue;
    try {
      QUEL_ASSERT(MapModel.CurrentMap != nullptr && hex_in_map(crate->x, crate->y), "neplatny hex bedny!", kObjectLayerUnit);
      // Crates under fog are shown by their fog objects.
      if (MapViewData.SeeAll == 0 && HexFogState(crate->x, crate->y) != 0) continue;
      CallDrawers(MapViewHooks.drawers.draw_crate, crate, uint8_t{0});
      if (crate->regpic1 != nullptr) objdraw2_reg_rp(crate->regpic1, kDrawUnits);
    } catch (const foundation::EAssertionFailed& e) {
      LogSkipped(e);
    }
  }
}

void DrawFlags() {
  for (int32_t i = 1; i <= simulation::WorldState.BattleFlagCount && i <= simulation::kMaxBattleFlags; ++i) {
    try {
      const simulation::TBattleFlag& flag = simulation::WorldState.BattleFlags[static_cast<size_t>(i)];
      QUEL_ASSERT(MapModel.CurrentMap != nullptr && hex_in_map(flag.x, flag.y),
                  "neplatny hex bflag[" + std::to_string(i) + "]!", kObjectLayerUnit);
      uint8_t mode = 0;
      if (!(HexFogState(flag.x, flag.y) == 0 || MapViewData.SeeAll != 0 ||
            flag.side == foundation::GameTables.PlayerSide)) {
        const PQMUnit there = MapModel.HexRows[flag.y][flag.x].occupant;
        if (there != nullptr && there->kind == simulation::kKindBuilding) {
          mode = ViewerSees(there) ? 0 : 2;
        } else {
          mode = 2;
        }
      }
      TRegPicPair& pair = FlagPictures(i);
      CallDrawers(MapViewHooks.drawers.draw_flag, flag, pair, mode);
      if (pair.current != nullptr) objdraw2_reg_rp(pair.current, kDrawFlags);
    } catch (const foundation::EAssertionFailed& e) {
      LogSkipped(e);
    }
  }
}

void DrawCorpses() {
  for (simulation::TCorpse* corpse : simulation::RulesState.CorpseList) {
    if (corpse == nullptr) continue;
    try {
      QUEL_ASSERT(MapModel.CurrentMap != nullptr && hex_in_map(corpse->x, corpse->y), "neplatny hex mrtvoly", kObjectLayerUnit);
      const auto mode = static_cast<uint8_t>(MapViewData.SeeAll == 0 && HexFogState(corpse->x, corpse->y) != 0 ? 2 : 0);
      TRegPicPair& pair = CorpsePictures(corpse);
      CallDrawers(MapViewHooks.drawers.draw_corpse, *corpse, pair, mode);
      if (pair.current != nullptr) objdraw2_reg_rp(pair.current, kDrawCorpses);
    } catch (const foundation::EAssertionFailed& e) {
      LogSkipped(e);
    }
  }
}

TRegPicPair& MadePair(TRegPicPair& pair, const void* owner, const char* name) {
  if (pair.current == nullptr) pair.current = new TRegPic(owner, name);
  if (pair.previous == nullptr) pair.previous = new TRegPic(owner, name);
  return pair;
}

}  // namespace

// --- The layer ------------------------------------------------------------------------------------

graphics::layer16* GetObjLayer() { return Layer().layer; }
graphics::layer32* GetObjLayer32() { return Layer().layer32; }

void CreateObjLayer() {
  graphics::priprav_palety_travy();
  if (Layer().layer == nullptr) {
    Layer().layer = graphics::create_layer_zbuffer(foundation::GameTables.MapView.scaledWidth,
                                               foundation::GameTables.MapView.scaledHeight, "obj");
    graphics::clear_layer_zbuffer(Layer().layer, 0);
  }
  if (Layer().layer32 == nullptr) Layer().layer32 = graphics::layer_to_layer32(Layer().layer);
  CallDrawers(MapViewHooks.drawers.init_crater_shapes);
}

void RecreateObjLayer() {
  graphics::free_layer(Layer().layer);
  Layer().layer = graphics::create_layer_zbuffer(foundation::GameTables.MapView.scaledWidth,
                                             foundation::GameTables.MapView.scaledHeight, "obj");
  graphics::clear_layer_zbuffer(Layer().layer, 0);
  graphics::cliplist_reset(foundation::GameTables.MapView.scaledWidth, foundation::GameTables.MapView.scaledHeight);
  graphics::free_layer32(Layer().layer32);
  Layer().layer32 = graphics::layer_to_layer32(Layer().layer);
}

void FreeObjLayer() {
  graphics::free_layer(Layer().layer);
  graphics::free_layer32(Layer().layer32);
  graphics::uvolni_palety_travy();
  CallDrawers(MapViewHooks.drawers.free_crater_shapes);
}

// --- The draw list ------------------------------------------------------------------------------------

void StartObjectRegistration() {
  Layer().draw_list.clear();
  Layer().sorting = true;
}

void SetDrawListSorting(bool on) { Layer().sorting = on; }

void objdraw2_reg_rp(TRegPic* list, int32_t draw_class) {
  if (list == nullptr) return;
  const TRect bounds = list->Bounds();
  if (IsEmptyRect(bounds) || !graphics::RectsIntersect(bounds, ObjectViewRect())) return;
  if (list->changed != 0) graphics::rectman_add_or_rect(bounds);
  TDrawListEntry entry;
  entry.unchanged = static_cast<uint8_t>(1 - (list->changed != 0 ? 1 : 0));
  entry.occlusion_test = list->occlusion_test;
  entry.draw_class = draw_class;
  entry.key = -bounds.Bottom;
  entry.list = list;
  std::vector<TDrawListEntry>& draw_list = Layer().draw_list;
  if (draw_list.size() == draw_list.capacity()) draw_list.reserve(draw_list.size() + kDrawListGrowth);
  if (!Layer().sorting) {
    draw_list.push_back(entry);
    return;
  }
  // Before the first entry with a smaller key: bottoms ascending, equal bottoms in
  // registration order. The list is sorted by construction, so a binary search
  // finds the place.
  const auto it = std::partition_point(draw_list.begin(), draw_list.end(),
                                       [&](const TDrawListEntry& e) { return e.key >= entry.key; });
  draw_list.insert(it, entry);
}

int32_t DrawListCount() { return static_cast<int32_t>(Layer().draw_list.size()); }
const TDrawListEntry& DrawListEntry(int32_t i) { return Layer().draw_list.at(static_cast<size_t>(i)); }

void DrawObjects() {
  StartObjectRegistration();
  const int32_t last = std::min<int32_t>(simulation::WorldState.ObjectTableCount, simulation::kMaxObjects);
  for (int32_t id = 1; id <= last; ++id) {
    const PQMUnit object = simulation::WorldState.ObjectTable[static_cast<size_t>(id)];
    if (object == nullptr || object->placed == 0) continue;
    try {
      DrawGameObject(object);
    } catch (const foundation::EAssertionFailed& e) {
      LogSkipped(e);
    }
  }
  SetDrawListSorting(false);
  CallDrawers(MapViewHooks.drawers.register_craters);
  // The spots of the map effects, the corpses and the remembered objects under
  // fog join here once their lists exist.
  DrawEnvironment();
  DrawCrates();
  DrawCorpses();
  DrawFlags();
  DrawFogObjects();
  RepaintObjLayer();
}

bool DrawClassHidden(int32_t draw_class) {
  switch (draw_class) {
    case kDrawUnits:
    case kDrawFlags:
      return MapModel.EditorMapSettings.HideUnits;
    case kDrawEnvironment:
      return MapModel.EditorMapSettings.HideEnvironment;
    case kDrawCorpses:
      return MapViewData.EffectOptions[kEO_ColdMeats] == 0;
    default:
      return false;
  }
}

void RepaintObjLayer() {
  if (Layer().layer == nullptr) return;
  const TRect view = ObjectViewRect();
  TRect sector;
  while (PopDirtySector(sector))
    if (graphics::RectsIntersect(sector, view)) graphics::rectman_add_or_rect(sector);
  int32_t dx = 0, dy = 0;
  if (graphics::rectman_get_scroll(dx, dy)) graphics::layer_scroll(Layer().layer, dx, dy);
  Layer().repainted_rects = 0;
  graphics::rectman_optimize_or_rects(view);
  TRect r;
  while (graphics::rectman_get_or_rect(r)) {
    try {
      QUEL_ASSERT(!RectIsCrazy(r), "crazy rect in objrects!", kObjectLayerUnit);
    } catch (const foundation::EAssertionFailed& e) {
      LogSkipped(e);
      continue;
    }
    const TRect lr{r.Left - view.Left, r.Top - view.Top, r.Right - view.Left, r.Bottom - view.Top};
    graphics::add_change_bounds(TRect{lr.Left, lr.Top, lr.Right - 1, lr.Bottom - 1});
    ++Layer().repainted_rects;
    graphics::layer16* layer = Layer().layer;
    graphics::set_new_cliper_r(layer, lr);
    if (!graphics::RectIsEmpty(layer->clip)) {
      if (Layer().layer32 != nullptr) Layer().layer32->clip = layer->clip;
      DrawGroundWithFog(r, layer);
      if (MapViewHooks.editor.background) MapViewHooks.editor.background(layer, layer->clip);
      PaintObjectsInRect(layer->clip);
    }
    graphics::kill_old_cliper(layer);
  }
}

void PaintObjectsInRect(const TRect& rect) {
  graphics::cliplist_add(rect);
  const TRect map_rect{rect.Left + foundation::GameTables.MapView.x, rect.Top + foundation::GameTables.MapView.y,
                       rect.Right + foundation::GameTables.MapView.x, rect.Bottom + foundation::GameTables.MapView.y};
  auto overlapping = [&](const TDrawListEntry& e) {
    return !DrawClassHidden(e.draw_class) && graphics::RectsIntersect(e.list->Bounds(), map_rect);
  };
  auto paint = [&](const TDrawListEntry& e) {
    try {
      const int32_t outline = e.list->outline_mode;
      if (outline == 4) return;
      if (outline <= 0) {
        e.list->Draw(Layer().layer);
      } else {
        e.list->DrawOutline(Layer().layer, kOutlineAllowance);
      }
    } catch (const foundation::EAssertionFailed& ex) {
      LogSkipped(ex);
    }
  };
  for (const TDrawListEntry& e : Layer().draw_list)
    if (e.list->occlusion_test == 0 && overlapping(e)) paint(e);
  for (const TDrawListEntry& e : Layer().draw_list)
    if (e.list->occlusion_test != 0 && overlapping(e)) paint(e);
  for (const TDrawListEntry& e : Layer().draw_list) {
    if (e.list->occlusion_test == 0 || e.list->outline_mode != 0 || !overlapping(e)) continue;
    try {
      e.list->DrawOutline(Layer().layer, kOutlineAllowance);
    } catch (const foundation::EAssertionFailed& ex) {
      LogSkipped(ex);
    }
  }
}

int32_t RepaintedRectCount() { return Layer().repainted_rects; }

// --- Fog and sight ----------------------------------------------------------------------------------

bool ViewerSees(PQMUnit object) {
  return object != nullptr &&
         object->seen[static_cast<size_t>(session::LocalSession.ViewingSide % simulation::kSideCount)] > 0;
}

uint8_t ObjFogMode(PQMUnit object) { return ViewerSees(object) || MapViewData.SeeAll != 0 ? 0 : 2; }

// --- The store ---------------------------------------------------------------------------------------

TRegPicPair& FlagPictures(int32_t flag) {
  const int32_t slot = foundation::RangeChecked(flag, 1, simulation::kMaxBattleFlags);
  TRegPicPair& pair = Layer().flag_pictures[static_cast<size_t>(slot)];
  return MadePair(pair, &pair, "battleflag");
}

void MakeEnvPictures(simulation::tenvelement* element) {
  if (element->regpic1 == nullptr) element->regpic1 = new TRegPic(element, "prekazka");
  if (element->regpic2 == nullptr) element->regpic2 = new TRegPic(element, "prekazka");
}

TRegPicPair& CorpsePictures(const simulation::TCorpse* corpse) {
  return MadePair(Layer().corpse_pictures[corpse], corpse, " mrtvola");
}

void obj_draw_jednotka_opustila_mapu(PQMUnit object) {
  if (object == nullptr) return;
  try {
    if (object->regpic1 != nullptr && object->regpic2 != nullptr) ReleaseObjectLists(object->regpic1, object->regpic2);
  } catch (const std::exception& e) {
    RegPicFree(object->regpic1, object->regpic2);
    throw foundation::EQuelError(std::string("procedure obj_draw_jednotka_opustila_mapu(obj:PQMUnit); ") + e.what());
  }
  RegPicFree(object->regpic1, object->regpic2);
  CallDrawers(MapViewHooks.drawers.forget_skipped_object, object);
}

void RemoveFlagPictures(int32_t flag) {
  if (flag < 1 || flag > simulation::kMaxBattleFlags) return;
  ReleaseFlagPictures(flag);
  // The table closes the gap: the lists of the later flags move down with them.
  for (int32_t i = flag; i < simulation::kMaxBattleFlags; ++i)
    Layer().flag_pictures[static_cast<size_t>(i)] = Layer().flag_pictures[static_cast<size_t>(i + 1)];
  Layer().flag_pictures[simulation::kMaxBattleFlags] = TRegPicPair{};
}

void SetObjectLayerWorldHooks() {
  foundation::SetHook(simulation::SimulationObjectsHooks.object_left_map, obj_draw_jednotka_opustila_mapu);
  foundation::SetHook(simulation::SimulationObjectsHooks.env_left_map, obj_draw_env_left_map);
  foundation::SetHook(simulation::SimulationObjectsHooks.corpse_removed,
                      [](simulation::TCorpse* corpse) { ReleaseCorpsePictures(corpse); });
  foundation::SetHook(simulation::SimulationObjectsHooks.flag_removed, RemoveFlagPictures);
}

void ReleaseSpotPictures(TRegPicPair& lists) {
  if (lists.current != nullptr && lists.previous != nullptr) ReleasePair(lists);
  lists.current = nullptr;
  lists.previous = nullptr;
}

void ReleaseFlagPictures(int32_t flag) {
  if (flag < 1 || flag > simulation::kMaxBattleFlags) return;
  TRegPicPair& pair = Layer().flag_pictures[static_cast<size_t>(flag)];
  // A flag that was never drawn has nothing to release.
  if (pair.current != nullptr && pair.previous != nullptr) ReleasePair(pair);
  CallDrawers(MapViewHooks.drawers.forget_skipped_object,
              &simulation::WorldState.BattleFlags[static_cast<size_t>(flag)]);
}

void ReleaseCorpsePictures(const simulation::TCorpse* corpse) {
  auto it = Layer().corpse_pictures.find(corpse);
  if (it == Layer().corpse_pictures.end()) return;
  if (it->second.current != nullptr && it->second.previous != nullptr) ReleasePair(it->second);
  Layer().corpse_pictures.erase(it);
  CallDrawers(MapViewHooks.drawers.forget_skipped_object, corpse);
}

void obj_draw_env_left_map(simulation::tenvelement* element) {
  if (element == nullptr) return;
  try {
    ReleaseObjectLists(element->regpic1, element->regpic2);
  } catch (const std::exception& e) {
    LogSkipped(e);
  }
  RegPicFree(element->regpic1, element->regpic2);
  CallDrawers(MapViewHooks.drawers.forget_skipped_object, element);
}

void ReleaseAllObjectPictures() {
  const int32_t last = std::min<int32_t>(simulation::WorldState.ObjectTableCount, simulation::kMaxObjects);
  for (int32_t id = 1; id <= last; ++id) {
    if (const PQMUnit object = simulation::WorldState.ObjectTable[static_cast<size_t>(id)])
      RegPicFree(object->regpic1, object->regpic2);
  }
  for (PQMUnit object : simulation::WorldState.ArrivalList)
    if (object != nullptr) RegPicFree(object->regpic1, object->regpic2);
  for (int32_t i = 0; i < simulation::WorldState.SimulationEntryCount; ++i) {
    if (simulation::tenvelement* e = simulation::WorldState.SimulationEntryList[static_cast<size_t>(i)])
      RegPicFree(e->regpic1, e->regpic2);
  }
  for (TRegPicPair& pair : Layer().flag_pictures) RegPicFree(pair);
  for (auto& [corpse, pair] : Layer().corpse_pictures) RegPicFree(pair);
  Layer().corpse_pictures.clear();
  CallDrawers(MapViewHooks.drawers.reset_skipped_object_log);
}

}  // namespace map
