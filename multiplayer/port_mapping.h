// The hosted game's UDP port mapping on the internet gateway (UPnP).
//
// Hosting asks for the mapping of the game's port ("VURUDIZOD"); the gateway's
// discovery and the request run on a worker thread of their own with the
// discovery's time limit, so the message loop never waits for them. The
// mapping is removed when the hosted game ends and, at the latest, when the
// module ends. The worker takes its jobs in order. Without a gateway nothing
// happens and nothing is shown.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/upnp_mapping.h"

namespace multiplayer {

inline constexpr const char* kPortMappingName = "VURUDIZOD";

// MapGamePort: the game's port forwarded to this machine for UDP (blocking).
bool MapGamePort(uint16_t port, const platform::TUpnpSettings& settings);

class TPortMapping {
 public:
  enum class TState : uint8_t { kNone, kMapping, kMapped, kFailed };
  // How the worker finds the gateway (the tests name one on loopback).
  using TFindGateway = std::function<bool(const platform::TUpnpSettings&, platform::TUpnpGateway&)>;
  explicit TPortMapping(platform::TUpnpSettings settings, TFindGateway find = platform::FindUpnpGateway)
      : settings_(std::move(settings)), find_(std::move(find)) {}
  // Removes a mapping still held and waits for the worker.
  ~TPortMapping();
  TPortMapping(const TPortMapping&) = delete;
  TPortMapping& operator=(const TPortMapping&) = delete;
  // Maps the port; returns at once.
  void Map(uint16_t port);
  // Removes the mapping the last Map made; returns at once.
  void Unmap();
  TState state() const { return state_; }
  // The worker has no job left (tests).
  bool idle();

 private:
  struct TJob {
    bool map = true;
    uint16_t port = 0;
  };
  void Run();
  void Post(TJob job);
  platform::TUpnpSettings settings_;
  TFindGateway find_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<TJob> jobs_;
  bool stopping_ = false, working_ = false;
  std::thread worker_;
  std::atomic<TState> state_{TState::kNone};
  uint16_t mapped_port_ = 0;        // the worker's: the port mapped and
  platform::TUpnpGateway gateway_;  // the gateway that took it
};

}  // namespace multiplayer
