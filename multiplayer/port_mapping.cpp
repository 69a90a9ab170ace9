#include "multiplayer/port_mapping.h"

namespace multiplayer {

bool MapGamePort(uint16_t port, const platform::TUpnpSettings& settings) {
  platform::TUpnpGateway gateway;
  std::string address;
  return platform::FindUpnpGateway(settings, gateway) &&
         platform::AddUpnpPortMapping(gateway, port, "UDP", kPortMappingName, address);
}

TPortMapping::~TPortMapping() {
  Unmap();
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void TPortMapping::Post(TJob job) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    jobs_.push_back(job);
    if (!worker_.joinable()) worker_ = std::thread(&TPortMapping::Run, this);
  }
  wake_.notify_all();
}

void TPortMapping::Map(uint16_t port) {
  state_ = TState::kMapping;
  Post({true, port});
}

void TPortMapping::Unmap() {
  // Nothing was asked for: no worker is started only to find nothing mapped.
  if (state_ == TState::kNone) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!worker_.joinable()) return;
  }
  Post({false, 0});
}

bool TPortMapping::idle() {
  std::lock_guard<std::mutex> hold(mutex_);
  return jobs_.empty() && !working_;
}

void TPortMapping::Run() {
  for (;;) {
    TJob job;
    {
      std::unique_lock<std::mutex> hold(mutex_);
      working_ = false;
      wake_.wait(hold, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, nothing left
      job = jobs_.front();
      jobs_.pop_front();
      working_ = true;
    }
    if (job.map) {
      // A second hosting on the same port asks for the same mapping again; one
      // on another port first gives the old one back.
      if (mapped_port_ != 0 && mapped_port_ != job.port) {
        platform::DeleteUpnpPortMapping(gateway_, mapped_port_, "UDP");
        mapped_port_ = 0;
      }
      platform::TUpnpGateway gateway;
      std::string address;
      const bool mapped = find_(settings_, gateway) &&
                          platform::AddUpnpPortMapping(gateway, job.port, "UDP", kPortMappingName, address);
      if (mapped) {
        mapped_port_ = job.port;
        gateway_ = gateway;
      }
      state_ = mapped ? TState::kMapped : mapped_port_ != 0 ? TState::kMapped : TState::kFailed;
    } else if (mapped_port_ != 0) {
      // The gateway that took the mapping is asked directly: no new discovery.
      platform::DeleteUpnpPortMapping(gateway_, mapped_port_, "UDP");
      mapped_port_ = 0;
      state_ = TState::kNone;
    }
  }
}

}  // namespace multiplayer
