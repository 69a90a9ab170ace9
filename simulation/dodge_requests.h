// Dodge requests: a unit that finds its way blocked asks the units on the hexes
// ahead to step aside.
//
// A request is owned by the unit that raised it (its `request` list, newest
// first) and served by the units carrying it out (each one's `plnena_zadost`,
// counted in `servers`). It lives until it has neither owner nor server: an
// owner that gives it up leaves it to its servers, and the last server to let go
// frees it.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"

namespace simulation {

constexpr int kMaxDodgeHexes = 30;

struct TDodgeRequest {
  PQMUnit owner = nullptr;  // nil once the owner gave the request up
  int32_t servers = 0;      // units carrying it out
  TPoint origin;
  std::array<TPoint, kMaxDodgeHexes + 1> block{};  // 1..count
  int32_t count = 0;
  TDodgeRequest* next = nullptr;  // the owner's next request
};

// A new request of obj with no server, at the front of obj's list.
TDodgeRequest* NewDodgeRequest(PQMUnit obj);
// Unlinks req from its owner's list, then frees it (free set) or only clears its
// owner; a request without owner is freed when free is set.
void FreeDodgeRequest(TDodgeRequest* req, bool free);
// obj stops serving its request; the last server frees a request.
void ReleaseDodgeRequest(PQMUnit obj);
// obj gives up its own requests (they live on for their servers) and the one it serves.
void ReleaseDodgeRequests(PQMUnit obj);

}  // namespace simulation
