/*
 * Saves the bases and their resource pools as keyword lines and builds both tables again from such
 * lines. The writer puts the pools ahead of the bases, because a base names its pool by number and
 * the reader links only to a pool already made. The reader is a keyword loop with two cursors, the
 * current base and the current pool, which the lines that follow fill in. Both directions work
 * straight on the shared BasesState, and the code after an sl_error call relies on that call not
 * returning.
 */
#include "session/bases_section.h"

#include <memory>
#include <string>

#include "session/game_state_file.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/bases.h"

namespace session {

using simulation::BasesState;
using simulation::TResourcePool;

namespace {

void line(savestream& s, kw k, int32_t value) {
  s.sl_write_keyword(k);
  s.sl_write_int(value);
  s.sl_write_eoln();
}

// A base or pool number of the line just read, 1..50.
int32_t read_number(savestream& s) {
  // The callers use the number as an array index, so the range is checked before it is handed
  // back.
  const int32_t n = s.sl_read_int();
  if (n < 1 || n > simulation::kMaxBases) {
    s.sl_error(std::string(keyword_word(s.last_keyword())) + " " + std::to_string(n) + " out of 1.." +
               std::to_string(simulation::kMaxBases));
  }
  return n;
}

TResourcePool& make_pool(int32_t p) {
  auto& slot = BasesState.pools[static_cast<size_t>(p)];
  slot = std::make_unique<TResourcePool>();
  // The count is the highest number seen, not the number of pools made: pools 1 and 3 give 3 and
  // leave slot 2 null.
  if (BasesState.pool_count < p) BasesState.pool_count = p;
  return *slot;
}

}  // namespace

void WriteBasesSection(savestream& s) {
  s.sl_write_keyword_ln(kw::BASES);
  s.sl_indent();
  s.sl_write_keyword(kw::PARAMS);
  s.sl_write_bool(BasesState.pool_per_base);
  s.sl_write_bool(BasesState.base_per_depot);
  s.sl_write_eoln();
  s.sl_write_eoln();
  static constexpr kw kAmounts[] = {kw::CANS, kw::OIL, kw::SIBERIUM};
  for (int32_t p = 1; p <= BasesState.pool_count; ++p) {
    const TResourcePool* pool = BasesState.pools[static_cast<size_t>(p)].get();
    line(s, kw::POOL, p);
    s.sl_indent();
    // Resource slots start at 1 and kAmounts at 0, hence r - 1. A null slot in a gap gets its POOL
    // line and no amounts.
    for (size_t r = 1; r <= 3 && pool != nullptr; ++r) {
      if (pool->resources[r] != 0) line(s, kAmounts[r - 1], pool->resources[r]);
    }
    s.sl_unindent();
  }
  s.sl_write_eoln();
  for (int32_t b = 1; b <= BasesState.base_count; ++b) {
    const simulation::TBase& base = BasesState.bases[static_cast<size_t>(b)];
    line(s, kw::BASE, b);
    s.sl_indent();
    line(s, kw::POOL_NUM, base.pool != nullptr ? simulation::PoolIndex(base.pool) : 0);
    line(s, kw::SIDE, base.side);
    if (!base.main_depot.empty()) line(s, kw::UNIT, base.main_depot.number);
    s.sl_unindent();
  }
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_BASES);
  s.sl_write_eoln();
}

void ReadBasesSection(savestream& s) {
  simulation::ResetBases();
  // Tells the two file layouts apart and is independent of the saved switch pool_per_base. The
  // first POOL line turns it off.
  bool pool_per_base_mode = true;
  simulation::TBase* base = nullptr;
  TResourcePool* pool = nullptr;
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::PARAMS:
        BasesState.pool_per_base = s.sl_read_bool();
        BasesState.base_per_depot = s.sl_read_bool();
        break;
      case kw::BASE: {
        const int32_t b = read_number(s);
        if (BasesState.base_count < b) BasesState.base_count = b;
        base = &BasesState.bases[static_cast<size_t>(b)];
        *base = simulation::TBase{};
        if (pool_per_base_mode) {
          pool = &make_pool(b);
          base->pool = pool;
        }
        break;
      }
      case kw::POOL:
        pool = &make_pool(read_number(s));
        pool_per_base_mode = false;
        break;
      case kw::CANS:
      case kw::OIL:
      case kw::SIBERIUM: {
        const int32_t amount = s.sl_read_int();
        if (pool == nullptr) s.sl_error("Amount before any pool");
        // The slots must match the order of kAmounts in the writer: CANS 1, OIL 2, SIBERIUM 3.
        pool->resources[k == static_cast<int>(kw::CANS) ? 1 : k == static_cast<int>(kw::OIL) ? 2 : 3] = amount;
        break;
      }
      case kw::POOL_NUM: {
        const int32_t p = s.sl_read_int();
        if (base == nullptr) s.sl_error("POOL_NUM before any base");
        // The writer puts 0 for a base without a pool; the base then keeps the pool pointer it
        // has.
        if (p <= 0) break;
        if (p > simulation::kMaxBases || !BasesState.pools[static_cast<size_t>(p)]) {
          s.sl_error("POOL_NUM " + std::to_string(p) + " names no pool");
        }
        base->pool = BasesState.pools[static_cast<size_t>(p)].get();
        break;
      }
      case kw::SIDE: {
        const int32_t side = s.sl_read_int_in(0, 255, "SIDE");
        if (base == nullptr) s.sl_error("SIDE before any base: base 0 out of 1..50");
        base->side = static_cast<uint8_t>(side);
        // POOL lines carry no side, so the pool gets it here. POOL_NUM therefore has to come
        // before SIDE, and a pool shared by several bases ends with the side of the last one read.
        if (base->pool != nullptr) base->pool->side = static_cast<uint8_t>(side);
        break;
      }
      case kw::UNIT: {
        const int32_t depot = s.sl_read_int();
        if (base == nullptr) s.sl_error("UNIT before any base");
        AddReference(depot, &base->main_depot);
        break;
      }
      case kw::END_OF_BASES: return;
      default: s.sl_error_foreign_keyword(k);
    }
  }
}

}  // namespace session
