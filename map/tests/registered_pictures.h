// Test support of the drawer tests: the pictures a list holds, compared by set
// name, frame, position, depth and palette.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/pictures/picture_sets.h"
#include "map/view/picture_registration.h"

namespace map::testing {

struct Pic {
  std::string set;
  int32_t frame = 0, x = 0, y = 0, depth = 0;
  const uint16_t* palette = nullptr;
  friend bool operator==(const Pic&, const Pic&) = default;
};
inline std::ostream& operator<<(std::ostream& o, const Pic& p) {
  return o << p.set << "#" << p.frame << " @" << p.x << "," << p.y << " z" << p.depth;
}

inline std::vector<Pic> Pictures(const TRegPic& list) {
  std::vector<Pic> out;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TRegPicItem* item = list.Item(i);
    out.push_back({item->set->set_name, item->frame, item->x, item->y, item->depth, item->palette});
  }
  return out;
}

}  // namespace map::testing
