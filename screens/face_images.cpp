/*
 * Turns a map object into a picture that panels can draw at several sizes. RebuildUnitFace picks
 * the source by the object's kind, fills the 16-bit pixels, and derives the 32-bit copy from them
 * at the end. ScaledFace shrinks that copy on request, and the layer and surface getters hand out
 * its result. The records sit in ScreensState.FaceImages, and the pixel format follows
 * GraphicsState.use565 throughout. A record has to be rebuilt before it can be scaled, because a
 * fresh or freed one holds no pixels and is refused.
 */
#include "screens/face_images.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/tga_pictures.h"
#include "screens/command_icons.h"
#include "screens/faces/face_data.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/def_people.h"
#include "toolkit/pixel_rows.h"
#include "screens/screens_state.h"
#include "simulation/definitions/game_ids.h"

namespace screens {


namespace {

// Offsets into the TGA header; each size is a 16-bit number with its low byte first, so bytes 80,
// 0 mean 80.
constexpr int kTgaWidthAt = 12;
constexpr int kTgaHeightAt = 14;

void MakeRgba(tfaceimage& record) {
  record.rgba.resize(record.pixels.size());
  if (graphics::GraphicsState.use565)
    toolkit::Conv565To32(record.pixels.data(), record.rgba.data(), record.pixels.size());
  else
    toolkit::Conv555To32(record.pixels.data(), record.rgba.data(), record.pixels.size());
}

// Reads a picture file into the record; false when the chain lacks it.
bool LoadFacePicture(tfaceimage& record, const std::string& name) {
  const foundation::PakBuffer file = foundation::DataLoadFile(name);
  if (!file) return false;
  const std::span<const uint8_t> bytes(*file);
  const graphics::TgaPicture picture = graphics::DecodeTga(bytes, name, graphics::GraphicsState.use565, false);
  // The decoder checked the header against the data, so bytes 12..15 are there.
  record.width = bytes[kTgaWidthAt] | (bytes[kTgaWidthAt + 1] << 8);
  record.height = bytes[kTgaHeightAt] | (bytes[kTgaHeightAt + 1] << 8);
  record.pixels = picture.pixels;
  return true;
}

// When the fallback is absent too, the record gets no pixels, and RebuildUnitFace then makes no
// 32-bit copy.
void LoadFaceFile(tfaceimage& record, const std::string& name) {
  if (!LoadFacePicture(record, name)) LoadFacePicture(record, "Interface\\MissingFace.TGA");
}

// Pads but does not cut: 7 gives "07", 12 gives "12", 100 gives "100".
std::string TwoDigits(int32_t value) { return (value < 10 ? "0" : "") + foundation::IntToStr(value); }

// Pastes a face image at its place into 80 x 100 pictures (either may be nil),
// cut to the picture.
void PasteFaceImage(const FaceImage& image, uint16_t* pixels16, uint32_t* pixels32) {
  // Every source pixel replaces what lies below it, black ones included, so the order of pastes
  // matters. The targets must hold the full 80 x 100 pixels, since only the place is checked
  // against that size; the source index is checked against each source buffer separately.
  for (int32_t y = 0; y < image.height; ++y) {
    const int32_t ty = image.y + y;
    if (ty < 0 || ty >= kPortraitHeight) continue;
    for (int32_t x = 0; x < image.width; ++x) {
      const int32_t tx = image.x + x;
      if (tx < 0 || tx >= kPortraitWidth) continue;
      const size_t from = static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x);
      const size_t to = static_cast<size_t>(ty) * kPortraitWidth + static_cast<size_t>(tx);
      if (pixels16 && from < image.pixels.size()) pixels16[to] = image.pixels[from];
      if (pixels32 && from < image.rgba.size()) pixels32[to] = image.rgba[from];
    }
  }
}

// The still portrait, rendered when missing.
void EnsureStill(TXichtPortret& portrait) {
  if (!portrait.still.Empty()) return;
  // The still is rendered from the component pictures, so they are loaded first. It may remain
  // empty, which ComposeTalkingFace tests for.
  portrait.LoadPictures();
  portrait.GenerujPortret();
}

// The person's generated portrait pasted into an 80 x 100 picture.
void BuildPersonPortrait(tfaceimage& record, simulation::TQMHuman& person) {
  record.width = kPortraitWidth;
  record.height = kPortraitHeight;
  // A person without a portrait therefore gets a black picture, not an empty record, and can still
  // be scaled. Only the 16-bit pixels are pasted here, because RebuildUnitFace converts them
  // afterwards.
  record.pixels.assign(static_cast<size_t>(kPortraitWidth) * kPortraitHeight, 0);
  if (!person.portrait) return;
  EnsureStill(*person.portrait);
  PasteFaceImage(person.portrait->still, record.pixels.data(), nullptr);
}

}  // namespace

bool ComposeTalkingFace(TXichtPortret& portrait, std::vector<uint16_t>& pixels16, std::vector<uint32_t>& pixels32,
                        int32_t& width, int32_t& height) {
  EnsureStill(portrait);
  if (portrait.still.Empty()) return false;
  // Rendering the frames is the costly step, so it is done only while animationsReady is false.
  // The output arguments are untouched when the function has returned false above.
  if (!portrait.animationsReady) {
    portrait.LoadAnimationPictures();
    portrait.GenerateAnimations();
  }
  width = kPortraitWidth;
  height = kPortraitHeight;
  pixels16.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  pixels32.assign(pixels16.size(), 0);
  PasteFaceImage(portrait.still, pixels16.data(), pixels32.data());
  // Frame numbers are forced into the tables: mouth frame 7 becomes 4 and -1 becomes 0. Eyebrows
  // have three positions, each with five eye frames.
  const auto frame = [](int32_t n) { return static_cast<size_t>(std::clamp(n, 0, 4)); };
  PasteFaceImage(portrait.upperFrames[static_cast<size_t>(std::clamp(portrait.eyebrowsFrame, 0, 2))]
                                     [frame(portrait.eyesFrame)],
                 pixels16.data(), pixels32.data());
  PasteFaceImage(portrait.lowerFrames[frame(portrait.mouthFrame)], pixels16.data(), pixels32.data());
  return true;
}

// Destroys the records themselves, so pointers obtained from UnitFace dangle afterwards. The
// folder also falls back to the American one and must be set again for another interface.
void ResetFaceImages() {
  for (std::unique_ptr<tfaceimage>& record : ScreensState.FaceImages.UnitFaces) record.reset();
  ScreensState.FaceImages.nationFolder = "Amer\\";
}

tfaceimage* UnitFace(int32_t number) {
  if (number < 1 || number > simulation::kMaxObjects) return nullptr;
  // Each record is allocated on its own, so its address stays valid until ResetFaceImages, even
  // when its picture is freed or rebuilt.
  std::unique_ptr<tfaceimage>& record = ScreensState.FaceImages.UnitFaces[static_cast<size_t>(number)];
  if (record == nullptr) record = std::make_unique<tfaceimage>();
  return record.get();
}

std::string InterfaceNationFolder(int uiType) {
  static constexpr const char* kFolders[] = {"Alien\\", "Amer\\", "Rus\\", "Arab\\"};
  // The nine types repeat the three nations: type 5 gives (5 - 1) % 3 + 1 = 2, "Rus\". Any type
  // outside 1..9 takes "Alien\".
  return kFolders[uiType >= 1 && uiType <= 9 ? (uiType - 1) % 3 + 1 : 0];
}

std::string VehicleFaceFile(int32_t nation, int32_t chassis, int32_t engine, int32_t control, int32_t weapon) {
  static constexpr const char* kPrefixes[] = {"vehimg-n-", "vehimg-u-", "vehimg-a-", "vehimg-r-"};
  const char* prefix =
      kPrefixes[nation >= simulation::kNationNature && nation <= simulation::kNationRussian ? nation : 0];
  // Nation 1 with parts 3, 2, 1 and 12 gives "vehimg-u-03-02-01-12.TGA".
  return prefix + TwoDigits(chassis) + "-" + TwoDigits(engine) + "-" + TwoDigits(control) + "-" + TwoDigits(weapon) +
         ".TGA";
}

void RebuildUnitFace(int32_t number) {
  tfaceimage* record = UnitFace(number);
  if (!record) return;
  // Freed before the object is looked up, so a vanished object or a failed load leaves an empty
  // record and not the previous picture. The scaled copies go with it.
  free_face_image(*record);
  const simulation::PQMUnit object = simulation::WorldState.ObjectTable[static_cast<size_t>(number)];
  if (!object) return;
  switch (object->kind) {
    case simulation::kKindPerson: {
      auto& person = *static_cast<simulation::TQMHuman*>(object);
      const std::string icon = person.class_ <= simulation::kMaxClasses
                                   ? simulation::Definitions.def_people.classes[person.class_].icon
                                   : std::string();
      // A class icon takes precedence over the person's own portrait, which is not even rendered
      // then.
      if (!icon.empty())
        LoadFaceFile(*record, "Interface\\Faces\\" + icon + ".tga");
      else
        BuildPersonPortrait(*record, person);
      break;
    }
    case simulation::kKindVehicle: {
      const auto& v = *static_cast<simulation::TQMVehicle*>(object);
      LoadFaceFile(*record, "interface\\" + ScreensState.FaceImages.nationFolder + "Faces\\" +
                                VehicleFaceFile(v.nation, v.chassis, v.motor, v.control, v.weapon));
      break;
    }
    case simulation::kKindBuilding: {
      // Buildings without an icon take the picture of their command menu node
      // by nation; the factory extensions (below node 37) have none.
      const auto& b = *static_cast<simulation::TQMBuilding*>(object);
      const auto& types = simulation::Definitions.def_buildings.types;
      const uint8_t node = MenuNodeOfObject(object);
      if (b.druh < types.size() && !types[b.druh].icon.empty())
        LoadFaceFile(*record, "Interface\\Faces\\" + types[b.druh].icon + ".tga");
      else if (node != 0 && node != kExtensionsMenu)
        LoadFaceFile(*record, "Interface\\" + ScreensState.FaceImages.nationFolder + "Faces\\" +
                                  foundation::IntToStr(b.nation) + CommandMenus()[MenuIndex(node)].Name + ".tga");
      break;
    }
    default:
      break;
  }
  // All kinds meet here. Without the 32-bit copy ScaledFace would refuse the record.
  if (!record->pixels.empty()) MakeRgba(*record);
}

// Empties the record in place, so its address stays good, but pixels borrowed through ScaledFace
// or GetScaledFace do not.
void free_face_image(tfaceimage& record) { record = tfaceimage(); }

void FreeUnitFace(int32_t number) {
  if (number < 1 || number > simulation::kMaxObjects) return;
  // Reads the table directly, because UnitFace would allocate a record just to empty it.
  if (tfaceimage* record = ScreensState.FaceImages.UnitFaces[static_cast<size_t>(number)].get()) free_face_image(*record);
}

// UnitFace makes missing records, so the first assertion fails only for numbers out of range. The
// source is reset after the move because moving leaves its plain sizes and scaled heights behind.
void MoveFaceImage(int32_t from, int32_t to) {
  tfaceimage* source = UnitFace(from);
  tfaceimage* target = UnitFace(to);
  QUEL_ASSERT(source && target, "", "PFaces");
  QUEL_ASSERT(target->pixels.empty() && target->rgba.empty() && target->width == 0 && target->height == 0, "",
              "PFaces");
  *target = std::move(*source);
  *source = tfaceimage();
}

// The full-size pictures stay, so ScaledFace can make the small ones again without loading a file.
void FreeScaledFaces() {
  for (std::unique_ptr<tfaceimage>& record : ScreensState.FaceImages.UnitFaces) {
    if (record == nullptr) continue;
    for (int32_t w = 0; w <= kMostScaledFaceWidth; ++w) {
      record->scaled[static_cast<size_t>(w)] = {};
      record->scaledHeight[static_cast<size_t>(w)] = 0;
    }
  }
}

// Only shrinks: either side larger than the record is refused. There is one slot per width, so
// asking for 40 x 50, then 40 x 40, then 40 x 50 shrinks three times, and each remake overwrites
// the image returned earlier for that width.
const std::vector<uint16_t>* ScaledFace(tfaceimage& record, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > kMostScaledFaceWidth || record.width < width || record.height < height ||
      record.rgba.empty())
    return nullptr;
  std::vector<uint16_t>& image = record.scaled[static_cast<size_t>(width)];
  int32_t& madeHeight = record.scaledHeight[static_cast<size_t>(width)];
  if (image.empty() || madeHeight != height) {
    std::vector<uint32_t> scratch(static_cast<size_t>(width) * static_cast<size_t>(height));
    ShrinkRGBA(scratch.data(), width, height, 4 * width, record.rgba.data(), record.width, record.height,
               4 * record.width);
    image.resize(scratch.size());
    if (graphics::GraphicsState.use565)
      toolkit::Conv32To565(scratch.data(), image.data(), scratch.size());
    else
      toolkit::Conv32To555(scratch.data(), image.data(), scratch.size());
    madeHeight = height;
  }
  return &image;
}

void GetScaledFace(tfaceimage& record, int32_t width, int32_t height, graphics::layer16& layer) {
  layer.width = layer.height = layer.pitch = 0;
  layer.pixels = nullptr;
  layer.format565 = false;
  // The layer needs writable pixels, hence the cast; drawing into the layer would change the
  // cached image itself.
  std::vector<uint16_t>* image = const_cast<std::vector<uint16_t>*>(ScaledFace(record, width, height));
  if (!image) return;
  layer.width = width;
  layer.height = height;
  layer.pitch = 2 * width;
  layer.pixels = image->data();
  layer.clip = layer.Bounds();
  layer.format565 = graphics::GraphicsState.use565;
}

bool GetScaledFaceSurface(tfaceimage& record, int32_t width, int32_t height,
                          std::unique_ptr<graphics::TOGL_Surface>& surface) {
  const std::vector<uint16_t>* image = ScaledFace(record, width, height);
  if (!image) return false;
  // The cached image does not record its own format. It was converted under use565 as it stood
  // then, so the flag must not change while scaled images are kept.
  const graphics::Pixel16Format format =
      graphics::GraphicsState.use565 ? graphics::Pixel16Format::Rgb565 : graphics::Pixel16Format::Rgb555;
  if (!surface)
    surface = std::make_unique<graphics::TOGL_Surface>(width, height);
  else
    surface->SetSize(width, height);
  surface->UploadRect565(image->data(), 2 * width, format, height, width, 0, 0, 0, 0, height);
  return true;
}

FaceGrid FitFaceGrid(int32_t count, int32_t areaWidth, int32_t areaHeight, int32_t maxWidth, int32_t maxHeight,
                     int32_t gapX, int32_t gapY) {
  FaceGrid best;
  if (maxWidth <= 0 || maxHeight <= 0) return best;
  // Tries every column count. Ten faces of at most 40 x 50 in 300 x 200 with gaps 6 and 12: six
  // columns leave 300 / 6 - 6 = 44, cut to 40, in two rows; seven leave only 36, so the result is
  // 40 x 50 in 6 x 2.
  for (int32_t k = 1; k <= count; ++k) {
    const int32_t rows = (count + k - 1) / k;
    int32_t tw = areaWidth / k - gapX;
    if (tw <= 0) continue;
    tw = std::min(tw, maxWidth);
    int32_t th = static_cast<int32_t>(foundation::Round(static_cast<double>(maxHeight) / maxWidth * tw));
    const int32_t room = std::min(areaHeight / rows - gapY, maxHeight);
    // Height is the tighter limit here, so the width is derived from the room and the height again
    // from that width, which keeps the shape.
    if (th >= room) {
      tw = static_cast<int32_t>(std::trunc(static_cast<double>(maxWidth) / maxHeight * room));
      th = static_cast<int32_t>(foundation::Round(static_cast<double>(maxHeight) / maxWidth * tw));
    }
    // The best width starts at 0, so negative widths lose, but a width of 0 can be stored with its
    // columns and rows. Test tileWidth to learn whether anything fits.
    if (tw >= best.tileWidth) best = {tw, th, k, rows};
  }
  return best;
}

bool ShrinkRGBA(uint32_t* destination, int32_t destinationWidth, int32_t destinationHeight,
                int32_t destinationPitch, const uint32_t* source, int32_t sourceWidth, int32_t sourceHeight,
                int32_t sourcePitch) {
  if (!destination || !source || destinationWidth <= 0 || destinationHeight <= 0) return false;
  // Source pixels per destination pixel in 1/1024: shrinking 100 columns to 40 gives 2560, or 2.5
  // columns each.
  const int64_t xs = int64_t(sourceWidth) * 1024 / destinationWidth;
  const int64_t ys = int64_t(sourceHeight) * 1024 / destinationHeight;
  int64_t area = xs * ys / 1024;
  if (area == 0) area = 1;
  const auto* src = reinterpret_cast<const uint8_t*>(source);
  auto* dst = reinterpret_cast<uint8_t*>(destination);
  // The weight of source line i of the band [from, to) in 1/1024.
  const auto weight = [](int64_t from, int64_t to, int64_t i) -> uint32_t {
    // With a step of 2560 the first band [0, 2560) weighs columns 0, 1 and 2 by 1024, 1024 and
    // 511; the next starts inside column 2 with 512.
    const int64_t first = from / 1024, last = (to - 1) / 1024;
    if (i == first) return static_cast<uint32_t>(1024 - (from & 1023));
    if (i == last) return static_cast<uint32_t>((to - 1) & 1023);
    return 1024;
  };
  for (int32_t y = 0; y < destinationHeight; ++y) {
    const int64_t y0 = y * ys, y1 = y0 + ys;
    uint8_t* out = dst + int64_t(y) * destinationPitch;
    for (int32_t x = 0; x < destinationWidth; ++x) {
      const int64_t x0 = x * xs, x1 = x0 + xs;
      uint32_t sum[3] = {0, 0, 0};
      uint8_t high = 0;
      for (int64_t r = y0 / 1024; r <= (y1 - 1) / 1024; ++r) {
        const uint32_t wy = weight(y0, y1, r);
        const uint8_t* row = src + r * sourcePitch;
        for (int64_t c = x0 / 1024; c <= (x1 - 1) / 1024; ++c) {
          const uint32_t wx = weight(x0, x1, c);
          const uint8_t* px = row + c * 4;
          // The shift keeps the sum in the same 1/1024 unit as area. The product is at most 255 *
          // 1024 * 1024, which fits 32 bits.
          for (int k = 0; k < 3; ++k) sum[k] += (px[k] * wx * wy) >> 10;
          high = px[3];
        }
      }
      // Halving a flat 200 both ways sums to 818400 over an area of 4096, which gives 199.
      for (int k = 0; k < 3; ++k) out[x * 4 + k] = static_cast<uint8_t>(sum[k] / area);
      // The top byte is not averaged; it comes from the last source pixel visited.
      out[x * 4 + 3] = high;
    }
  }
  return true;
}

}  // namespace screens
