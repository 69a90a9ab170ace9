// The socket thread: binding, the timer and its wake-up, sends and receives.
#include <gtest/gtest.h>

#include <atomic>

#include "multiplayer/tests/peer_fixture.h"

namespace multiplayer_test {
namespace {

// Counts the timer runs and datagrams of a real socket thread, so that the tests can watch it from
// outside over loopback. The thread calls DoTimer and DoPacket, and the test thread polls the
// counters, which are atomic for that reason. The tests choose the period to suit: a very long one
// keeps the timer out of the way, a short one makes it compete with traffic.
class TProbeThread : public TSockThread {
 public:
  TProbeThread(bool use_port, uint16_t port, uint32_t period) : TSockThread(use_port, port, false, period) {}
  // The thread must end before this class's part is gone, since it still calls the overrides and
  // writes the counters.
  ~TProbeThread() override { StopThread(); }
  std::atomic<int32_t> timers{0};
  std::atomic<int32_t> packets{0};
  std::atomic<int64_t> last_length{0};

 protected:
  void DoTimer() override { ++timers; }
  void DoPacket(const TSockAddr&, int64_t length, const uint8_t*) override {
    // The length is stored before the count rises, so a test that has seen the new count reads the
    // matching length.
    last_length = length;
    ++packets;
  }
};

TEST(MultiplayerSockThread, BindsAnyPortAndPassesDatagrams) {
  TProbeThread thread(false, 0, 100000);
  thread.Start();
  ASSERT_TRUE(thread.started());
  EXPECT_NE(thread.bound_port(), 0);
  EXPECT_EQ(AddressIpv4(thread.loopback_address()), kLoopbackIpv4);
  TRawPeer raw;
  raw.SendBytes(thread.loopback_address(), std::vector<uint8_t>(100, 7));
  ASSERT_TRUE(WaitUntil([&] { return thread.packets == 1; }));
  EXPECT_EQ(thread.last_length, 100);
  // Longer than the 2000-byte buffer: a failed receive.
  raw.SendBytes(thread.loopback_address(), std::vector<uint8_t>(2500, 7));
  // The failed receive is still passed on to DoPacket, with -1 as its length, and the thread keeps
  // running.
  ASSERT_TRUE(WaitUntil([&] { return thread.packets == 2; }));
  EXPECT_EQ(thread.last_length, -1);
}

TEST(MultiplayerSockThread, WakeRunsTheTimerAtOnce) {
  TProbeThread thread(false, 0, 100000);  // the period alone would not run it again
  thread.Start();
  ASSERT_TRUE(WaitUntil([&] { return thread.timers >= 1; }));  // the first period has passed at start
  // Taken after the first run, so the single further run can only come from Wake.
  const int32_t before = thread.timers;
  thread.Wake();
  EXPECT_TRUE(WaitUntil([&] { return thread.timers == before + 1; }, 2000));
}

TEST(MultiplayerSockThread, TimerRunsDespiteASteadyStreamOfDatagrams) {
  TProbeThread thread(false, 0, 50);
  thread.Start();
  TRawPeer raw;
  const int32_t before = thread.timers;
  // The 200 sends with 2 ms between them last at least 400 ms, time for about eight periods of 50.
  // Asking for more than two leaves room for a loaded machine.
  for (int i = 0; i < 200; ++i) {
    raw.SendBytes(thread.loopback_address(), {1});
    platform::SleepMilliseconds(2);
  }
  EXPECT_GT(thread.timers - before, 2);
}

TEST(MultiplayerSockThread, PortHeldElsewhereFailsAndStops) {
  TRawPeer holder;
  // With use_port set the thread needs exactly this port, which the raw peer already holds.
  TProbeThread thread(true, holder.socket.BoundPort(), 100);
  thread.Start();
  EXPECT_TRUE(thread.socket_failed());
  EXPECT_FALSE(thread.started());
  thread.StopThread();
}

TEST(MultiplayerSockThread, ZeroedAddressSendsNothing) {
  TProbeThread thread(false, 0, 100000);
  int32_t filtered = 0;
  // The filter takes the place of the real send, so it counts the datagrams that would have gone
  // out.
  thread.send_filter = [&](TSockThread&, const TSockAddr&, std::vector<uint8_t>) { ++filtered; };
  thread.Start();
  TPacket packet;
  TPacketWriter(packet, mtLeave);
  thread.SendPacket(TSockAddr{}, packet);
  EXPECT_EQ(filtered, 0);
  thread.SendPacket(thread.loopback_address(), packet);
  EXPECT_EQ(filtered, 1);
}

TEST(MultiplayerSockThread, AddressHelpers) {
  const TSockAddr a = MakeInetAddress(0xC0A80102, 27963);
  EXPECT_EQ(a[2], 0x6D);  // 27963 in network byte order
  EXPECT_EQ(a[3], 0x3B);
  std::string text = "unchanged";
  AddressToText(a, true, text);
  EXPECT_EQ(text, "192.168.1.2:27963");
  AddressToText(a, false, text);
  EXPECT_EQ(text, "192.168.1.2");
  AddressToText(TSockAddr{}, true, text);
  EXPECT_EQ(text, "");
  TSockAddr other{};
  other[0] = 23;
  // For an address of another family both helpers leave the text alone, unlike the zeroed address
  // above, which empties it.
  text = "kept";
  AddressToText(other, true, text);
  AddressKindText(other, text);
  EXPECT_EQ(text, "kept");
  AddressKindText(a, text);
  EXPECT_EQ(text, "TCP/IP");
  EXPECT_TRUE(IsPrivateAddress(a));
  EXPECT_TRUE(IsPrivateAddress(MakeInetAddress(0xAC1F0001, 1)));   // 172.31.0.1
  EXPECT_FALSE(IsPrivateAddress(MakeInetAddress(0xAC200001, 1)));  // 172.32.0.1
  EXPECT_FALSE(IsPrivateAddress(MakeInetAddress(kLoopbackIpv4, 1)));
}

}  // namespace
}  // namespace multiplayer_test
