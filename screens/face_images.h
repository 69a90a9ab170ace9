// The portrait pictures of the map objects, cached by object number for the
// panels that show faces (the face bar, the info panel, the team screens).
//
// A record is built on first need (RebuildUnitFace) and holds the picture as
// 16-bit pixels of the engine's format and as a 0x00RRGGBB copy. Smaller
// versions are made from the copy by ShrinkRGBA, an area-averaging downscale in
// 10-bit fixed point, once per target width (0..100), and kept until the record
// is freed. A person shows the picture of its class's icon or its generated
// portrait, a vehicle the picture named by its nation and parts, a building the
// picture of its type's icon; a missing picture file shows the missing-face
// picture, and without that one the record stays empty.
//
// Requests wider than 100 pixels have no cache slot and are refused. A cached
// width asked again with another height gives the image made for the first
// height only when the heights agree; otherwise it is made anew for the new
// height.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "simulation/objects/object_table.h"

namespace graphics {
struct layer16;
class TOGL_Surface;
}  // namespace graphics

namespace screens {

class TXichtPortret;

constexpr int32_t kMostScaledFaceWidth = 100;

// One object's portrait picture and its scaled versions.
struct tfaceimage {
  std::vector<uint16_t> pixels;  // width x height, engine format, top row first
  std::vector<uint32_t> rgba;    // the same as 0x00RRGGBB
  int32_t width = 0, height = 0;
  // Per target width 0..100: the scaled 16-bit image and the height it was made for.
  std::array<std::vector<uint16_t>, kMostScaledFaceWidth + 1> scaled;
  std::array<int32_t, kMostScaledFaceWidth + 1> scaledHeight{};
};

// The face pictures' state (a part of ScreensState).
struct TFaceImagesState {
  // One record per object number 1..20000 (index 0 unused), made when the
  // number's face is first asked for: a record with its scaled copies is ~3 KB,
  // so the whole table made up front would be 58 MB in every program.
  std::vector<std::unique_ptr<tfaceimage>> UnitFaces = std::vector<std::unique_ptr<tfaceimage>>(simulation::kMaxObjects + 1);
  // The interface nation folder of vehicle and building pictures ("Amer\",
  // "Rus\", "Arab\" or "Alien\"), set by the game screen with its interface type.
  std::string nationFolder = "Amer\\";
};

// Every record freed (the module's reset, a new interface type).
void ResetFaceImages();

// The record of an object number 1..20000 (an empty one the first time); nil
// for any other number.
tfaceimage* UnitFace(int32_t number);

// The talking face of a portrait: the 80 x 100 still with its current eyebrow,
// eye and mouth frames pasted over it, 16-bit and 0x00RRGGBB (the still and the
// frames are rendered when missing); false when the portrait has no still.
bool ComposeTalkingFace(TXichtPortret& portrait, std::vector<uint16_t>& pixels16, std::vector<uint32_t>& pixels32,
                        int32_t& width, int32_t& height);

// The folder of an interface type's nation: "Amer\", "Rus\", "Arab\" or "Alien\".
std::string InterfaceNationFolder(int uiType);

// The picture file of a vehicle: nation 0..3 and its four parts.
std::string VehicleFaceFile(int32_t nation, int32_t chassis, int32_t engine, int32_t control, int32_t weapon);

// Builds the record of the object of that number from its kind (see the banner).
void RebuildUnitFace(int32_t number);
// Frees the pictures of a record and zeroes it.
void free_face_image(tfaceimage& record);
// The world's free of an object number's cached picture (a face changed, an
// object gone): the record, when that number has one, freed.
void FreeUnitFace(int32_t number);
// Moves a record to another number; the destination must be empty ("Assertion failure").
void MoveFaceImage(int32_t from, int32_t to);
// Every scaled image of every record freed (the splitters' release).
void FreeScaledFaces();

// The scaled image of the record for width x height, made when missing; nil when
// the record is smaller than that, has no 32-bit copy, or width is above 100.
const std::vector<uint16_t>* ScaledFace(tfaceimage& record, int32_t width, int32_t height);
// The scaled image as a layer description (width, height, pitch 2 x width,
// pixels, the engine's 565 flag); all zero when ScaledFace gives nil. The layer
// borrows the record's pixels.
void GetScaledFace(tfaceimage& record, int32_t width, int32_t height, graphics::layer16& layer);
// The scaled image uploaded into surface (made when nil, resized otherwise);
// false, doing nothing, when ScaledFace gives nil.
bool GetScaledFaceSurface(tfaceimage& record, int32_t width, int32_t height,
                          std::unique_ptr<graphics::TOGL_Surface>& surface);

// The tiles of a face grid.
struct FaceGrid {
  int32_t tileWidth = 0, tileHeight = 0, columns = 0, rows = 0;
};
// The largest tiles of at most maxWidth x maxHeight (their shape kept) that lay
// count faces out in the area with the gaps; on equal widths more columns win.
FaceGrid FitFaceGrid(int32_t count, int32_t areaWidth, int32_t areaHeight, int32_t maxWidth, int32_t maxHeight,
                     int32_t gapX, int32_t gapY);

// Area-averaging downscale of 32-bit pixels (pitches in bytes); false, doing
// nothing, when a buffer is missing or a destination size is 0. Weights are
// 10-bit fixed point whose band edges weigh 1023, so a flat colour comes out a
// shade darker.
bool ShrinkRGBA(uint32_t* destination, int32_t destinationWidth, int32_t destinationHeight,
                int32_t destinationPitch, const uint32_t* source, int32_t sourceWidth, int32_t sourceHeight,
                int32_t sourcePitch);

}  // namespace screens
