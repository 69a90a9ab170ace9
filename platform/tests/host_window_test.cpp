/*
 * Feeds hand-made SDL events to the host window layer and checks the window messages that come
 * out. The fixture creates a 200 by 100 window whose procedure records into g_seen and then calls
 * the default procedure. Pushed events come back as messages from PeekHostMessage, and Drain
 * dispatches them to that procedure, so a test can look at the queue, at what the procedure saw,
 * or at both. Two tests post from several threads while the main thread pumps or destroys the
 * window; a plain test without a window covers the choice of video drivers.
 */
#include "platform/host_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "test_support/pin_libraries.h"
#include "platform/window_messages.h"

namespace platform {
namespace {

struct Seen {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};
// Global because the procedure is a plain function with no user pointer to reach the fixture. It
// outlives a single test, so SetUp has to clear it.
std::vector<Seen> g_seen;

intptr_t Recorder(HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  g_seen.push_back({message, wParam, lParam});
  // The default procedure has to run: the Alt+F4 test depends on it to lead from the key press to
  // the window's end.
  return DefaultWindowProcedure(window, message, wParam, lParam);
}

// Host events are made by hand and go through the real queue; SDL's offscreen
// video driver needs no display.
class HostWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 leaves a driver already named in the environment in place, so the tests can be
    // run on another one.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    g_seen.clear();
    HostWindowDesc desc;
    desc.caption = "test";
    desc.x = 30;
    desc.y = 40;
    desc.width = 200;
    desc.height = 100;
    desc.procedure = &Recorder;
    window_ = CreateHostWindow(desc);
    ASSERT_NE(window_, nullptr) << LastHostError();
    test_support::PinLoadedLibraries();  // the window loaded the OpenGL driver
    // Messages left over from creating the window are taken first and the record cleared after,
    // because draining itself adds to g_seen. Tests that count messages rely on this empty start.
    Drain();
    g_seen.clear();
  }
  void TearDown() override {
    test_support::PinLoadedLibraries();
    ShutdownHostVideo();
  }

  // Takes and dispatches every waiting message; returns them.
  std::vector<HostMessage> Drain() {
    std::vector<HostMessage> got;
    HostMessage m;
    // True takes the message off the queue; with false the loop would meet the same one again and
    // never end.
    while (PeekHostMessage(m, true)) {
      got.push_back(m);
      DispatchHostMessage(m);
    }
    return got;
  }
  // An SDL event must name its window by SDL id, so ids 1 to 63 are probed for the first live
  // window. 0 means that none was found.
  static uint32_t FirstId() {
    for (uint32_t id = 1; id < 64; ++id)
      if (SDL_GetWindowFromID(id)) return id;
    return 0;
  }

  void Key(bool down, SDL_Keycode sym, SDL_Scancode scan, uint16_t mod, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = FirstId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = FirstId();
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    SDL_PushEvent(&e);
  }
  // What a and b mean depends on the event: the new position for a move, the new size for a size
  // change.
  void WindowEvent(SDL_WindowEventID what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = FirstId();
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    SDL_PushEvent(&e);
  }

  HostWindow window_ = nullptr;
};

TEST_F(HostWindowTest, KeysBecomeVirtualKeyMessages) {
  struct Case {
    const char* what;
    SDL_Keycode sym;
    SDL_Scancode scan;
    uint16_t mod;
    uint32_t message;
    int key;
    // Independent of the message kind: Ctrl+Alt+X arrives as a plain KeyDown and still carries the
    // Alt flag.
    bool altFlag;
  } cases[] = {
      {"letter", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, wm::KeyDown, 'A', false},
      {"digit", SDLK_7, SDL_SCANCODE_7, KMOD_NONE, wm::KeyDown, '7', false},
      {"Alt+X", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, wm::SysKeyDown, 'X', true},
      {"Ctrl+Alt+X is no system key", SDLK_x, SDL_SCANCODE_X, KMOD_LALT | KMOD_LCTRL, wm::KeyDown, 'X', true},
      {"F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, wm::SysKeyDown, vk::F10, false},
      {"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, wm::KeyDown, vk::F12, false},
      {"Ctrl+Break", SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_LCTRL, wm::KeyDown, vk::Cancel, false},
      {"Page Up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, wm::KeyDown, vk::Prior, false},
      {"left arrow", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, wm::KeyDown, vk::Left, false},
      {"keypad 5", SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NUM, wm::KeyDown, vk::Numpad0 + 5, false},
      {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, wm::KeyDown, vk::Shift, false},
      {"Alt itself", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, wm::SysKeyDown, vk::Menu, true},
      {"semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_NONE, wm::KeyDown, vk::OemSemicolon, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Key(true, c.sym, c.scan, c.mod);
    // Only the first message is compared, since a press may bring a Char message after its key
    // message, as Return does in the next test.
    const auto got = Drain();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].message, c.message);
    EXPECT_EQ(got[0].wParam, static_cast<uintptr_t>(c.key));
    EXPECT_EQ((got[0].lParam & key_flags::AltDown) != 0, c.altFlag);
    EXPECT_EQ(got[0].lParam & key_flags::Released, 0);
    EXPECT_TRUE(IsKeyDown(c.key));
    // The release carries no modifier, so X pressed with Alt goes up as a plain KeyUp, while F10
    // and Alt itself still go up as SysKeyUp. It also leaves no key held for the next case.
    Key(false, c.sym, c.scan, KMOD_NONE);
    const auto up = Drain();
    ASSERT_FALSE(up.empty());
    EXPECT_EQ(up[0].message, c.key == vk::F10 || c.key == vk::Menu ? wm::SysKeyUp : wm::KeyUp);
    EXPECT_NE(up[0].lParam & key_flags::Released, 0);
    EXPECT_FALSE(IsKeyDown(c.key));
  }
}

TEST_F(HostWindowTest, CharactersFollowTheirKeys) {
  // No text event is pushed for Return, Ctrl+C or Backspace, so their characters must be made from
  // the key events: 13, 3 (C is the third letter) and 8. Backspace is sent as a repeat, which must
  // type as well.
  Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE);
  Key(true, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);
  Key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, true);
  Key(true, SDLK_s, SDL_SCANCODE_S, KMOD_LALT);  // Alt combinations type nothing
  // One Char comes for each UTF-16 unit. The bytes E2 82 AC give the single unit 0x20AC; F0 9F 98
  // 80 is U+1F600, too large for 16 bits, and gives the pair 0xD83D, 0xDE00.
  Text("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // a, e acute, euro, an emoji
  std::vector<std::pair<uint32_t, uintptr_t>> got;
  for (const HostMessage& m : Drain())
    if (m.message == wm::Char || m.message == wm::KeyDown || m.message == wm::SysKeyDown) got.push_back({m.message, m.wParam});
  const std::vector<std::pair<uint32_t, uintptr_t>> want = {
      {wm::KeyDown, vk::Return}, {wm::Char, 13},       {wm::KeyDown, 'C'},     {wm::Char, 3},
      {wm::KeyDown, vk::Back},   {wm::Char, 8},        {wm::SysKeyDown, 'S'}, {wm::Char, 'a'},
      {wm::Char, 0xE9},          {wm::Char, 0x20AC},   {wm::Char, 0xD83D},     {wm::Char, 0xDE00},
  };
  EXPECT_EQ(got, want);
}

TEST_F(HostWindowTest, AltF4ClosesThroughTheDefaultProcedure) {
  Key(true, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT);
  Drain();
  // The order is read from g_seen and not from Drain, because the record also holds messages that
  // reach the procedure without being taken from the queue.
  std::vector<uint32_t> order;
  for (const Seen& s : g_seen) order.push_back(s.message);
  EXPECT_EQ(order, (std::vector<uint32_t>{wm::SysKeyDown, wm::SysCommand, wm::Close, wm::Destroy}));
  EXPECT_FALSE(IsHostWindow(window_));
}

TEST_F(HostWindowTest, MouseMessagesCarryButtonsAndPoints) {
  const uint32_t id = FirstId();
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = id;
  e.motion.x = 15;
  e.motion.y = 25;
  e.motion.state = SDL_BUTTON_LMASK;
  SDL_PushEvent(&e);
  // SDL counts clicks in a row. The three downs land at got[1], got[3] and got[5], each followed
  // by its up; with the motion before them and the wheel after them that makes eight messages.
  for (uint8_t clicks : {1, 2, 3}) {
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.windowID = id;
    b.button.button = SDL_BUTTON_RIGHT;
    b.button.clicks = clicks;
    b.button.x = -3;  // captured outside the window
    b.button.y = 7;
    SDL_PushEvent(&b);
    b.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&b);
  }
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.windowID = id;
  w.wheel.y = -2;
  w.wheel.mouseX = 5;
  w.wheel.mouseY = 6;
  SDL_PushEvent(&w);
  std::vector<HostMessage> got;
  for (const HostMessage& m : Drain())
    if (m.message >= wm::MouseMove && m.message <= wm::MouseWheel) got.push_back(m);
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[0].message, wm::MouseMove);
  EXPECT_EQ(got[0].wParam & mk::LButton, mk::LButton);
  EXPECT_EQ(PointParamX(got[0].lParam), 15);
  EXPECT_EQ(PointParamY(got[0].lParam), 25);
  EXPECT_EQ(got[1].message, wm::RButtonDown);
  EXPECT_EQ(got[1].wParam & mk::RButton, mk::RButton);
  // The sign has to survive the packing into lParam, since a captured mouse can be left of or
  // above the window.
  EXPECT_EQ(PointParamX(got[1].lParam), -3);
  EXPECT_EQ(got[2].message, wm::RButtonUp);
  // On a release the button state is the one after the event, so the released button is no longer
  // in it.
  EXPECT_EQ(got[2].wParam & mk::RButton, 0u);
  EXPECT_EQ(got[3].message, wm::RButtonDblClk);
  EXPECT_EQ(got[5].message, wm::RButtonDown) << "a third click starts a new pair";
  EXPECT_EQ(got[7].message, wm::MouseWheel);
  // The high word is unsigned; the cast to 16 signed bits brings back the direction, here two
  // notches in the negative sense.
  EXPECT_EQ(static_cast<int16_t>(HighWord(got[7].wParam)), -2 * kWheelDelta);
  int sx = 5, sy = 6;
  ClientToScreen(window_, sx, sy);
  EXPECT_EQ(PointParamX(got[7].lParam), sx) << "the wheel reports screen coordinates";
  EXPECT_EQ(PointParamY(got[7].lParam), sy);
  int cx = 0, cy = 0;
  // The cursor stays where the last button event put it, at -3, 7; the wheel event's own 5, 6 does
  // not move it.
  ASSERT_TRUE(GetCursorScreenPos(cx, cy));
  ScreenToClient(window_, cx, cy);
  EXPECT_EQ(cx, -3);
  EXPECT_EQ(cy, 7);
}

TEST_F(HostWindowTest, WindowEventsAndLeaveTracking) {
  WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  WindowEvent(SDL_WINDOWEVENT_MOVED, 50, 60);
  WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 320, 240);
  WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  WindowEvent(SDL_WINDOWEVENT_LEAVE);  // not tracked: no message
  std::vector<HostMessage> got;
  // SetCursor messages are left out, so the count of four holds however many of them arrive.
  for (const HostMessage& m : Drain())
    if (m.message != wm::SetCursor) got.push_back(m);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].message, wm::ActivateApp);
  EXPECT_EQ(got[0].wParam, 1u);
  EXPECT_EQ(got[1].message, wm::Move);
  EXPECT_EQ(PointParamX(got[1].lParam), 50);
  EXPECT_EQ(PointParamY(got[1].lParam), 60);
  EXPECT_EQ(got[2].message, wm::Size);
  EXPECT_EQ(got[2].wParam, size_kind::Restored);
  EXPECT_EQ(PointParamX(got[2].lParam), 320);
  EXPECT_EQ(got[3].wParam, size_kind::Minimized);

  TrackMouseLeave(window_);
  WindowEvent(SDL_WINDOWEVENT_LEAVE);
  WindowEvent(SDL_WINDOWEVENT_LEAVE);
  int leaves = 0;
  for (const HostMessage& m : Drain()) leaves += m.message == wm::MouseLeave;
  EXPECT_EQ(leaves, 1) << "tracking is armed for one leave";
}

TEST_F(HostWindowTest, CloseRequestsReachTheProcedure) {
  WindowEvent(SDL_WINDOWEVENT_CLOSE);
  SDL_Event quit{};
  quit.type = SDL_QUIT;  // a termination request asks every window to close
  SDL_PushEvent(&quit);
  // The messages are taken but not dispatched. Dispatching the first Close would destroy the
  // window through the default procedure, and the quit request would find no window left to ask.
  HostMessage m;
  ASSERT_TRUE(PeekHostMessage(m, true));
  EXPECT_EQ(m.message, wm::Close);
  ASSERT_TRUE(PeekHostMessage(m, true));
  EXPECT_EQ(m.message, wm::Close);
  EXPECT_FALSE(PeekHostMessage(m, true));
}

TEST_F(HostWindowTest, PostedMessagesQuitAndDestroyedWindows) {
  EXPECT_TRUE(PostHostMessage(window_, wm::Command, 1002, 0));
  // The command posted earlier must come out before the quit. WaitHostMessage returns false for
  // the quit message but still fills it in, so a message loop can end on the return value alone.
  PostQuitHostMessage(0);
  HostMessage m;
  ASSERT_TRUE(WaitHostMessage(m));
  EXPECT_EQ(m.message, wm::Command);
  EXPECT_EQ(m.window, window_);
  EXPECT_FALSE(WaitHostMessage(m));
  EXPECT_EQ(m.message, wm::Quit);

  PostHostMessage(window_, wm::Command, 1, 0);
  DestroyHostWindow(window_);
  EXPECT_FALSE(PeekHostMessage(m, false)) << "a destroyed window's messages are dropped";
  EXPECT_FALSE(PostHostMessage(window_, wm::Command, 1, 0));
  EXPECT_EQ(SendHostMessage(window_, wm::Command, 1, 0), 0);
  ASSERT_FALSE(g_seen.empty());
  // Destroy as the last entry shows that neither the command still queued nor the one sent
  // afterwards reached the procedure.
  EXPECT_EQ(g_seen.back().message, wm::Destroy);
}

TEST_F(HostWindowTest, AcceleratorsTurnKeysIntoCommands) {
  const Accelerator table[] = {{vk::Return, accel_mod::Alt, 1002}, {'X', accel_mod::Alt, 1001}};
  Key(true, SDLK_x, SDL_SCANCODE_X, KMOD_LALT);
  Key(true, SDLK_x, SDL_SCANCODE_X, KMOD_NONE);
  // The table asks for Alt without naming a side, so the right Alt key must match too. The plain X
  // before it must not.
  Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT);
  HostMessage m;
  int translated = 0;
  // A translated key is not dispatched: the translation has already delivered its command to the
  // procedure, and the key would otherwise be handled a second time.
  while (PeekHostMessage(m, true))
    if (TranslateHostAccelerator(window_, table, m))
      ++translated;
    else
      DispatchHostMessage(m);
  EXPECT_EQ(translated, 2);
  std::vector<uintptr_t> commands;
  for (const Seen& s : g_seen)
    if (s.message == wm::Command) commands.push_back(s.wParam);
  // The low word is the command and the 1 in the high word marks it as coming from an accelerator:
  // 1001 + 65536 = 66537. The order is that of the key presses.
  EXPECT_EQ(commands, (std::vector<uintptr_t>{1001 | (1u << 16), 1002 | (1u << 16)}));
}

TEST_F(HostWindowTest, TimersFireUntilKilled) {
  SetHostTimer(window_, 666, 10);
  HostMessage m;
  bool fired = false;
  // Up to 200 rounds with pauses of 2 ms allow about 400 ms for a timer of 10 ms.
  for (int i = 0; i < 200 && !fired; ++i) {
    if (PeekHostMessage(m, true) && m.message == wm::Timer) {
      EXPECT_EQ(m.wParam, 666u);
      fired = true;
    } else {
      SDL_Delay(2);
    }
  }
  EXPECT_TRUE(fired);
  KillHostTimer(window_, 666);
  // A witness timer set after the kill with the same interval is due no sooner
  // than the killed one would be again: until it fires, and with it, no
  // message of the killed timer may come.
  SetHostTimer(window_, 667, 10);
  bool witnessed = false;
  // The limit is fixed once, before the first round, so a timer that never fires fails the test
  // after ten seconds and does not hang it.
  for (const uint64_t limit = SDL_GetTicks64() + 10000; !witnessed && SDL_GetTicks64() < limit;) {
    if (!PeekHostMessage(m, true)) {
      SDL_Delay(2);
    } else if (m.message == wm::Timer) {
      EXPECT_EQ(m.wParam, 667u) << "the killed timer fired";
      witnessed = m.wParam == 667u;
    }
  }
  EXPECT_TRUE(witnessed) << "the witness timer did not fire";
  // Killing must also remove a timer message that is already waiting, so the rest of the queue may
  // hold none.
  KillHostTimer(window_, 667);
  while (PeekHostMessage(m, true)) EXPECT_NE(m.message, wm::Timer);
}

TEST_F(HostWindowTest, GeometryAndScreenModes) {
  // Only the round trip is compared, which holds wherever the driver has placed the window.
  int x = 3, y = 4;
  ClientToScreen(window_, x, y);
  ScreenToClient(window_, x, y);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  // The size given is that of the client area. Borders and a title may add to the outer rectangle,
  // which is why that is only compared as at least as large.
  ResizeHostWindow(window_, 320, 200);
  EXPECT_EQ(GetHostClientRect(window_).Width(), 320);
  const HostRect outer = GetHostWindowRect(window_);
  EXPECT_GE(outer.Width(), 320);
  EXPECT_GE(outer.Height(), 200);
  EXPECT_GT(MonitorRectOfWindow(window_).Width(), 0);
  EXPECT_GT(DesktopWorkArea().Width(), 0);
  EXPECT_EQ(GetHostScreenMode(window_), ScreenMode::Windowed);
  ASSERT_TRUE(SetHostScreenMode(window_, ScreenMode::FullScreenDesktop)) << LastHostError();
  EXPECT_EQ(GetHostScreenMode(window_), ScreenMode::FullScreenDesktop);
  ASSERT_TRUE(SetHostScreenMode(window_, ScreenMode::Windowed)) << LastHostError();
  EXPECT_EQ(GetHostScreenMode(window_), ScreenMode::Windowed);
}

TEST_F(HostWindowTest, OpenGLContextOnTheWindow) {
  GLContextHandle context = CreateGLContext(window_, GLPixelFormat{});
  ASSERT_NE(context, nullptr) << LastHostError();
  EXPECT_TRUE(MakeGLCurrent(window_, context));
  int w = 0, h = 0;
  GetDrawableSize(window_, w, h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 100);
  // A driver may refuse to wait for the vertical sync, so the interval is read back only if it was
  // accepted.
  if (SetSwapInterval(1)) {
    EXPECT_EQ(GetSwapInterval(), 1);
  }
  SetSwapInterval(0);
  SwapHostWindow(window_);
  // A null context releases the current one, so that it is no longer in use when it is deleted.
  EXPECT_TRUE(MakeGLCurrent(window_, nullptr));
  DeleteGLContext(context);
  const HostRect client = GetHostClientRect(window_);
  EXPECT_EQ(client.Width(), 200);
  EXPECT_EQ(client.Height(), 100);
}

// Worker threads post to the main window while the main thread takes and
// dispatches messages: every message arrives once, each thread's in its order.
TEST_F(HostWindowTest, ThreadsPostWhileTheMainThreadPumps) {
  constexpr int kThreads = 4;
  constexpr int kEach = 2000;
  std::atomic<int> finished{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value, because t changes while the threads are already
    // running.
    posters.emplace_back([this, t, &finished] {
      for (int i = 0; i < kEach; ++i) PostHostMessage(window_, wm::Command, static_cast<uintptr_t>(t), i);
      // Thread 0 posts the quit behind its own 2000 commands, but other threads may still be
      // posting. The quit can therefore arrive before their last messages, and the loop below goes
      // on until it has both.
      if (t == 0) PostQuitHostMessage(7);
      ++finished;
    });
  }
  std::vector<int> next(kThreads, 0);
  int received = 0, outOfOrder = 0;
  bool quit = false;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((received < kThreads * kEach || !quit) && std::chrono::steady_clock::now() < giveUp) {
    HostMessage m;
    if (!PeekHostMessage(m, true)) {
      // The order matters: a message may have come in since the failed take. Once all posters have
      // finished, a second look that finds nothing is final.
      if (finished == kThreads && !PeekHostMessage(m, false)) break;  // nothing more will come
      // With a null pointer SDL waits up to 10 ms for an event but leaves it in the queue, so no
      // message is lost here.
      SDL_WaitEventTimeout(nullptr, 10);
      continue;
    }
    DispatchHostMessage(m);
    if (m.message == wm::Quit) {
      quit = m.wParam == 7;
      continue;
    }
    if (m.message != wm::Command) continue;
    ASSERT_LT(m.wParam, static_cast<uintptr_t>(kThreads));
    if (m.lParam != next[m.wParam]) ++outOfOrder;
    // The count resumes after the number received, so a gap counts once: with 5 expected and 7
    // received, outOfOrder grows by one and 8 is expected next.
    next[m.wParam] = static_cast<int>(m.lParam) + 1;
    ++received;
  }
  for (std::thread& p : posters) p.join();
  EXPECT_EQ(received, kThreads * kEach);
  EXPECT_EQ(outOfOrder, 0);
  EXPECT_TRUE(quit);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kEach) << "thread " << t;
}

// A window destroyed while threads post to it: their posts start failing, and
// none of their messages is left behind for the gone window.
TEST_F(HostWindowTest, PostsToAWindowBeingDestroyedFailCleanly) {
  constexpr int kThreads = 3;
  // The main thread waits for 100 accepted posts, so that the queue has had messages for the
  // window before it is destroyed. The stopped counter ends that wait if posting fails early.
  std::atomic<int> accepted{0}, stopped{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([this, &accepted, &stopped] {
      while (PostHostMessage(window_, wm::Command, 1, 0)) ++accepted;
      ++stopped;
    });
  }
  while (accepted < 100 && stopped == 0) std::this_thread::yield();
  EXPECT_EQ(stopped, 0) << "posts failed before the window was destroyed";
  DestroyHostWindow(window_);
  // The posters end only when a post fails, so this returns only if posting to the gone window is
  // refused. Joining before the queue is emptied makes sure that nothing can be added behind the
  // check.
  for (std::thread& p : posters) p.join();
  HostMessage m;
  int left = 0;
  while (PeekHostMessage(m, true)) left += m.window == window_;
  EXPECT_EQ(left, 0);
  EXPECT_FALSE(PostHostMessage(window_, wm::Command, 1, 0));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Without a driver named, only drivers that show on a display are tried.
TEST(DisplayDrivers, OnlyDriversThatShowOnADisplay) {
  const std::vector<std::string> all = {"x11", "wayland", "KMSDRM", "offscreen", "dummy", "evdev"};
  EXPECT_EQ(DisplayDrivers(all, true), "x11,wayland,KMSDRM");
  // The flag decides about wayland alone; the other drivers keep their order.
  EXPECT_EQ(DisplayDrivers(all, false), "x11,KMSDRM");
  // With no driver fit for a display the answer is empty and does not fall back to offscreen.
  EXPECT_EQ(DisplayDrivers({"offscreen", "dummy"}, true), "");
}

}  // namespace
}  // namespace platform
