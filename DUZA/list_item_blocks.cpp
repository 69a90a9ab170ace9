/*
 * Hands out and takes back element arrays, recycling the large ones through one process-wide
 * store. A block given back joins the kept ones while the limits allow, and a later request for
 * its exact size removes it again. The lock guards the kept blocks and their total; the count of
 * value bytes is atomic and changes outside it.
 */
#include "DUZA/list_item_blocks.h"

#include "DUZA/script_values.h"

#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace duza {

TDuzaItemBlocks& DuzaItemBlocks() {
  static TDuzaItemBlocks* const blocks = new TDuzaItemBlocks;
  return *blocks;
}

void* DuzaTakeItemBlock(size_t bytes) {
  DuzaCountValueBytes(static_cast<int64_t>(bytes));
  if (kDuzaKeepsItemBlocks && bytes >= kDuzaRecycledBlock) {
    TDuzaItemBlocks& b = DuzaItemBlocks();
    std::lock_guard<std::mutex> hold(b.lock);
    // Searched from the back, so the block of this size that was freed last goes out first.
    for (size_t i = b.kept.size(); i-- > 0;) {
      if (b.kept[i].first != bytes) continue;
      void* block = b.kept[i].second;
      b.kept.erase(b.kept.begin() + static_cast<std::ptrdiff_t>(i));
      b.keptBytes -= bytes;
      return block;
    }
  }
  try {
    return ::operator new(bytes);
  } catch (const std::bad_alloc&) {
    // The bytes were counted before the memory was asked for, so a failure takes them off again.
    DuzaCountValueBytes(-static_cast<int64_t>(bytes));
    throw EDuzaLimitError(DuzaOutOfMemoryText());
  }
}

void DuzaGiveItemBlock(void* block, size_t bytes) noexcept {
  if (block) DuzaCountValueBytes(-static_cast<int64_t>(bytes));
  if (kDuzaKeepsItemBlocks && block && bytes >= kDuzaRecycledBlock) {
    TDuzaItemBlocks& b = DuzaItemBlocks();
    std::lock_guard<std::mutex> hold(b.lock);
    if (b.keptBytes + bytes <= kDuzaRecycledBytes && b.kept.size() < kDuzaRecycledCount) {
      // Room for all the entries is made at once, inside the try, because nothing may be thrown
      // from here; the emplace_back below then never has to grow the vector.
      if (b.kept.capacity() < kDuzaRecycledCount) {
        try {
          b.kept.reserve(kDuzaRecycledCount);
        } catch (const std::bad_alloc&) {
          ::operator delete(block);
          return;
        }
      }
      b.kept.emplace_back(bytes, block);
      b.keptBytes += bytes;
      return;
    }
  }
  ::operator delete(block);
}

void DuzaReleaseItemBlocks() {
  TDuzaItemBlocks& b = DuzaItemBlocks();
  std::lock_guard<std::mutex> hold(b.lock);
  for (const auto& kept : b.kept) ::operator delete(kept.second);
  b.kept.clear();
  b.keptBytes = 0;
}

}  // namespace duza
