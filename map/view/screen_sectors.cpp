#include "map/view/screen_sectors.h"

#include <algorithm>

namespace map {

int32_t RectFogBits(const TRect&) { return 1; }

int32_t SectorFogBitsAt(int32_t, int32_t) { return 1; }

void BuildFogMask(const TRect& rect, std::vector<uint8_t>& buffer) {
  const int64_t area = static_cast<int64_t>(std::max(0, rect.Right - rect.Left)) * std::max(0, rect.Bottom - rect.Top);
  if (buffer.size() < static_cast<size_t>(area)) buffer.resize(static_cast<size_t>(area));
  std::fill(buffer.begin(), buffer.begin() + area, uint8_t{0});
}

}  // namespace map
