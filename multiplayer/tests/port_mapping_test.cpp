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
#include "test_support/temp_folder.h"

namespace multiplayer {
namespace {

constexpr const char* kRouteHeading =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// A routing table of the kernel's text form with the routes' lines, in a
// temporary folder of its own.
class TRouteTable {
 public:
  explicit TRouteTable(const std::string& lines) : folder_("route_table") {
    folder_.Write("route", std::string(kRouteHeading) + lines);
  }
  std::string path() const { return folder_.Host("route").string(); }

 private:
  test_support::TempFolder folder_;
};

// A default route through a gateway on eth0, and the local network's.
const char* const kDefaultRoute =
    "eth0\t00000000\t0100000A\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
    "eth0\t0000000A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";

// Discovery on the loopback interface, where no gateway answers, as on a
// machine with a default route (so that the queries go out and time out).
platform::TUpnpSettings LoopbackOnly(const TRouteTable& routes) {
  platform::TUpnpSettings s;
  s.discovery_ms = 200;
  s.multicast_interface = "127.0.0.1";
  s.route_table = routes.path();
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
  const TRouteTable routes(kDefaultRoute);
  platform::TUpnpGateway gateway;
  EXPECT_FALSE(platform::FindUpnpGateway(LoopbackOnly(routes), gateway));
  EXPECT_TRUE(gateway.control_url.empty());
  std::string address = "untouched";
  EXPECT_FALSE(platform::AddUpnpPortMapping(gateway, 27963, "UDP", kPortMappingName, address));
  EXPECT_EQ(address, "untouched") << "no gateway: no address was chosen";
  EXPECT_FALSE(platform::DeleteUpnpPortMapping(gateway, 27963, "UDP"));
}

// Only a default route that is up and goes through a gateway names a gateway
// to ask; loopback's and the local network's routes do not.
TEST(MultiplayerPortMapping, ADefaultRouteThroughAGatewayIsLookedFor) {
  const struct {
    const char* name;
    std::string lines;
    bool found;
  } cases[] = {
      {"a default route", kDefaultRoute, true},
      {"only the local network", "eth0\t0000000A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", false},
      {"a default route that is down", "eth0\t00000000\t0100000A\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"a default route without a gateway", "tun0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"loopback's", "lo\t00000000\t0100007F\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"broken lines", "eth0\t00000000\nwlan0 00000000 0100000A zz\n\n", false},
      {"no routes", "", false},
  };
  for (const auto& c : cases) {
    const TRouteTable routes(c.lines);
    EXPECT_EQ(platform::HasDefaultRoute(routes.path()), c.found) << c.name;
  }
  EXPECT_FALSE(platform::HasDefaultRoute("/nonexistent/route")) << "an unreadable table";
}

// Without a default route no query goes out and nothing is waited for: the
// discovery and the worker's mapping fail at once, whatever the wait for an
// answer would have been.
TEST(MultiplayerPortMapping, WithoutADefaultRouteTheDiscoveryFailsAtOnce) {
  const TRouteTable routes("eth0\t0000000A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n");
  platform::TUpnpSettings settings = LoopbackOnly(routes);
  settings.discovery_ms = 60000;  // a minute: a query sent would hold the worker that long
  platform::TUpnpGateway gateway;
  EXPECT_FALSE(platform::FindUpnpGateway(settings, gateway));
  TPortMapping mapping(settings);
  mapping.Map(27963);
  ASSERT_TRUE(multiplayer_test::WaitUntil([&] { return mapping.idle(); }, 20000));
  EXPECT_EQ(mapping.state(), TPortMapping::TState::kFailed);
}

TEST(MultiplayerPortMapping, TheWorkerTakesTheJobAndTheCallerGoesOn) {
  const TRouteTable routes(kDefaultRoute);
  TPortMapping mapping(LoopbackOnly(routes));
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
    const TRouteTable routes(kDefaultRoute);
    TPortMapping mapping(LoopbackOnly(routes), [&](const platform::TUpnpSettings&, platform::TUpnpGateway& found) {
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
