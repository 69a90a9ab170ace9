/*
 * Composes pictures of vehicles from a chassis, wheels, control, engine and weapon, either for a
 * caller who wants a window or as bitmap files on disk. Both routes build a temporary vehicle
 * record, draw it into one shared work layer, give its palettes back and then copy the layer out.
 * Because each drawing clears that layer, a portrait must be copied before the next one is drawn.
 * The chassis picture's markers decide where the wheels, and some controls and weapons, are
 * placed.
 */
#include "graphics/layers/sets/vehicle_portraits.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/sets/side_palettes.h"
#include "graphics/pictures/bitmap_files.h"
#include "graphics/pictures/picture_sets.h"
#include "platform/host_paths.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/object_table.h"
#include "graphics/layers/graphics_state.h"

namespace graphics {

namespace {

// The portraits' work layer, in the graphics' owner record.
layer16*& work_layer = GraphicsState.portrait_layer;

constexpr int32_t kOriginX = 100, kOriginY = 100, kDepth = 34, kPicture = 20;
constexpr int32_t kWidth = 200, kHeight = 150;
// Text 482 of the combination test: chassis and weapon of different nations.
constexpr int32_t kNationMismatchText = 482;

struct TPoint3 {
  int32_t x = 0, height = 0, y = 0;
};

// Nil covers a missing set, one not loaded yet and one with fewer than 20 pictures, so callers
// need a single test to leave a part out.
const TPic* Picture20(const TPicSet* set) {
  if (set == nullptr || !set->loaded || set->Count() < kPicture) return nullptr;
  return set->GetPic(kPicture);
}

// The point by which a part hangs on the chassis: the leading pair is read only to get past it,
// and the triple after it is kept.
TPoint3 FirstPoint(const TPic* pic) {
  TPoint3 p;
  MarkerCursor cursor = pic->GetKulicky();
  int32_t a = 0, b = 0;
  NextPoint(cursor, a, b);
  NextPoint3(cursor, p.x, p.height, p.y);
  return p;
}

// A part without picture 20 is passed over silently, so a portrait may lack a part but is still
// finished. Coordinates and depth are absolute in the work layer.
void Draw(const TPicSet* set, int32_t x, int32_t y, int32_t depth, const uint16_t* palette) {
  if (Picture20(set) == nullptr) return;
  set->draw_picz(kPicture, work_layer, x, y, depth, palette);
}

// Pads 0 to 9 only: 7 gives "07", 12 gives "12" and 123 stays "123".
std::string TwoDigits(int32_t n) { return (n >= 0 && n < 10 ? "0" : "") + foundation::IntToStr(n); }

}  // namespace

layer16* vehicle_portrait_layer() { return work_layer; }

// A layer that already exists is released first, so a repeated call replaces it.
void create_vehicle_portrait_layer() {
  free_vehicle_portrait_layer();
  work_layer = create_layer_zbuffer(kWidth, kHeight, "tmp veh");
}

void free_vehicle_portrait_layer() { free_layer(work_layer); }

void draw_vehicle_portrait(simulation::TQMVehicle* v, uint8_t red, uint8_t green, uint8_t blue) {
  // Covers drawing before the layer was made. Both clears come ahead of the chassis checks, so
  // neither a range error nor a missing chassis picture leaves the previous portrait standing.
  // Depths left over from that portrait would otherwise take part in the depth test of the new
  // one.
  if (work_layer == nullptr) create_vehicle_portrait_layer();
  clear_layer_zbuffer(work_layer, 0);
  clear_layer(work_layer, RGBTo16(red, green, blue));
  const int32_t ch = foundation::RangeChecked(v->chassis, 1, simulation::kMaxChassis);
  const simulation::tdefchassis& def = simulation::Definitions.def_vehicles.chassis[static_cast<size_t>(ch)];
  const TGrSlot& body = GraphicsSets.chassis[static_cast<size_t>(ch)];
  const TPic* chassis_pic = Picture20(body.set.get());
  if (chassis_pic == nullptr) return;

  // The leading pair, one point not used, the weapon point, six part points, the
  // control point.
  MarkerCursor cursor = chassis_pic->GetKulicky();
  int32_t a = 0, b = 0, c = 0;
  // These two reads serve only to move the cursor forward, and their values are dropped. Every
  // read advances it, so leaving one out or swapping two would shift all later points.
  NextPoint(cursor, a, b);
  NextPoint3(cursor, a, b, c);
  TPoint3 weapon_point, control_point;
  std::array<TPoint3, 6> part_points{};
  NextPoint3(cursor, weapon_point.x, weapon_point.height, weapon_point.y);
  for (TPoint3& p : part_points) NextPoint3(cursor, p.x, p.height, p.y);
  NextPoint3(cursor, control_point.x, control_point.height, control_point.y);

  // The extra parts are the wheels, in the order of the chassis's wheel list.
  const int32_t wheels = foundation::RangeChecked(def.wheel_count, 0, 6);
  // The wheel list is read from index 1 but the points from 0, so wheel 1 stands at
  // part_points[0]. A skipped wheel leaves its point empty and the others keep theirs.
  for (int32_t i = 1; i <= wheels; ++i) {
    const int32_t kind = def.wheel_list[static_cast<size_t>(i)];
    if (kind < 1 || kind > simulation::kMaxWheels) continue;
    const TGrSlot& part = GraphicsSets.parts[static_cast<size_t>(kind)];
    const TPic* pic = Picture20(part.set.get());
    if (pic == nullptr) continue;
    // Subtracting the wheel's own point makes it coincide with the chassis point. With at.x = 30
    // and own.x = 12 the picture is drawn at x = 100 + 30 - 12 = 118. Wheels use the palette of
    // the set, while the other parts use the vehicle's own copies.
    const TPoint3 own = FirstPoint(pic);
    const TPoint3& at = part_points[static_cast<size_t>(i - 1)];
    Draw(part.set.get(), kOriginX + at.x - own.x, kOriginY + at.y - own.y, kDepth + at.height - own.height,
         part.palette);
  }
  Draw(body.set.get(), kOriginX, kOriginY, kDepth, v->chassis_palette);

  if (def.vehicle_type != simulation::kVehicleMastodont && v->control >= simulation::kControlManual &&
      v->control <= simulation::kControlApeman) {
    // A remotely controlled behemoth borrows the picture in control slot 1, but the placement test
    // below still looks up its real control number.
    const bool special = v->control == simulation::kControlRemote && def.vehicle_type == simulation::kVehicleBehemoth;
    const TGrSlot& control = GraphicsSets.controls[static_cast<size_t>(ch)][special ? 1 : v->control];
    // The chassis entry at 3 + control chooses the placement: 36 puts the control at the chassis's
    // control point, and any other value draws it at the common origin.
    if (def.anim_offsets[1][static_cast<size_t>(3 + v->control)] == 36) {
      Draw(control.set.get(), kOriginX + control_point.x, kOriginY + control_point.y, kDepth + control_point.height,
           v->control_palette);
    } else {
      Draw(control.set.get(), kOriginX, kOriginY, kDepth, v->control_palette);
    }
  }
  if (v->motor >= simulation::kEngineCombustion && v->motor <= simulation::kEngineSiberite) {
    Draw(GraphicsSets.engines[static_cast<size_t>(ch)][v->motor].set.get(), kOriginX, kOriginY, kDepth, v->engine_palette);
  }
  if (v->weapon >= 1 && v->weapon <= simulation::kMaxWeapons) {
    // A weapon that modifies the chassis has a picture per chassis, drawn at the origin. Any other
    // weapon has one picture for all chassis and is moved to the weapon point.
    if (simulation::Definitions.def_vehicles.weapons[v->weapon].modify_chassis != 0) {
      Draw(GraphicsSets.weapon_chassis[v->weapon][static_cast<size_t>(ch)].set.get(), kOriginX, kOriginY, kDepth,
           v->weapon_palette);
    } else {
      Draw(GraphicsSets.weapons[v->weapon].set.get(), kOriginX + weapon_point.x, kOriginY + weapon_point.y,
           kDepth + weapon_point.height, v->weapon_palette);
    }
  }
}

void draw_vehicle_portrait_magenta(simulation::TQMVehicle* vehicle) { draw_vehicle_portrait(vehicle, 255, 0, 255); }

namespace {

// A vehicle record of the build with its pictures and palettes, detached from the
// world: it never enters the object table, takes no serial and changes nothing
// the world decides with. Nil when the build cannot be made.
std::unique_ptr<simulation::TQMVehicle> PortraitVehicle(int32_t chassis, int32_t engine, int32_t control,
                                                        int32_t weapon, int32_t nation) {
  simulation::TVehicleBuild build;
  if (!simulation::vehicle_build(chassis, engine, control, weapon, build)) return nullptr;
  auto v = std::make_unique<simulation::TQMVehicle>();
  v->kind = simulation::kKindVehicle;
  // A mastodont belongs to nature whatever nation was asked for. For the rest only the low byte of
  // the nation is kept.
  const bool mount = build.vehicle_type == simulation::kVehicleMastodont;
  v->nation = mount ? simulation::kNationNature : static_cast<uint8_t>(nation & 0xFF);
  v->chassis = build.chassis;
  v->vehicle_type = build.vehicle_type;
  v->motor = build.motor;
  v->control = build.control;
  v->weapon = build.weapon;
  // Both calls receive nothing but the record, so its fields must be filled before them. The
  // palette copies made here have to be given back with uvolni_palety_vozidla before the record
  // goes, as both users of this function do.
  priprav_grafiku_vozidla(v.get());
  priprav_paletu_pro_vozidlo(v.get());
  return v;
}

}  // namespace

win* render_vehicle_portrait(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, int32_t nation,
                             uint8_t red, uint8_t green, uint8_t blue) {
  // Made before the build is tried, so a refused build still hands the caller a window to free.
  win* bitmap = create_win(kWidth, kHeight);
  const auto v = PortraitVehicle(chassis, engine, control, weapon, nation);
  if (v == nullptr) return bitmap;
  draw_vehicle_portrait(v.get(), red, green, blue);
  // The palettes may go before the paste, since the pixels are already in the work layer.
  uvolni_palety_vozidla(v.get());
  paste_layer2win(work_layer, bitmap);
  return bitmap;
}

// For an American chassis 3 with engine 1, control 2 and weapon 12 the result is
// "img\vehimg-u-03-01-02-12.bmp". A nation outside the three gets no letter. Only the chassis is
// range-checked, because its table is read; the other numbers are merely formatted.
std::string vehicle_portrait_file_name(int32_t chassis, int32_t engine, int32_t control, int32_t weapon) {
  const uint8_t nation = simulation::Definitions.def_vehicles.chassis[static_cast<size_t>(
                             foundation::RangeChecked(chassis, 1, simulation::kMaxChassis))].nation;
  const char* letter = nation == simulation::kNationAmerican  ? "u-"
                       : nation == simulation::kNationArabian ? "a-"
                       : nation == simulation::kNationRussian ? "r-"
                                                              : "";
  return "img\\vehimg-" + std::string(letter) + TwoDigits(chassis) + "-" + TwoDigits(engine) + "-" +
         TwoDigits(control) + "-" + TwoDigits(weapon) + ".bmp";
}

void export_vehicle_portraits() {
  const std::filesystem::path folder = std::filesystem::path(platform::ProgramFolder()) / "img";
  std::error_code ignored;
  // With the error code overload a failure here does not throw; it shows up when the first file is
  // written.
  std::filesystem::create_directories(folder, ignored);
  using simulation::Definitions;
  // Each loop stops at the smaller of the defined count and the table size, which keeps the
  // indexes below inside their tables.
  for (int32_t ch = 1; ch <= simulation::Definitions.def_max_chassis && ch <= simulation::kMaxChassis; ++ch) {
    for (int32_t e = 1; e <= simulation::Definitions.def_max_engines && e <= simulation::kMaxEngines; ++e) {
      for (int32_t co = 1; co <= simulation::Definitions.def_max_controls && co <= simulation::kMaxControls; ++co) {
        for (int32_t w = 2; w <= simulation::Definitions.def_max_weapons && w <= simulation::kMaxWeapons; ++w) {
          if (Definitions.def_vehicles.chassis[static_cast<size_t>(ch)].name.empty() ||
              Definitions.def_vehicles.engines[static_cast<size_t>(e)].name.empty() ||
              Definitions.def_vehicles.controls[static_cast<size_t>(co)].name.empty() ||
              Definitions.def_vehicles.weapons[static_cast<size_t>(w)].name.empty()) {
            continue;
          }
          if (Definitions.def_vehicles.chassis[static_cast<size_t>(ch)].nation !=
              Definitions.def_vehicles.weapons[static_cast<size_t>(w)].nation) {
            continue;
          }
          int32_t text = 0;
          // Only a refusal for differing nations skips the combination. One refused for another
          // reason goes on, and is dropped later only if its vehicle cannot be built.
          if (!simulation::vehicle_combination_ok(ch, e, co, w, text) && text == kNationMismatchText) continue;
          const auto v =
              PortraitVehicle(ch, e, co, w, Definitions.def_vehicles.chassis[static_cast<size_t>(ch)].nation);
          if (v == nullptr) continue;
          draw_vehicle_portrait_magenta(v.get());
          uvolni_palety_vozidla(v.get());
          // The layer through a 16-bit bitmap into 24-bit pixels, rows top down.
          win* bitmap = create_win(kWidth, kHeight);
          paste_layer2win(work_layer, bitmap);
          std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
          for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
              const uint32_t c = Pixel16To32(bitmap->rows[static_cast<size_t>(y)][x], GraphicsState.use565);
              // Three bytes per pixel, row after row: x = 5, y = 2 starts at (2 x 200 + 5) x 3 =
              // 1215.
              uint8_t* out = &rgb[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 3];
              out[0] = static_cast<uint8_t>(c >> 16);
              out[1] = static_cast<uint8_t>(c >> 8);
              out[2] = static_cast<uint8_t>(c);
            }
          }
          free_win(bitmap);
          const std::vector<uint8_t> file = WriteBitmap24(kWidth, kHeight, rgb);
          const std::string name = vehicle_portrait_file_name(ch, e, co, w);
          // Cuts the four characters "img\" from the name, as the folder already ends in img.
          const std::filesystem::path path = folder / name.substr(4);
          std::ofstream out(path, std::ios::binary);
          out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
          // A file that could not be opened fails the write as well, so this test catches both.
          // The exception ends the whole export, and files written earlier stay.
          if (!out) throw foundation::EInOutError("cannot write " + path.string());
        }
      }
    }
  }
}

}  // namespace graphics
