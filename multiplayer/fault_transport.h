// A transport that damages what the socket threads send, for the tests and the
// headless peers: seeded loss, repetition, reordering (a datagram held back until
// the same thread sends its next one) and truncation, and one-way partitions
// (everything one socket sends to one port is lost until healed).
//
// Filter gives the send filter to set on a session's settings (TMultiSettings::
// send_filter); every thread of that session, and every session given a filter
// of the same transport, then shares its random stream and partitions.
#pragma once

#include <cstdint>
#include <memory>

#include "multiplayer/sock_thread.h"

namespace multiplayer {

// Percent of datagrams each fault hits (tried in this order, at most one each).
struct TFaultRates {
  int32_t loss = 10;
  int32_t truncation = 5;
  int32_t reordering = 10;
  int32_t duplication = 10;
};

// How many datagrams each fault has hit so far.
struct TFaultCounts {
  int64_t sent = 0, lost = 0, truncated = 0, reordered = 0, duplicated = 0, partitioned = 0;
};

// The tests' faulty network: loses, cuts, repeats, reorders and shortens datagrams at seeded rates.
class TFaultyTransport {
 public:
  TFaultyTransport(uint32_t seed, TFaultRates rates);

  // The send filter to set on each socket thread that goes through this transport.
  TSockThread::TSendFilter Filter() const;
  // Datagrams from the socket bound to from_port to the port to_port are lost.
  void CutOneWay(uint16_t from_port, uint16_t to_port);
  // Ends every cut.
  void Heal();
  TFaultCounts counts() const;

 private:
  struct TState;
  std::shared_ptr<TState> state_;
};

}  // namespace multiplayer
