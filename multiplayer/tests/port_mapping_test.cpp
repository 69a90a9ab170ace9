// The hosted game's port mapping. Without a gateway (discovery kept on the
// loopback interface, where none answers) every path ends in false without
// blocking its caller; with a gateway of our own on a loopback port the
// mapping names the game's port and this machine, and goes again on Unmap.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "multiplayer/port_mapping.h"
#include "multiplayer/tests/peer_fixture.h"

namespace multiplayer {
namespace {

platform::TUpnpSettings LoopbackOnly() {
  platform::TUpnpSettings s;
  s.discovery_ms = 200;
  s.multicast_interface = "127.0.0.1";
  return s;
}

// A gateway's control point on a loopback port: it answers every SOAP request
// with an empty success and keeps the requests' bodies.
class TFakeGateway {
 public:
  TFakeGateway() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
      return;
    port_ = ntohs(a.sin_port);
    worker_ = std::thread([this] { Serve(); });
  }
  ~TFakeGateway() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    close(listener_);
  }
  platform::TUpnpGateway Gateway() const {
    return {"http://127.0.0.1:" + std::to_string(port_) + "/ctl", "urn:schemas-upnp-org:service:WANIPConnection:1",
            "127.0.0.1"};
  }
  std::vector<std::string> requests() {
    std::lock_guard<std::mutex> hold(mutex_);
    return requests_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      const int c = accept(listener_, nullptr, nullptr);
      if (c < 0) continue;
      std::string request;
      char buffer[4096];
      // The head and the body of Content-Length bytes.
      for (;;) {
        pollfd q{c, POLLIN, 0};
        if (poll(&q, 1, 2000) <= 0) break;
        const ssize_t n = recv(c, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
        const size_t head = request.find("\r\n\r\n");
        const size_t length_at = request.find("Content-Length: ");
        if (head != std::string::npos && length_at != std::string::npos &&
            request.size() >= head + 4 + std::stoul(request.substr(length_at + 16)))
          break;
      }
      {
        std::lock_guard<std::mutex> hold(mutex_);
        requests_.push_back(request);
      }
      const std::string body =
          "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
          "<u:Response xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"></u:Response></s:Body></s:Envelope>";
      const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
      send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      close(c);
    }
  }
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread worker_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
};

TEST(MultiplayerPortMapping, WithoutAGatewayTheMappingFails) {
  platform::TUpnpGateway gateway;
  EXPECT_FALSE(platform::FindUpnpGateway(LoopbackOnly(), gateway));
  EXPECT_TRUE(gateway.control_url.empty());
  std::string address = "untouched";
  EXPECT_FALSE(platform::AddUpnpPortMapping(gateway, 27963, "UDP", kPortMappingName, address));
  EXPECT_EQ(address, "untouched") << "no gateway: no address was chosen";
  EXPECT_FALSE(platform::DeleteUpnpPortMapping(gateway, 27963, "UDP"));
}

TEST(MultiplayerPortMapping, TheWorkerTakesTheJobAndTheCallerGoesOn) {
  TPortMapping mapping(LoopbackOnly());
  EXPECT_EQ(mapping.state(), TPortMapping::TState::kNone);
  mapping.Map(27963);
  // Map only queued the job: the state says a mapping is asked for (or has
  // already failed, on a quick worker).
  const TPortMapping::TState asked = mapping.state();
  EXPECT_TRUE(asked == TPortMapping::TState::kMapping || asked == TPortMapping::TState::kFailed);
  ASSERT_TRUE(multiplayer_test::WaitUntil([&] { return mapping.idle(); }, 20000));
  EXPECT_EQ(mapping.state(), TPortMapping::TState::kFailed);
  // Nothing was mapped: removing it asks no gateway and keeps the state.
  mapping.Unmap();
  ASSERT_TRUE(multiplayer_test::WaitUntil([&] { return mapping.idle(); }, 20000));
  EXPECT_EQ(mapping.state(), TPortMapping::TState::kFailed);
}

TEST(MultiplayerPortMapping, AGatewayMapsTheGamePortToThisMachineAndUnmapRemovesIt) {
  TFakeGateway fake;
  const platform::TUpnpGateway gateway = fake.Gateway();
  ASSERT_FALSE(gateway.control_url.empty());
  {
    TPortMapping mapping(LoopbackOnly(), [&](const platform::TUpnpSettings&, platform::TUpnpGateway& found) {
      found = gateway;
      return true;
    });
    mapping.Map(27963);
    ASSERT_TRUE(multiplayer_test::WaitUntil([&] { return mapping.idle(); }, 20000));
    EXPECT_EQ(mapping.state(), TPortMapping::TState::kMapped);
    const std::vector<std::string> asked = fake.requests();
    ASSERT_EQ(asked.size(), 1u);
    const std::string& add = asked[0];
    EXPECT_NE(add.find("AddPortMapping"), std::string::npos) << add;
    EXPECT_NE(add.find("<NewExternalPort>27963</NewExternalPort>"), std::string::npos) << add;
    EXPECT_NE(add.find("<NewInternalPort>27963</NewInternalPort>"), std::string::npos) << add;
    EXPECT_NE(add.find("<NewProtocol>UDP</NewProtocol>"), std::string::npos) << add;
    EXPECT_NE(add.find("<NewPortMappingDescription>VURUDIZOD</NewPortMappingDescription>"), std::string::npos) << add;
    const std::string own = platform::LocalAddressText();
    const std::string expected = own.empty() || own.rfind("127.", 0) == 0 ? gateway.lan_address : own;
    EXPECT_NE(add.find("<NewInternalClient>" + expected + "</NewInternalClient>"), std::string::npos) << add;
    // The end of the mapping object removes the mapping from the same gateway.
  }
  const std::vector<std::string> asked = fake.requests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[1].find("DeletePortMapping"), std::string::npos) << asked[1];
  EXPECT_NE(asked[1].find("<NewExternalPort>27963</NewExternalPort>"), std::string::npos) << asked[1];
}

TEST(MultiplayerPortMapping, TheLocalAddressIsDottedOrEmpty) {
  const std::string address = platform::LocalAddressText();
  if (address.empty()) GTEST_SKIP() << "the host name does not resolve here";
  in_addr parsed{};
  EXPECT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
}

}  // namespace
}  // namespace multiplayer
