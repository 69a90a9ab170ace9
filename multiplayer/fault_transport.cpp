/*
 * Decides the fate of each outgoing datagram by one roll of a generator seeded once. The filter,
 * the cuts and the counts work on one shared state, which the filter keeps alive even after the
 * transport object is gone. That state is used only under its mutex, and the sending waits until
 * the mutex is released.
 */
#include "multiplayer/fault_transport.h"

#include <map>
#include <mutex>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace multiplayer {

struct TFaultyTransport::TState {
  std::mutex mutex;
  std::mt19937 random;
  TFaultRates rates;
  TFaultCounts counts;
  // The datagram each thread holds back until it sends the next one.
  std::map<TSockThread*, std::pair<TSockAddr, std::vector<uint8_t>>> held;
  std::set<std::pair<uint16_t, uint16_t>> cuts;  // (from port, to port)
};

TFaultyTransport::TFaultyTransport(uint32_t seed, TFaultRates rates) : state_(std::make_shared<TState>()) {
  state_->random.seed(seed);
  state_->rates = rates;
}

TSockThread::TSendFilter TFaultyTransport::Filter() const {
  std::shared_ptr<TState> state = state_;
  return [state](TSockThread& thread, const TSockAddr& to, std::vector<uint8_t> datagram) {
    std::vector<std::pair<TSockAddr, std::vector<uint8_t>>> out;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      TFaultCounts& n = state->counts;
      ++n.sent;
      // A cut is tested before the roll, so a partitioned datagram uses up no random number.
      if (state->cuts.count({thread.bound_port(), AddressPort(to)}) != 0) {
        ++n.partitioned;
        return;
      }
      const TFaultRates& r = state->rates;
      // With the default rates 0 to 9 loses the datagram, 10 to 14 halves it, 15 to 24 holds it
      // back, 25 to 34 repeats it and the rest pass unchanged.
      const int32_t roll = static_cast<int32_t>(state->random() % 100);
      if (roll < r.loss) {
        ++n.lost;
        return;
      }
      if (roll < r.loss + r.truncation) {
        ++n.truncated;
        datagram.resize(datagram.size() / 2);
      }
      auto held = state->held.find(&thread);
      const bool hold = roll >= r.loss + r.truncation && roll < r.loss + r.truncation + r.reordering;
      if (hold && held == state->held.end()) {
        ++n.reordered;
        state->held[&thread] = {to, std::move(datagram)};
        return;
      }
      const bool repeat = roll >= r.loss + r.truncation + r.reordering &&
                          roll < r.loss + r.truncation + r.reordering + r.duplication;
      out.emplace_back(to, datagram);
      if (repeat) {
        ++n.duplicated;
        out.emplace_back(to, datagram);
      }
      // The held datagram goes out behind the newer one. A lost or partitioned datagram returned
      // earlier and leaves it held.
      if (held != state->held.end()) {
        out.push_back(std::move(held->second));
        state->held.erase(held);
      }
    }
    for (auto& [address, bytes] : out) thread.SendUnfiltered(address, bytes.data(), bytes.size());
  };
}

void TFaultyTransport::CutOneWay(uint16_t from_port, uint16_t to_port) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->cuts.insert({from_port, to_port});
}

void TFaultyTransport::Heal() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->cuts.clear();
}

TFaultCounts TFaultyTransport::counts() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->counts;
}

}  // namespace multiplayer
