/*
 * Builds and tests lists of hex offsets as values: the functions that derive a shape work on a
 * copy or a new list and leave their arguments unchanged. Turning and shifting keep the number and
 * order of the items, while merging and ring building append an offset only after a linear search
 * finds it absent. The order of a result therefore follows from its input order alone.
 */
#include "simulation/objects/hex_shape.h"

#include <algorithm>

#include "foundation/errors.h"
#include "simulation/objects/hex_geometry.h"

namespace simulation {

namespace {

// (A0, A1, B0, B1) per direction: (dx, dy) -> (A0 dx + A1 dy, B0 dx + B1 dy).
constexpr int16_t kRotation[6][4] = {{1, 0, 0, 1},  {1, -1, 1, 0},  {0, -1, 1, -1},
                                     {-1, 0, 0, -1}, {-1, 1, -1, 0}, {0, 1, -1, 1}};

bool contains(const tshape& shape, THexOffset item) {
  return std::find(shape.items.begin(), shape.items.end(), item) != shape.items.end();
}

}  // namespace

tshape new_shape(int32_t n) {
  tshape s;
  s.items.resize(static_cast<size_t>(std::max(n, 0)));
  return s;
}

tshape rotate_shape(const tshape& shape, int32_t d) {
  // For d = 1 the item (0, -1) becomes (1, 0), the step of direction 1; WrapHexDir lets d be
  // negative or above 5.
  const int16_t* f = kRotation[WrapHexDir(d)];
  tshape out = shape;
  for (THexOffset& o : out.items) {
    const int16_t dx = o.dx, dy = o.dy;
    o.dx = static_cast<int16_t>(f[0] * dx + f[1] * dy);
    o.dy = static_cast<int16_t>(f[2] * dx + f[3] * dy);
  }
  return out;
}

tshape shift_shape(const tshape& shape, int32_t dx, int32_t dy) {
  tshape out = shape;
  for (THexOffset& o : out.items) {
    o.dx = static_cast<int16_t>(o.dx + dx);
    o.dy = static_cast<int16_t>(o.dy + dy);
  }
  return out;
}

tshape merge_shapes(const tshape& a, const tshape& b) {
  tshape out = a;
  for (const THexOffset& o : b.items) {
    if (!contains(out, o)) out.items.push_back(o);
  }
  return out;
}

tshape shape_ring(const tshape& shape) {
  tshape ring;
  for (const THexOffset& o : shape.items) {
    for (int32_t d = 0; d < 6; ++d) {
      const THexOffset n{static_cast<int16_t>(o.dx + HexDirCol[d]), static_cast<int16_t>(o.dy + HexDirRow[d])};
      if (!contains(shape, n) && !contains(ring, n)) ring.items.push_back(n);
    }
  }
  return ring;
}

bool in_shape(int32_t key, const tshape& shape) {
  if (shape.count() < 1 || shape.count() > 1000) throw foundation::EQuelError("Shape error (in_shape)");
  // The masks drop the sign bits that shifting a negative key brings in, and the casts restore
  // negative offsets: 0x0002FFFF gives (-1, 2).
  const THexOffset item{static_cast<int16_t>(key & 0xFFFF), static_cast<int16_t>((key >> 16) & 0xFFFF)};
  return contains(shape, item);
}

bool shape_within_reach(const tshape& shape, int32_t reach, bool may_be_empty) {
  if (shape.empty()) return may_be_empty;
  // in_shape throws above this count, so such a shape is refused here.
  if (shape.count() > 1000) return false;
  for (const THexOffset& o : shape.items) {
    if (hex_distance(0, 0, o.dx, o.dy) > reach) return false;
  }
  return true;
}

}  // namespace simulation
