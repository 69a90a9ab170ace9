// The keyed seal of the multiplayer packets.
//
// A game's host hands each player a random key of its own when it joins, and
// one key of the game that every player holds. Every packet of the game
// carries in its seal field (the four bytes before the length) the low 32 bits
// of SipHash-2-4 under the key its two ends share, over the same bytes the CRC
// covered (from offset 4 to the end of the payload): a player's packets to and
// from the server under its own key; the messages between players of a
// takeover ("host lost", the standby servers' status and the reports to them)
// under the game's key. Only the types that travel before a join (discovery,
// game summary, join and its reply, names) keep the plain CRC-32. So a sender
// that does not hold the key, however well it forges a player's address,
// cannot make a packet that passes, and a replayed packet changes nothing
// where it counts: orders, lobby changes and game texts carry their numbers,
// and speed steps the sender's counter.
//
// After a takeover the new host must check every player's packets without
// having held their keys: each player reports to each candidate host a key
// derived from its own and that candidate's index (DeriveSealKey), and uses it
// once that candidate hosts. A candidate thus learns no key another host
// checks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace multiplayer {

using TSealKey = std::array<uint8_t, 16>;

// SipHash-2-4 of count bytes under the key.
uint64_t SipHash24(const TSealKey& key, const void* bytes, size_t count);
// A key from the system's random source.
TSealKey RandomSealKey();
// The key a player uses with the host of the given index after a takeover.
TSealKey DeriveSealKey(const TSealKey& key, int32_t host_index);

}  // namespace multiplayer
