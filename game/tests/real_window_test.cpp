// QuelOGL in a real window on a virtual X server.
//
// Runs only from its own ctest entry, which starts it under a virtual X server
// (scripts/with-xvfb.sh) with QUEL_REAL_WINDOW_TEST set; everywhere else it is
// skipped. The game starts on a
// copy of the demo folder's archives with its own quel.ini (windowed) and a
// registry that picks 800 x 600; the test finds the window on the X server and
// checks its size. It walks the player's road with synthetic input (XTest): the
// main menu shows over its background; the profile window makes a new profile
// through the name editor (its folder appears); the skirmish list starts the
// demo mission, read back from the server until the game screen shows and the
// software cursor is where the pointer is (the picture is kept in the build
// folder); the pointer moves again to see the next frames follow; Esc and the
// file menu leave the mission back to the menu; a second skirmish starts; and
// the file menu's "Quit game" ends the program, which must end with code 0.
//
// The test never sleeps a fixed time: after each click or key it waits for what
// it did, as the program's trace (QUEL_TEST_TRACE) tells it: the form shown
// and the control focused, the session's tick, where the people stand and what
// is selected, each wait bounded by a limit that only a hang reaches. X delivers
// the synthetic events in the order sent, so a click or a key needs no pause.
#include "game/tests/real_window_fixture.h"

#include <sstream>

#include "foundation/archive/pak.h"
#include "platform/host_paths.h"

namespace {

TEST_F(RealWindow, MenuNewProfileSkirmishAndQuitWithCodeZero) {
  MakeProgramFolder();
  Start();
  const Window window = FindGameWindow();
  ASSERT_NE(window, 0u) << "no window named " << kCaption;

  XWindowAttributes attributes{};
  ASSERT_TRUE(WaitFor([&] {
    XGetWindowAttributes(display_, window, &attributes);
    return attributes.map_state == IsViewable;
  }, std::chrono::seconds(10)));
  EXPECT_EQ(attributes.width, kWidth);
  EXPECT_EQ(attributes.height, kHeight);

  const int menuLeft = kMenuLeft, menuTop = kMenuTop;
  const auto menuShown = MenuShown;
  Capture shot;
  const bool menu = WaitFor([&] {
    shot = Grab(display_, window, kWidth, kHeight);
    return menuShown(shot);
  }, std::chrono::seconds(15));
  // The menu as the game screen's snapshot is kept: in the build folder.
  SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "main_menu_snapshot.tga");
  ASSERT_TRUE(menu) << "no main menu";

  // A new profile: the profile window from the first button, "new", a name
  // typed into the name editor and Enter.
  ASSERT_TRUE(WaitForForm("MainMenu")) << "the main menu is not active: " << LastForm();
  Click(window, menuLeft + 20 + 112, menuTop + 24 + 12);
  ASSERT_TRUE(WaitForForm("Profile")) << "no profile window: " << LastForm();
  const int profileLeft = (kWidth - 312) / 2, profileTop = (kHeight - 264) / 2;
  Click(window, profileLeft + 196 + 48, profileTop + 24 + 12);
  ASSERT_TRUE(WaitForForm("Add_or_Rename")) << "no name editor: " << LastForm();
  for (KeySym k : {XK_t, XK_e, XK_s, XK_t, XK_e, XK_r}) Key(k);
  Key(XK_Return);
  EXPECT_TRUE(WaitFor([&] { return fs::is_directory(root_ / "program" / "UserProfiles" / "normal" / "tester"); },
                      std::chrono::seconds(10)))
      << "no profile folder";
  ASSERT_TRUE(WaitFor([&] {
    shot = Grab(display_, window, kWidth, kHeight);
    return menuShown(shot);
  }, std::chrono::seconds(10)))
      << "the menu did not come back";

  // The skirmish: the demo mission behind the loading screen.
  StartSkirmish(window, menuLeft, menuTop);

  // The game screen: the top bar across the top, the panels along the bottom
  // and the map between them. The order cursor's tip is at the pointer.
  const auto cursorAt = OrderCursorAt;
  const auto screenShown = [](const Capture& c) {
    const int bottom = kHeight - 40;
    return c.Lit(0, 0, kWidth, 20) > kWidth * 10 && c.Lit(0, bottom, kWidth, 40) > kWidth * 20 &&
           c.Lit(0, 100, kWidth, 300) > kWidth * 100;
  };
  MovePointer(window, 200, 150);
  EXPECT_TRUE(WaitFor([&] {
    shot = Grab(display_, window, kWidth, kHeight);
    return screenShown(shot) && cursorAt(shot, 200, 150);
  }, std::chrono::seconds(10)))
      << "no frame of the game screen with the cursor at the pointer";
  SaveCapture(shot, root_ / "screenshot.tga");
  // The game screen as the map-view snapshot is kept: in the build folder.
  SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "game_screen_snapshot.tga");

  // Frames go on: the cursor follows the pointer.
  MovePointer(window, 600, 350);
  EXPECT_TRUE(WaitFor([&] {
    shot = Grab(display_, window, kWidth, kHeight);
    return cursorAt(shot, 600, 350) && !cursorAt(shot, 200, 150);
  }, std::chrono::seconds(10)))
      << "the cursor did not follow the pointer";

  // Esc opens the file menu (216 pixels wide and high, centred in the band the
  // American interface leaves free: left 292, top 126; its entries 24 pixels
  // apart from 12 below its top). "Leave mission" (the fifth shown entry) asks
  // first; Yes (the left button of the centred 216 x 96 question) goes back to
  // the main menu.
  const int entryX = 400;
  const auto entryY = [](int row) { return 126 + 12 + row * 24 + 12; };
  const int yesX = (kWidth - 216) / 2 + 14 + 40, yesY = (kHeight - 96) / 2 + 66 + 12;
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, entryX, entryY(4));
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no question: " << LastForm();
  Click(window, yesX, yesY);
  EXPECT_TRUE(WaitFor([&] {
    shot = Grab(display_, window, kWidth, kHeight);
    return menuShown(shot);
  }, std::chrono::seconds(10)))
      << "leaving the mission did not return to the menu";

  // A second skirmish, then "Quit game" (the sixth shown entry) and Yes end the
  // program with code 0.
  StartSkirmish(window, menuLeft, menuTop);
  EXPECT_TRUE(WaitFor([&] {
    shot = Grab(display_, window, kWidth, kHeight);
    return screenShown(shot);
  }, std::chrono::seconds(10)))
      << "no game screen after the second start";
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, entryX, entryY(5));
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no question: " << LastForm();
  Click(window, yesX, yesY);
  EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 0);
}

// The player's road with a saved game: a new profile, the skirmish, one order
// (a right click on a hex, which the selected units walk to), the game saved through the file menu and the saved-game
// list, back to the menu, the save loaded from the list behind the campaign's
// side choice, and quit. The program's lines give the session's tick and world
// digest after the save and after the load: the loaded game continues where
// the save left it.
TEST_F(RealWindow, OrderSaveBackToTheMenuLoadFromTheListAndQuit) {
  MakeProgramFolder();
  Start();
  const Window window = FindGameWindow();
  ASSERT_NE(window, 0u) << "no window named " << kCaption;
  const int menuLeft = kMenuLeft, menuTop = kMenuTop;
  const auto menuShown = MenuShown;
  const auto screenShown = [](const Capture& c) {
    return c.Lit(0, 0, kWidth, 20) > kWidth * 10 && c.Lit(0, kHeight - 40, kWidth, 40) > kWidth * 20 &&
           c.Lit(0, 100, kWidth, 300) > kWidth * 100;
  };
  const auto differing = [](const Capture& a, const Capture& b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += a.At(x, y) != b.At(x, y) ? 1 : 0;
    return n;
  };
  Capture shot;
  const auto waitFor = [&](const std::function<bool(const Capture&)>& shown, int seconds) {
    return WaitFor([&] {
      shot = Grab(display_, window, kWidth, kHeight);
      return shown(shot);
    }, std::chrono::seconds(seconds));
  };
  ASSERT_TRUE(waitFor(menuShown, 20)) << "no main menu";

  // A new profile, whose save folder the save goes to.
  ASSERT_TRUE(WaitForForm("MainMenu")) << "the main menu is not active: " << LastForm();
  Click(window, menuLeft + 20 + 112, menuTop + 24 + 12);
  ASSERT_TRUE(WaitForForm("Profile")) << "no profile window: " << LastForm();
  const int profileLeft = (kWidth - 312) / 2, profileTop = (kHeight - 264) / 2;
  Click(window, profileLeft + 196 + 48, profileTop + 24 + 12);
  ASSERT_TRUE(WaitForForm("Add_or_Rename")) << "no name editor: " << LastForm();
  for (KeySym k : {XK_r, XK_o, XK_a, XK_d, XK_e, XK_r}) Key(k);
  Key(XK_Return);
  ASSERT_TRUE(waitFor(menuShown, 10)) << "the menu did not come back";

  // The skirmish. The mission starts with two soldiers and the buggy selected;
  // a right click on a free hex orders them there, and they show up around it.
  // The picture before the order is one the game drew after the objectives.
  StartSkirmish(window, menuLeft, menuTop);
  ASSERT_TRUE(WaitForForm("GameScreen")) << "the game screen is not active: " << LastForm();
  ASSERT_TRUE(waitFor(screenShown, 15)) << "no game screen";
  // The fastest speed (numeric-pad + from the middle speed 4 up to 7): the
  // units walk sooner, and the waits count the game's ticks.
  for (int step = 0; step < 3; ++step) Key(XK_KP_Add);
  const Capture before = Grab(display_, window, kWidth, kHeight);
  RightClick(window, 430, 280);
  EXPECT_TRUE(waitFor([&](const Capture& c) { return differing(before, c, 400, 250, 60, 60) > 300; }, 30))
      << "nothing arrived at the ordered hex";
  // The save comes after they stopped there: the area around the hex holds still
  // over 45 ticks (a second and a half of the game; a slow build walks them for
  // a while in the wall clock's time), looked at for the game's first 3,000.
  for (Capture last = Grab(display_, window, kWidth, kHeight); LastTick() < 3000;) {
    ASSERT_TRUE(WaitForTicks(45)) << "the session stopped";
    const Capture now = Grab(display_, window, kWidth, kHeight);
    if (differing(last, now, 370, 220, 120, 120) == 0) break;
    last = now;
  }

  // Save through the file menu (its second entry) and the list: a name and Enter.
  const int entryX = 400;
  const auto entryY = [](int row) { return 126 + 12 + row * 24 + 12; };
  const int yesX = (kWidth - 216) / 2 + 14 + 40, yesY = (kHeight - 96) / 2 + 66 + 12;
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, entryX, entryY(1));
  ASSERT_TRUE(WaitForForm("LoadForm")) << "no saved-game list: " << LastForm();
  for (KeySym k : {XK_f, XK_i, XK_r, XK_s, XK_t}) Key(k);
  Key(XK_Return);
  const std::string saved = ProgramLine("QuelOGL: saved first at ", std::chrono::seconds(15));
  ASSERT_FALSE(saved.empty()) << "no save";
  EXPECT_TRUE(fs::exists(root_ / "program" / "UserProfiles" / "normal" / "roader" / "GameSaves" / "first.qmp"));
  EXPECT_NE(saved.rfind("tick 0 ", 0), 0u) << "the game ran before the save: " << saved;
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no message that the game was saved: " << LastForm();
  Key(XK_Return);
  ASSERT_TRUE(WaitForForm("GameScreen")) << "the message stayed: " << LastForm();

  // Back to the menu: "Leave mission" and Yes.
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, entryX, entryY(4));
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no question: " << LastForm();
  Click(window, yesX, yesY);
  ASSERT_TRUE(waitFor(menuShown, 10)) << "leaving the mission did not return to the menu";

  // The campaign's side choice (800 x 600 at the screen's corner) and its Load;
  // the list selects its first (only) save and Enter loads it.
  ASSERT_TRUE(WaitForForm("MainMenu")) << "the main menu is not active: " << LastForm();
  Click(window, menuLeft + 20 + 112, menuTop + 68 + 12);
  ASSERT_TRUE(WaitForForm("Choose side")) << "no side choice: " << LastForm();
  Click(window, 288 + 112, 324 + 12);
  ASSERT_TRUE(WaitForForm("LoadForm")) << "no saved-game list: " << LastForm();
  Key(XK_Return);
  const std::string loaded = ProgramLine("QuelOGL: loaded first at ", std::chrono::seconds(15));
  EXPECT_EQ(loaded, saved) << "the loaded game is not where the save left it";
  EXPECT_TRUE(waitFor(screenShown, 10)) << "no game screen after the load";

  // Quit: "Quit game" and Yes end the program with code 0.
  ASSERT_TRUE(WaitForForm("GameScreen")) << "the game screen is not active: " << LastForm();
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, entryX, entryY(5));
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no question: " << LastForm();
  Click(window, yesX, yesY);
  EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 0);
}

// A person selected by a click walks to the hex a right click names. The game
// runs with QUEL_TEST_TRACE, which prints between frames where the player's
// people stand (their hexes from the world the session steps, and where they
// are drawn), the hex under the pointer and the selection; the test aims with
// them and checks the person's hex. The game screen is kept in the build folder.
// The file menu's restart then starts the mission again from its beginning.
TEST_F(RealWindow, APersonSelectedByAClickWalksToTheRightClickedHex) {
  MakeProgramFolder();
  Start({"QUEL_TEST_TRACE=1"});
  const Window window = FindGameWindow();
  ASSERT_NE(window, 0u) << "no window named " << kCaption;
  const int menuLeft = kMenuLeft, menuTop = kMenuTop;
  const auto menuShown = MenuShown;
  ASSERT_TRUE(WaitFor([&] { return menuShown(Grab(display_, window, kWidth, kHeight)); }, std::chrono::seconds(20)))
      << "no main menu";
  StartSkirmish(window, menuLeft, menuTop);
  ASSERT_FALSE(ProgramLine("QuelOGL: person ", std::chrono::seconds(60)).empty()) << "no game session";
  // The fastest speed (numeric-pad + from the middle speed 4 up to 7): the
  // waits below count the game's ticks, and the people walk sooner.
  for (int step = 0; step < 3; ++step) Key(XK_KP_Add);

  // The view settles: the mission's script may move it at its start. Aiming
  // waits until no person's line changed over 60 ticks (two seconds of the
  // game), looked at for the game's first 600 ticks.
  const int startTick = LastTick();
  WaitFor([&] {
    const std::map<int, int> moved = PeopleMovedAt();
    int last = -1;
    for (const auto& [number, tick] : moved) last = std::max(last, tick);
    return LastTick() - last >= 60 || LastTick() - startTick >= 600;
  }, std::chrono::seconds(60));

  // The pointer relates the map window's pixels to the window's: two points 7
  // and 5 pixels apart give two lines that far apart.
  TPointerLine first, second;
  ASSERT_TRUE(PointerTaken(window, kWidth / 2, kHeight / 2));
  ASSERT_TRUE(LastPointer(first)) << "no pointer line";
  MovePointer(window, kWidth / 2 + 7, kHeight / 2 + 5);
  ASSERT_TRUE(WaitFor([&] {
    return LastPointer(second) && second.view_x == first.view_x + 7 && second.view_y == first.view_y + 5;
  }, std::chrono::seconds(10))) << "the pointer lines do not follow the pointer";
  const int offsetX = kWidth / 2 + 7 - second.view_x, offsetY = kHeight / 2 + 5 - second.view_y;

  // The pointer goes to a window point, and the test waits for the pointer
  // line of that point: the program has taken every event sent before.
  const auto pointTo = [&](int x, int y, TPointerLine& line) {
    MovePointer(window, x, y);
    return WaitFor([&] { return LastPointer(line) && line.view_x + offsetX == x && line.view_y + offsetY == y; },
                   std::chrono::seconds(20));
  };

  // A person of the player's standing still inside the map window (no new line
  // over 20 ticks) is clicked; people may go about their jobs: one that walks
  // off is tried again later.
  const auto inView = [&](const TPersonLine& p) {
    const int x = p.view_x + offsetX, y = p.view_y + offsetY;
    return x > 40 && x < kWidth - 40 && y > 60 && y < kHeight - 140;
  };
  TPersonLine chosen;
  bool selected = false;
  for (int attempt = 0; attempt < 8 && !selected; ++attempt) {
    if (attempt > 0) {
      ASSERT_TRUE(WaitForTicks(20)) << "the session stopped";
    }
    const std::map<int, int> moved = PeopleMovedAt();
    for (const auto& [number, p] : LastPeople()) {
      if (LastTick() - moved.at(number) < 20 || !inView(p)) continue;
      chosen = p;
      Click(window, p.view_x + offsetX, p.view_y + offsetY);
      TPointerLine after;
      ASSERT_TRUE(pointTo(p.view_x + offsetX + 1, p.view_y + offsetY, after)) << "no pointer line after the click";
      selected = WaitFor([&] { return LastSelection() == std::to_string(number); }, std::chrono::seconds(5));
      break;
    }
  }
  const TPersonLine* person = &chosen;
  const int number = chosen.number;
  ASSERT_TRUE(selected) << "no click selected a person of the player alone; selected: " << LastSelection() << "\n"
                        << TraceTail();

  // A free hex some distance away: the pointer goes to a few points around the
  // person until one lies over a free hex. The mission's script may still move
  // the view (its camera follows what the scout reports): the order counts once
  // the hex under the pointer stayed the same from before the right click until
  // after it, and is given again at the person's new place otherwise. A walk may
  // end short of its hex (no path ends within a few hexes of a place another
  // unit keeps as its own, such as the bases' people at work): once the person
  // stood still elsewhere for a while, a new hex is chosen, for three rounds.
  TPointerLine target;
  bool arrived = false;
  std::string walked;
  for (int round = 0; round < 3 && !arrived; ++round) {
    bool orderHeld = false;
    for (int attempt = 0; attempt < 5 && !orderHeld; ++attempt) {
      const std::map<int, TPersonLine> people = LastPeople();
      if (const auto now = people.find(number); now != people.end()) chosen = now->second;
      bool found = false;
      const int around[][2] = {{150, 0}, {-150, 0}, {0, 110}, {0, -110}, {150, 90}, {-150, -90}, {150, -90}, {-150, 90}};
      for (const auto& d : around) {
        const int x = person->view_x + offsetX + d[0], y = person->view_y + offsetY + d[1];
        if (x < 20 || x > kWidth - 20 || y < 40 || y > kHeight - 140) continue;
        if (!pointTo(x, y, target)) continue;
        const int dx = target.hex_x - person->hex_x, dy = target.hex_y - person->hex_y;
        if (target.free && dx * dx + dy * dy >= 9) {
          found = true;
          break;
        }
      }
      ASSERT_TRUE(found) << "no free hex around person " << number;
      // The hex stays under the pointer over ten ticks before the right click,
      // and is still under it once the program took the click.
      const auto sameHex = [&](const TPointerLine& still) {
        return still.hex_x == target.hex_x && still.hex_y == target.hex_y;
      };
      ASSERT_TRUE(WaitForTicks(10)) << "the session stopped";
      TPointerLine still;
      if (!LastPointer(still) || !sameHex(still)) continue;
      RightClick(window, target.view_x + offsetX, target.view_y + offsetY);
      orderHeld = pointTo(target.view_x + offsetX + 1, target.view_y + offsetY, still) && sameHex(still);
    }
    ASSERT_TRUE(orderHeld) << "the view kept moving under the pointer\n" << TraceTail();

    // The session's world has the person walk there: its hex in the trace (it
    // may walk on afterwards to a job of its own).
    const size_t ordered = TraceLines().size();
    const auto linesOfPerson = [&] {
      std::string lines;
      const std::vector<std::string> all = TraceLines();
      const std::string prefix = "QuelOGL: person " + std::to_string(number) + " at ";
      for (size_t i = ordered; i < all.size(); ++i)
        if (all[i].rfind(prefix, 0) == 0) lines += all[i] + "\n";
      return lines;
    };
    const std::string there = "QuelOGL: person " + std::to_string(number) + " at " + std::to_string(target.hex_x) +
                              "," + std::to_string(target.hex_y) + " ";
    // Arrived, or no new line of the person over 240 ticks (eight seconds of
    // the game): it stopped.
    std::string seen = linesOfPerson();
    int quiet = LastTick();
    WaitFor([&] {
      const std::string now = linesOfPerson();
      if (now.find(there) != std::string::npos) return arrived = true;
      if (now != seen) {
        seen = now;
        quiet = LastTick();
      }
      return LastTick() - quiet > 240;
    }, std::chrono::seconds(90));
    walked += "round " + std::to_string(round + 1) + " to " + std::to_string(target.hex_x) + "," +
              std::to_string(target.hex_y) + ":\n" + seen;
  }
  EXPECT_TRUE(arrived) << "person " << number << " reached none of the hexes it was sent to\n" << walked;
  const Capture shot = Grab(display_, window, kWidth, kHeight);
  SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "person_walked_snapshot.tga");

  // The file menu's "Restart mission" (the fourth shown entry) and Yes start the
  // mission again: its objectives show once more and the person stands where
  // its first line put it.
  const int entryX = 400;
  const auto entryY = [](int row) { return 126 + 12 + row * 24 + 12; };
  const int yesX = (kWidth - 216) / 2 + 14 + 40, yesY = (kHeight - 96) / 2 + 66 + 12;
  std::string start;
  for (const std::string& line : TraceLines())
    if (line.rfind("QuelOGL: person " + std::to_string(number) + " at ", 0) == 0) {
      start = line.substr(0, line.find(" drawn at "));
      break;
    }
  ASSERT_FALSE(start.empty());
  const size_t shownBefore = CountLines("QuelOGL: objectives shown");
  const size_t hiddenBefore = CountLines("QuelOGL: objectives hidden");
  const size_t restarted = TraceLines().size();
  // The menu is open once most of its square differs from the game under it.
  const Capture game = Grab(display_, window, kWidth, kHeight);
  const auto menuOpen = [&] {
    const Capture now = Grab(display_, window, kWidth, kHeight);
    int n = 0;
    for (int y = 126; y < 126 + 216; ++y)
      for (int x = 292; x < 292 + 216; ++x) n += now.At(x, y) != game.At(x, y) ? 1 : 0;
    return n > 216 * 216 / 2;
  };
  Key(XK_Escape);
  ASSERT_TRUE(WaitFor(menuOpen, std::chrono::seconds(10))) << "no file menu";
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "the file menu is not active: " << LastForm();
  Click(window, entryX, entryY(3));
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no question: " << LastForm();
  Click(window, yesX, yesY);
  ASSERT_TRUE(WaitFor([&] { return CountLines("QuelOGL: objectives shown") > shownBefore; }, std::chrono::seconds(60)))
      << "the restarted mission's objectives did not show\n" << TraceTail();
  const auto backAtStart = [&] {
    const std::vector<std::string> all = TraceLines();
    for (size_t i = restarted; i < all.size(); ++i)
      if (all[i].rfind(start + " ", 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(WaitFor(backAtStart, std::chrono::seconds(30))) << "after the restart no line reads: " << start << "\n"
                                                               << TraceTail();
  ASSERT_TRUE(WaitForForm("DialogForm")) << "the objectives are not the active form: " << LastForm();
  Key(XK_Escape);
  ASSERT_TRUE(WaitFor([&] { return CountLines("QuelOGL: objectives hidden") > hiddenBefore; }, std::chrono::seconds(10)))
      << "Esc did not close the objectives";

  // Quit: "Quit game" and Yes end the program with code 0.
  ASSERT_TRUE(WaitForForm("GameScreen")) << "the game screen is not active: " << LastForm();
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, entryX, entryY(5));
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no question: " << LastForm();
  Click(window, yesX, yesY);
  EXPECT_EQ(WaitForExit(std::chrono::seconds(30)), 0);
}

// The map view moves as a player moves it: an arrow key held scrolls right, the
// pointer at the window's left edge scrolls left, the wheel scrolls up and down.
// The trace's view line gives the map view's origin before and after; the game
// screen after the moves is kept in the build folder.
// A mission script's ChangeMap, as a player meets it: the skirmish's mission asks
// for itself again once, after tick 70, and marks the campaign data; the game
// ends the session and starts the mission anew (its objectives show again) on
// the data ChangeMap saved to the profile's TempSaves\tmp.txt, where the mark
// keeps the second run from asking again.
TEST_F(RealWindow, AScriptsChangeMapStartsTheMissionAgainOnItsCampaignData) {
  MakeProgramFolder();
  for (const auto& mission : fs::directory_iterator(root_ / "program" / "Missions" / "_skirmish")) {
    std::ofstream(mission.path() / "ChangeMapTest.src") << "every 35 do\n"
                                                           "begin\n"
                                                           "  if tick < 70 then\n"
                                                           "    enable\n"
                                                           "  else if LoadVariable('changed', 0) = 0 then\n"
                                                           "  begin\n"
                                                           "    SaveVariable(1, 'changed');\n"
                                                           "    ChangeMap('', '%');\n"
                                                           "  end;\n"
                                                           "end;\n";
    std::ofstream(mission.path() / "sources.txt") << "SOURCE_CODES\n  ENABLED Demo\n  ENABLED ChangeMapTest\nEND_OF_SOURCE_CODES\n";
  }
  Start();
  const Window window = FindGameWindow();
  ASSERT_NE(window, 0u) << "no window named " << kCaption;
  ASSERT_TRUE(WaitFor([&] { return MenuShown(Grab(display_, window, kWidth, kHeight)); }, std::chrono::seconds(20)))
      << "no main menu";
  StartSkirmish(window, kMenuLeft, kMenuTop);
  // The second start shows the objectives again.
  ASSERT_TRUE(WaitFor([&] { return CountLines("QuelOGL: objectives shown") >= 2; }, std::chrono::seconds(90)))
      << "the mission did not start again";
  bool saved = false;
  for (const auto& entry : fs::recursive_directory_iterator(root_ / "program" / "UserProfiles"))
    saved = saved || (entry.path().filename() == "tmp.txt" && entry.path().parent_path().filename() == "TempSaves");
  EXPECT_TRUE(saved) << "ChangeMap saved no campaign data in TempSaves";
  ASSERT_TRUE(WaitForForm("DialogForm")) << "the objectives are not the active form: " << LastForm();
  Key(XK_Escape);
  // The second run read the mark: past tick 70 it goes on without a third start.
  ASSERT_TRUE(WaitFor([&] { return LastTick() >= 140; }, std::chrono::seconds(90))) << "the new session stopped";
  EXPECT_EQ(CountLines("QuelOGL: objectives shown"), 2u) << "the mission started a third time";
}

TEST_F(RealWindow, TheMapScrollsByArrowKeysTheScreenEdgeAndTheWheel) {
  MakeProgramFolder();
  Start();
  const Window window = FindGameWindow();
  ASSERT_NE(window, 0u) << "no window named " << kCaption;
  ASSERT_TRUE(WaitFor([&] { return MenuShown(Grab(display_, window, kWidth, kHeight)); }, std::chrono::seconds(20)))
      << "no main menu";
  StartSkirmish(window, kMenuLeft, kMenuTop);
  ASSERT_TRUE(WaitForForm("GameScreen")) << "the game screen is not active: " << LastForm();
  int x0 = 0, y0 = 0, x = 0, y = 0;
  ASSERT_TRUE(PointerTaken(window, kWidth / 2, kHeight / 2 - 60));
  // The mission's script glides the view to the other side once it is in sight
  // (at its first check, tick 35); a glide holds the player's scrolling back and
  // puts the view where the script aims, so the moves wait until it is over.
  ASSERT_TRUE(WaitFor([&] { return CountLines("QuelOGL: view glides") > 0; }, std::chrono::seconds(60)))
      << "the script's camera did not glide to the other side\n" << TraceTail();
  ASSERT_TRUE(WaitFor([&] { return ViewStill(); }, std::chrono::seconds(30)))
      << "the view's glide did not end\n" << TraceTail();
  ASSERT_TRUE(WaitFor([&] { return LastView(x0, y0); }, std::chrono::seconds(20))) << "no view line";
  const auto viewMoved = [&](const std::function<bool(int, int)>& moved) {
    return WaitFor([&] { return LastView(x, y) && moved(x, y); }, std::chrono::seconds(30));
  };

  // The right arrow held: the view scrolls right until it is let go.
  KeyHeld(XK_Right, true);
  const bool right = viewMoved([&](int vx, int) { return vx >= x0 + 100; });
  KeyHeld(XK_Right, false);
  ASSERT_TRUE(right) << "the right arrow did not scroll the view: " << x0 << "," << y0 << " -> " << x << "," << y;
  // The down arrow likewise.
  LastView(x0, y0);
  KeyHeld(XK_Down, true);
  const bool down = viewMoved([&](int, int vy) { return vy >= y0 + 60; });
  KeyHeld(XK_Down, false);
  ASSERT_TRUE(down) << "the down arrow did not scroll the view: " << x0 << "," << y0 << " -> " << x << "," << y;

  // The pointer at the window's left edge scrolls left; back in the middle it
  // stops.
  LastView(x0, y0);
  ASSERT_TRUE(PointerTaken(window, 0, kHeight / 2 - 60));
  EXPECT_TRUE(viewMoved([&](int vx, int) { return vx <= x0 - 100; }))
      << "the left edge did not scroll the view: " << x0 << "," << y0 << " -> " << x << "," << y;
  ASSERT_TRUE(PointerTaken(window, kWidth / 2, kHeight / 2 - 60));

  // The wheel towards the player scrolls down, away from the player up.
  ASSERT_TRUE(WaitForTicks(10)) << "the session stopped";
  LastView(x0, y0);
  for (int notch = 0; notch < 3; ++notch) Wheel(5);
  EXPECT_TRUE(viewMoved([&](int, int vy) { return vy > y0; }))
      << "the wheel did not scroll down: " << x0 << "," << y0 << " -> " << x << "," << y;
  ASSERT_TRUE(WaitForTicks(10)) << "the session stopped";
  LastView(x0, y0);
  for (int notch = 0; notch < 3; ++notch) Wheel(4);
  EXPECT_TRUE(viewMoved([&](int, int vy) { return vy < y0; }))
      << "the wheel did not scroll up: " << x0 << "," << y0 << " -> " << x << "," << y << "\n" << TraceTail();
  SaveCapture(Grab(display_, window, kWidth, kHeight),
              fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "scrolled_view_snapshot.tga");

  // Quit: "Quit game" and Yes end the program with code 0.
  const int entryX = 400, entryY = 126 + 12 + 5 * 24 + 12;
  const int yesX = (kWidth - 216) / 2 + 14 + 40, yesY = (kHeight - 96) / 2 + 66 + 12;
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, entryX, entryY);
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no question: " << LastForm();
  Click(window, yesX, yesY);
  EXPECT_EQ(WaitForExit(std::chrono::seconds(30)), 0);
}

// The order cursor shows what a click would do: the mission starts with the
// player's units selected, so over a free hex of the map the hover pass picks
// the move cursor (kind 53), and over the panels,
// where no click orders a move, the plain arrow (kind 1); the trace says which,
// and the screen shows the cursor drawn from the mouse layer at the pointer,
// not the window's own white arrow.
// Back in the menu the white arrow is the cursor again (the test's end stops
// the program).
TEST_F(RealWindow, TheOrderCursorFollowsWhatLiesUnderThePointer) {
  MakeProgramFolder();
  Start();
  const Window window = FindGameWindow();
  ASSERT_NE(window, 0u) << "no window named " << kCaption;
  ASSERT_TRUE(WaitFor([&] { return MenuShown(Grab(display_, window, kWidth, kHeight)); }, std::chrono::seconds(20)))
      << "no main menu";
  StartSkirmish(window, kMenuLeft, kMenuTop);
  ASSERT_TRUE(WaitForForm("GameScreen")) << "the game screen is not active: " << LastForm();
  ASSERT_TRUE(WaitFor([&] { return !LastSelection().empty(); }, std::chrono::seconds(20)))
      << "the mission started with nothing selected";
  Capture shot;

  // A free hex under the pointer: a few points of the map until the trace's
  // pointer line says the hex there is free; then the move cursor.
  bool overFree = false;
  int fx = 0, fy = 0;
  for (const auto& p : {std::pair{260, 200}, std::pair{330, 260}, std::pair{200, 300}, std::pair{420, 160},
                        std::pair{120, 240}, std::pair{300, 120}}) {
    ASSERT_TRUE(PointerTaken(window, p.first, p.second));
    TPointerLine line;
    const bool lined = WaitFor([&] {
      return LastPointer(line) && CountLines("QuelOGL: mouse " + std::to_string(p.first) + "," +
                                             std::to_string(p.second)) > 0;
    }, std::chrono::seconds(10));
    if (!lined || !line.free) continue;
    if (WaitFor([&] { return LastCursor() == "53 variant 1"; }, std::chrono::seconds(10))) {
      overFree = true;
      fx = p.first;
      fy = p.second;
      break;
    }
  }
  ASSERT_TRUE(overFree) << "no free hex gave the move cursor; last cursor: " << LastCursor() << "\n" << TraceTail();
  EXPECT_TRUE(WaitFor([&] {
    shot = Grab(display_, window, kWidth, kHeight);
    return OrderCursorAt(shot, fx, fy);
  }, std::chrono::seconds(10))) << "no order cursor at the pointer over the map";

  // Over the unexplored black right of the valley the cursor follows the
  // pointer (what it shows there depends on who walks by).
  const int ox = kWidth - 60, oy = 300;
  ASSERT_TRUE(PointerTaken(window, ox, oy));
  EXPECT_TRUE(WaitFor([&] {
    shot = Grab(display_, window, kWidth, kHeight);
    return OrderCursorAt(shot, ox, oy) && !OrderCursorAt(shot, fx, fy);
  }, std::chrono::seconds(10))) << "the order cursor did not follow the pointer";
  SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "order_cursor_snapshot.tga");

  // Over the panels no click orders a move: the plain arrow.
  ASSERT_TRUE(PointerTaken(window, 80, kHeight - 40));
  EXPECT_TRUE(WaitFor([&] { return LastCursor() == "1 variant 1"; }, std::chrono::seconds(10)))
      << "over the panels the cursor is " << LastCursor();

  // "Leave mission" and Yes: in the menu the window's white arrow again.
  const int entryX = 400;
  const auto entryY = [](int row) { return 126 + 12 + row * 24 + 12; };
  const int yesX = (kWidth - 216) / 2 + 14 + 40, yesY = (kHeight - 96) / 2 + 66 + 12;
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, entryX, entryY(4));
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no question: " << LastForm();
  Click(window, yesX, yesY);
  ASSERT_TRUE(WaitForForm("MainMenu")) << "leaving the mission did not return to the menu: " << LastForm();
  ASSERT_TRUE(PointerTaken(window, 40, 40));
  EXPECT_TRUE(WaitFor([&] {
    shot = Grab(display_, window, kWidth, kHeight);
    return shot.Lit(40, 40, 47, 47, true) > 20 && !OrderCursorAt(shot, 40, 40);
  }, std::chrono::seconds(10))) << "the menu does not show the window's own arrow";
  // Its white tip is at the pointer: white just right of and below it, none
  // left of or above it.
  EXPECT_GT(shot.Count(40, 40, 6, 6, 0xFFFFFF, 40), 5) << "no tip of the menu's arrow at the pointer";
  EXPECT_EQ(shot.Count(26, 26, 14, 14, 0xFFFFFF, 40), 0) << "the menu's arrow reaches left of or above the pointer";
}

// What a mission's start reads is damaged: a member of the game archive (a
// laser picture read after the game screen was shown, the loading screen's
// picture), or the mission enables a script module whose file is not there.
// The skirmish does not start; the message says what is damaged (the member
// and its archive, the module and its file), and the menu comes back. The
// program goes on and ends with code 0 from the menu's Quit.
TEST_F(RealWindow, ADamagedArchiveMemberStopsTheMissionStartAndTheMenuComesBack) {
  struct Case {
    const char* member;  // the member damaged, or nil: the module list is
    std::string message;
  };
  const fs::path archive = root_ / "program" / "Data1.QMP";
  const Case cases[] = {
      {"efects\\lasers\\lasseg_1.gma",
       "Error decompressing efects/lasers/lasseg_1.gma in " + archive.string() + ": data error"},
      {"interface\\LoadImgs\\800\\Am01.tga",
       "Error decompressing interface/LoadImgs/800/Am01.tga in " + archive.string() + ": data error"},
      {nullptr,
       "The module Ghost is enabled, but its file Missions/_skirmish/DemoValley/Ghost.src does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    fs::remove_all(root_ / "program");
    fs::create_directories(root_ / "program");
    MakeProgramFolder();
    if (c.member == nullptr) {
      std::ofstream(root_ / "program" / "Missions" / "_skirmish" / "DemoValley" / "sources.txt")
          << "SOURCE_CODES\r\n  ENABLED Demo\r\n  ENABLED Ghost\r\nEND_OF_SOURCE_CODES\r\n";
    } else {
      // A byte in the middle of the member's packed bytes changes.
      foundation::TPak pak({.label = "damage",
                            .archiveName = "|" + platform::HostToEngine((root_ / "program" / "Data1").string())});
      const foundation::TPakEntry* entry = pak.Lookup(c.member);
      ASSERT_NE(entry, nullptr);
      std::fstream file(archive, std::ios::in | std::ios::out | std::ios::binary);
      file.seekg(entry->offset + entry->storedSize / 2);
      const char byte = static_cast<char>(file.get() ^ 0x55);
      file.seekp(entry->offset + entry->storedSize / 2);
      file.put(byte);
    }
    Start();
    const Window window = FindGameWindow();
    ASSERT_NE(window, 0u) << "no window named " << kCaption;
    ASSERT_TRUE(WaitFor([&] { return MenuShown(Grab(display_, window, kWidth, kHeight)); }, std::chrono::seconds(20)))
        << "no main menu";
    ASSERT_TRUE(WaitForForm("MainMenu")) << "the main menu is not active: " << LastForm();
    Click(window, kMenuLeft + 20 + 112, kMenuTop + 200 + 12);
    ASSERT_TRUE(WaitForForm("Skirmish")) << "no skirmish list: " << LastForm();
    const int listLeft = (kWidth - 312) / 2, listTop = 19 + (450 - 19 - 264) / 2;
    Click(window, listLeft + 18 + 8 + 30, listTop + 24 + 8 + 5);
    Click(window, listLeft + 196 + 48, listTop + 24 + 12);
    const std::string refused = ProgramLine("QuelOGL: the mission _skirmish\\DemoValley did not start: ", std::chrono::seconds(20));
    EXPECT_EQ(refused, c.message);
    ASSERT_TRUE(WaitForForm("ShellMessage")) << "no message that the mission did not start: " << LastForm();
    if (c.member != nullptr && std::string(c.member).find("lasseg") != std::string::npos)
      SaveCapture(Grab(display_, window, kWidth, kHeight),
                  fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "damaged_member_snapshot.tga");
    Key(XK_Return);
    ASSERT_TRUE(WaitForForm("MainMenu")) << "the menu did not come back: " << LastForm();
    EXPECT_TRUE(WaitFor([&] { return MenuShown(Grab(display_, window, kWidth, kHeight)); }, std::chrono::seconds(10)))
        << "the menu is not drawn";
    // The menu's last button, Quit.
    Click(window, kMenuLeft + 20 + 112, kMenuTop + 361);
    EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 0);
  }
}

// A save made in the mission whose nodes.bin was then damaged in its archive,
// and a copy of it as a folder whose script state is random bytes: loading
// either from the running mission (the file menu's "Load game" and the list)
// is refused before anything is torn down. The message names the save and its
// file as the system shows it and what is wrong; after it the mission runs on
// where it was. The first refusal is kept in the build folder.
TEST_F(RealWindow, ADamagedSaveLoadedFromTheMissionLeavesItRunning) {
  MakeProgramFolder();
  Start();
  const Window window = FindGameWindow();
  ASSERT_NE(window, 0u) << "no window named " << kCaption;
  ASSERT_TRUE(WaitFor([&] { return MenuShown(Grab(display_, window, kWidth, kHeight)); }, std::chrono::seconds(20)))
      << "no main menu";
  // A profile for the save.
  ASSERT_TRUE(WaitForForm("MainMenu")) << "the main menu is not active: " << LastForm();
  Click(window, kMenuLeft + 20 + 112, kMenuTop + 24 + 12);
  ASSERT_TRUE(WaitForForm("Profile")) << "no profile window: " << LastForm();
  Click(window, (kWidth - 312) / 2 + 196 + 48, (kHeight - 264) / 2 + 24 + 12);
  ASSERT_TRUE(WaitForForm("Add_or_Rename")) << "no name editor: " << LastForm();
  for (KeySym k : {XK_r, XK_o, XK_a, XK_d, XK_e, XK_r}) Key(k);
  Key(XK_Return);
  ASSERT_TRUE(WaitForForm("MainMenu")) << "the menu did not come back: " << LastForm();
  StartSkirmish(window, kMenuLeft, kMenuTop);
  ASSERT_TRUE(WaitForForm("GameScreen")) << "the game screen is not active: " << LastForm();
  ASSERT_TRUE(WaitForTicks(20)) << "the mission does not run";

  // Save through the file menu's second entry and the list.
  const int entryX = 400;
  const auto entryY = [](int row) { return 126 + 12 + row * 24 + 12; };
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, entryX, entryY(1));
  ASSERT_TRUE(WaitForForm("LoadForm")) << "no saved-game list: " << LastForm();
  for (KeySym k : {XK_f, XK_i, XK_r, XK_s, XK_t}) Key(k);
  Key(XK_Return);
  ASSERT_FALSE(ProgramLine("QuelOGL: saved first at ", std::chrono::seconds(15)).empty()) << "no save";
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no message that the game was saved: " << LastForm();
  Key(XK_Return);
  ASSERT_TRUE(WaitForForm("GameScreen")) << "the message stayed: " << LastForm();

  // A byte in the middle of nodes.bin's packed bytes changes: the member no
  // longer unpacks. Its members go first into a folder, a save of its own
  // whose script state is random bytes.
  const fs::path saves = root_ / "program" / "UserProfiles" / "normal" / "roader" / "GameSaves";
  const fs::path save = saves / "first.qmp";
  const fs::path second = root_ / "second";
  fs::create_directories(second);
  {
    foundation::TPak pak({.label = "damage", .archiveName = "|" + platform::HostToEngine(save.string().substr(
                                                                     0, save.string().size() - 4))});
    for (const char* member : {"description.txt", "map.bin2", "nodes.bin", "dialogs.bin"})
      ASSERT_TRUE(pak.ExtractFile(member, platform::HostToEngine((second / member).string()))) << member;
    std::ofstream(second / "duza.txt", std::ios::binary) << std::string("\x13\x88\x02 random\n\x7f bytes\xfe", 18);
    const foundation::TPakEntry* nodes = pak.Lookup("nodes.bin");
    ASSERT_NE(nodes, nullptr) << "the save has no nodes.bin";
    std::fstream file(save, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(nodes->offset + nodes->storedSize / 2);
    const char byte = static_cast<char>(file.get() ^ 0x55);
    file.seekp(nodes->offset + nodes->storedSize / 2);
    file.put(byte);
  }

  // Load it from the mission: the file menu's first entry, the list (its one
  // save selected) and Enter.
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, entryX, entryY(0));
  ASSERT_TRUE(WaitForForm("LoadForm")) << "no saved-game list: " << LastForm();
  Key(XK_Return);
  const std::string refused = ProgramLine("QuelOGL: first did not load: ", std::chrono::seconds(15));
  EXPECT_EQ(refused.rfind("Saved game \"first\" (" + save.string() + "): nodes.bin is damaged", 0), 0u) << refused;
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no message that the save was refused: " << LastForm();
  SaveCapture(Grab(display_, window, kWidth, kHeight),
              fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "damaged_save_snapshot.tga");
  Key(XK_Return);
  ASSERT_TRUE(WaitForForm("GameScreen")) << "the mission did not come back: " << LastForm();
  EXPECT_TRUE(WaitForTicks(30)) << "the mission does not run on";
  EXPECT_TRUE(ProgramLine("QuelOGL: loaded first", std::chrono::seconds(0)).empty()) << "the save was taken";

  // The other save, its script state random bytes, in place of the first: it is
  // refused too, naming the save and its script state.
  fs::remove(save);
  fs::rename(second, saves / "second");
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, entryX, entryY(0));
  ASSERT_TRUE(WaitForForm("LoadForm")) << "no saved-game list: " << LastForm();
  Key(XK_Return);
  EXPECT_EQ(ProgramLine("QuelOGL: second did not load: ", std::chrono::seconds(15)),
            "Saved game \"second\" (" + (saves / "second").string() +
                "): duza.txt holds no script state (neither its INST nor its NOT_COMPILED line)");
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no message that the save was refused: " << LastForm();
  Key(XK_Return);
  ASSERT_TRUE(WaitForForm("GameScreen")) << "the mission did not come back: " << LastForm();
  EXPECT_TRUE(WaitForTicks(30)) << "the mission does not run on";

  // Quit: "Quit game" and Yes.
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, entryX, entryY(5));
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no question: " << LastForm();
  Click(window, (kWidth - 216) / 2 + 14 + 40, (kHeight - 96) / 2 + 66 + 12);
  EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 0);
}

}  // namespace

// The raid: the computer players' macros of the mission's map at work in the
// game. Only the raid mission is offered in the skirmish list; the trace's
// macros line says what the macros do from the world the session steps: side
// 3's band fights what its registry sees, side 2's walkers reach the base,
// where their move ends and the patrol that remembered them takes them over.
// The game screen is kept in the build folder; "Quit game" ends with code 0.
class RaidWindow : public RealWindow {
 protected:
  // The last macros line of the trace; empty before the first.
  std::string LastMacros() const {
    std::string last;
    std::ifstream in(root_ / "stdout.txt");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("QuelOGL: macros", 0) == 0) last = line;
    return last;
  }
};

TEST_F(RaidWindow, TheComputerPlayersFightMoveAndPatrol) {
  MakeProgramFolder();
  fs::remove_all(root_ / "program" / "Missions" / "_skirmish" / "DemoValley");
  Start();
  const Window window = FindGameWindow();
  ASSERT_NE(window, 0u) << "no window named " << kCaption;
  Capture shot;
  ASSERT_TRUE(WaitFor([&] {
    shot = Grab(display_, window, kWidth, kHeight);
    return MenuShown(shot);
  }, std::chrono::seconds(20))) << "no main menu";
  StartSkirmish(window, kMenuLeft, kMenuTop);
  // The seven macros of the map, the band already fighting.
  ASSERT_TRUE(WaitFor([&] {
    const std::string line = LastMacros();
    return line.find("attack") != std::string::npos && line.find("fighting") != std::string::npos &&
           line.find(" base ") != std::string::npos && line.find(" move ") != std::string::npos;
  }, std::chrono::seconds(30))) << "the macros did not go to work: " << LastMacros();
  // The walkers arrive: the move ends, the patrol walks with both of them.
  EXPECT_TRUE(WaitFor([&] {
    const std::string line = LastMacros();
    return line.find(" move ") == std::string::npos && line.find("walkers 2") != std::string::npos;
  }, std::chrono::seconds(150))) << "the walkers did not reach the base: " << LastMacros();
  shot = Grab(display_, window, kWidth, kHeight);
  SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "raid_snapshot.tga");
  // Quit: the file menu's "Quit game" and Yes.
  const int entryX = 400, entryY = 126 + 12 + 5 * 24 + 12;
  const int yesX = (kWidth - 216) / 2 + 14 + 40, yesY = (kHeight - 96) / 2 + 66 + 12;
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, entryX, entryY);
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no question: " << LastForm();
  Click(window, yesX, yesY);
  EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 0);
}

namespace {

// The demo skirmish: the player picks "Skirmish" and DemoValley; the other
// sides are computer players. Only DemoValley is offered in the skirmish list.
// The trace's computer line says how near the computer sides' people and
// vehicles came to the player's: their attack sends them at the player's base,
// so the distance falls within the first minutes. The game screen is kept in
// the build folder; "Quit game" ends with code 0.
class SkirmishWindow : public RealWindow {
 protected:
  // The distance of the last computer line of the trace; -1 before the first.
  int LastClosest() const {
    int last = -1;
    std::ifstream in(root_ / "stdout.txt");
    const std::string prefix = "QuelOGL: computer closest ";
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) last = std::atoi(line.c_str() + prefix.size());
    return last;
  }
  std::string LastMacros() const {
    std::string last;
    std::ifstream in(root_ / "stdout.txt");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("QuelOGL: macros", 0) == 0) last = line;
    return last;
  }
};

// The four-side skirmish from the menu: the player's camp in the north-west
// and a computer player for each of the three other camps.
TEST_F(SkirmishWindow, TheCrossingPutsAComputerPlayerInEachOtherCamp) {
  MakeProgramFolder();
  const char* demo = std::getenv("QUEL_DEMO_DIR");
  ASSERT_NE(demo, nullptr);
  const fs::path skirmishes = root_ / "program" / "Missions" / "_skirmish";
  fs::remove_all(skirmishes / "DemoValley");
  fs::remove_all(skirmishes / "ValleyRaid");
  fs::copy(fs::path(demo) / "Missions" / "_skirmish" / "DemoCrossing", skirmishes / "DemoCrossing",
           fs::copy_options::recursive);
  Start();
  const Window window = FindGameWindow();
  ASSERT_NE(window, 0u) << "no window named " << kCaption;
  Capture shot;
  ASSERT_TRUE(WaitFor([&] {
    shot = Grab(display_, window, kWidth, kHeight);
    return MenuShown(shot);
  }, std::chrono::seconds(20))) << "no main menu";
  StartSkirmish(window, kMenuLeft, kMenuTop);
  ASSERT_TRUE(WaitFor([&] {
    const std::string line = LastMacros();
    return line.find("side 2 ") != std::string::npos && line.find("side 3 ") != std::string::npos &&
           line.find("side 4 ") != std::string::npos && line.find("side 1 ") == std::string::npos;
  }, std::chrono::seconds(60))) << "no computer players in the other camps: " << LastMacros();
  ASSERT_TRUE(WaitForTicks(100)) << "the session stopped";
  shot = Grab(display_, window, kWidth, kHeight);
  SaveCapture(shot, fs::path(demo).parent_path() / "crossing_snapshot.tga");
  const int entryX = 400, entryY = 126 + 12 + 5 * 24 + 12;
  const int yesX = (kWidth - 216) / 2 + 14 + 40, yesY = (kHeight - 96) / 2 + 66 + 12;
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, entryX, entryY);
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no question: " << LastForm();
  Click(window, yesX, yesY);
  EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 0);
}

TEST_F(SkirmishWindow, TheComputerSidesComeTowardsThePlayer) {
  MakeProgramFolder();
  fs::remove_all(root_ / "program" / "Missions" / "_skirmish" / "ValleyRaid");
  Start();
  const Window window = FindGameWindow();
  ASSERT_NE(window, 0u) << "no window named " << kCaption;
  Capture shot;
  ASSERT_TRUE(WaitFor([&] {
    shot = Grab(display_, window, kWidth, kHeight);
    return MenuShown(shot);
  }, std::chrono::seconds(20))) << "no main menu";
  StartSkirmish(window, kMenuLeft, kMenuTop);
  // Sides 2 and 3 are computer players: each has its skirmish macro.
  ASSERT_TRUE(WaitFor([&] {
    const std::string line = LastMacros();
    return line.find("side 2 ") != std::string::npos && line.find("side 3 ") != std::string::npos;
  }, std::chrono::seconds(60))) << "no computer players: " << LastMacros();
  int first = -1;
  ASSERT_TRUE(WaitFor([&] {
    first = LastClosest();
    return first > 0;
  }, std::chrono::seconds(30))) << "no computer line";
  // Their patrols walk them through the player's base: they come nearer.
  EXPECT_TRUE(WaitFor([&] {
    const int now = LastClosest();
    return now >= 0 && now <= first - 10;
  }, std::chrono::seconds(200))) << "the computer sides did not come nearer than " << first << ": " << LastClosest()
                                 << "\n" << LastMacros();
  shot = Grab(display_, window, kWidth, kHeight);
  SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "skirmish_snapshot.tga");
  const int entryX = 400, entryY = 126 + 12 + 5 * 24 + 12;
  const int yesX = (kWidth - 216) / 2 + 14 + 40, yesY = (kHeight - 96) / 2 + 66 + 12;
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, entryX, entryY);
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no question: " << LastForm();
  Click(window, yesX, yesY);
  EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 0);
}

}  // namespace

namespace {

// The demo campaign, as a player meets it: the intro chain plays (each video
// skipped with Esc), Campaign and the American side open the campaign window,
// a click on the box of the next mission plays its briefing in the full-screen
// sequence screen (its first frame is drawn, not black), Enter starts the
// mission, whose script wins it at its tick 1,400 and shows its medals on the
// victory screen, the debriefing shows the mission's graphs, and its Continue
// goes on with the second mission's briefing and then the mission. The program's lines say
// what played; the screens are kept in the build folder.
class CampaignRoad : public RealWindow {
 protected:
  // The demo folder's archives and missions with the campaign, its briefings and
  // the intro chain.
  void MakeCampaignFolder() {
    MakeProgramFolder();
    const fs::path demo = std::getenv("QUEL_DEMO_DIR");
    fs::copy(demo / "Campaigns", root_ / "program" / "Campaigns", fs::copy_options::recursive);
    fs::copy(demo / "videos", root_ / "program" / "videos", fs::copy_options::recursive);
    for (const char* intro : {"data4.qmp", "Data4c.qmp", "Data4b.qmp"})
      fs::copy_file(demo / intro, root_ / "program" / intro);
  }
  // Waits for a program line that starts with the text; false after the limit.
  bool WaitForLine(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(60)) {
    return !ProgramLine(text, limit).empty() || CountStarting(text) > 0;
  }
  size_t CountStarting(const std::string& text) const {
    std::ifstream in(root_ / "stdout.txt");
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += line.rfind(text, 0) == 0;
    return n;
  }
  // Presses the key every half second until the line appears; false after the limit.
  bool PressUntilLine(KeySym key, const std::string& text, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      if (CountStarting(text) > 0) return true;
      Key(key);
      WaitFor([&] { return CountStarting(text) > 0; }, std::chrono::milliseconds(500));
    }
    return CountStarting(text) > 0;
  }
  std::string LastStarting(const std::string& text) const {
    std::string last;
    std::ifstream in(root_ / "stdout.txt");
    for (std::string line; std::getline(in, line);)
      if (line.rfind(text, 0) == 0) last = line;
    return last;
  }
  static std::vector<std::string> SortedIds(const std::string& list) {
    std::vector<std::string> ids;
    std::stringstream in(list);
    for (std::string id; std::getline(in, id, ',');)
      if (id != "-" && !id.empty()) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // The last review line, and the people it says are selected (sorted).
  std::string LastReview() const { return LastStarting("QuelOGL: review shown "); }
  std::vector<std::string> ReviewPeople() const {
    const std::string line = LastReview();
    const size_t at = line.find(" selected ");
    if (at == std::string::npos) return {};
    const size_t from = at + 10;
    return SortedIds(line.substr(from, line.find(' ', from) - from));
  }
  // How many "selected" lines named all these objects (and maybe others).
  size_t MapSelections(const std::vector<std::string>& ids) const {
    std::ifstream in(root_ / "stdout.txt");
    size_t n = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("QuelOGL: selected ", 0) != 0) continue;
      const std::vector<std::string> selected = SortedIds(line.substr(18));
      n += std::includes(selected.begin(), selected.end(), ids.begin(), ids.end());
    }
    return n;
  }
  // A frame of the window with at least this share of pixels lit.
  bool LitFrame(double share, Capture& shot, std::chrono::seconds limit) {
    const Window window = FindGameWindow();
    return WaitFor([&] {
      shot = Grab(display_, window, kWidth, kHeight);
      return shot.Lit(0, 0, kWidth, kHeight) > kWidth * kHeight * share;
    }, limit);
  }
};

TEST_F(CampaignRoad, TheIntroTheCampaignWindowBriefingsAndBothMissions) {
  MakeCampaignFolder();
  Start();
  const Window window = FindGameWindow();
  ASSERT_NE(window, 0u) << "no window named " << kCaption;
  // The intro chain: each video shows and Esc skips it.
  for (const char* video : {"data4.qmp", "Data4c.qmp", "Data4b.qmp"}) {
    ASSERT_TRUE(WaitForLine(std::string("QuelOGL: video ") + video + " plays")) << video << " did not play";
    ASSERT_TRUE(WaitForForm("VideoForm")) << "the intro window is not active: " << LastForm();
    Capture shot;
    EXPECT_TRUE(LitFrame(0.5, shot, std::chrono::seconds(10))) << video << " shows nothing";
    if (std::string(video) == "data4.qmp")
      SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "intro_snapshot.tga");
    Key(XK_Escape);
  }
  ASSERT_TRUE(WaitForForm("MainMenu")) << "the intro did not end in the menu: " << LastForm();
  ASSERT_TRUE(WaitFor([&] { return MenuShown(Grab(display_, window, kWidth, kHeight)); }, std::chrono::seconds(20)));

  // Campaign, the American side, the campaign window at the campaign's root.
  Click(window, kMenuLeft + 20 + 112, kMenuTop + 68 + 12);
  ASSERT_TRUE(WaitForForm("Choose side")) << "no side choice: " << LastForm();
  Click(window, 288 + 112, 192 + 12);
  const std::string opened = ProgramLine("QuelOGL: campaign window of Am at Am, the next mission at ", std::chrono::seconds(20));
  ASSERT_FALSE(opened.empty()) << "no campaign window";
  ASSERT_TRUE(WaitForForm("CampForm")) << "the campaign window is not active: " << LastForm();
  int nextX = 0, nextY = 0;
  ASSERT_EQ(std::sscanf(opened.c_str(), "%d,%d", &nextX, &nextY), 2) << opened;
  Capture shot = Grab(display_, window, kWidth, kHeight);
  SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "campaign_window_snapshot.tga");

  // The first mission's box: its briefing in the full-screen sequence screen.
  Click(window, nextX, nextY);
  ASSERT_TRUE(WaitForLine("QuelOGL: sequence Videos\\AM\\brief1.seq loaded")) << "no briefing";
  ASSERT_TRUE(WaitForForm("PrcSeqForm")) << "the briefing is not shown: " << LastForm();
  ASSERT_TRUE(WaitForLine("QuelOGL: sequence video videos\\am\\brief1.avi plays")) << "the briefing's video did not play";
  EXPECT_TRUE(LitFrame(0.9, shot, std::chrono::seconds(10))) << "the briefing's first video is black";
  SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "briefing_snapshot.tga");
  ASSERT_TRUE(WaitForLine("QuelOGL: sequence video videos\\am\\radar1.prx plays")) << "the radar did not play";
  // Enter at the briefing's question starts the mission.
  ASSERT_TRUE(PressUntilLine(XK_Return, "QuelOGL: sequence Videos\\AM\\brief1.seq finished", std::chrono::seconds(60)))
      << "Enter did not end the briefing";
  ASSERT_TRUE(WaitForLine("QuelOGL: the campaign goes on from Am with __Am\\01")) << "the first mission did not start";
  ASSERT_TRUE(WaitForForm("GameScreen")) << "no game screen: " << LastForm();
  // The fastest speed (numeric-pad + from the middle speed 4 up to 7): the
  // valley is held for its 1,400 ticks sooner.
  for (int step = 0; step < 3; ++step) Key(XK_KP_Add);

  // The script wins the mission at its tick 1,400 and gives out its medals: the
  // one won plays, then the clean run's; the missed one stays away.
  ASSERT_TRUE(WaitForLine("QuelOGL: victory shown medals - ok hidden", std::chrono::seconds(120)))
      << "no victory screen";
  ASSERT_TRUE(WaitForForm("VictoryForm")) << "the victory screen is not active: " << LastForm();
  ASSERT_TRUE(WaitForLine("QuelOGL: victory shown medals 14 ok shown", std::chrono::seconds(30)))
      << "the medals did not play";
  shot = Grab(display_, window, kWidth, kHeight);
  SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "victory_snapshot.tga");
  Key(XK_Escape);
  // The skills-up screen (648 x 456, centred): engineering for the current
  // person (the info panel's second skill button), then OK.
  ASSERT_TRUE(WaitForForm("SkillsUpForm")) << "no skills-up screen: " << LastForm();
  const std::string skills = ProgramLine("QuelOGL: skills shown people ", std::chrono::seconds(20));
  ASSERT_FALSE(skills.empty()) << "the skills-up screen shows nobody";
  const int skillsLeft = (kWidth - 648) / 2, skillsTop = (kHeight - 456) / 2;
  Click(window, skillsLeft + 328 + 10 + 11, skillsTop + 96 + 126 + 11);
  ASSERT_TRUE(WaitForLine("QuelOGL: skills shown people " + skills.substr(0, skills.find(' ')) + " skill 2"))
      << "the engineering button did not choose engineering";
  shot = Grab(display_, window, kWidth, kHeight);
  SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "skills_up_snapshot.tga");
  Click(window, skillsLeft + 264 + 48, skillsTop + 408 + 12);
  // The debriefing: the mission's graphs; its Continue (at the bottom right of
  // the 800 x 600 window) goes on.
  ASSERT_TRUE(WaitForForm("Debriefing")) << "no debriefing: " << LastForm();
  EXPECT_TRUE(LitFrame(0.5, shot, std::chrono::seconds(10))) << "the debriefing shows nothing";
  SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "debriefing_snapshot.tga");
  Click(window, 580 + 56, 556 + 12);
  // The second briefing follows.
  ASSERT_TRUE(WaitForLine("QuelOGL: sequence Videos\\AM\\brief2.seq loaded", std::chrono::seconds(120)))
      << "the won mission did not go on to the second briefing";
  ASSERT_TRUE(WaitForForm("PrcSeqForm")) << "the second briefing is not shown: " << LastForm();
  ASSERT_TRUE(WaitForLine("QuelOGL: sequence video videos\\am\\brief2.ogv plays"));
  EXPECT_TRUE(LitFrame(0.9, shot, std::chrono::seconds(10))) << "the second briefing's video is black";
  ASSERT_TRUE(PressUntilLine(XK_Return, "QuelOGL: sequence Videos\\AM\\brief2.seq finished", std::chrono::seconds(60)));
  ASSERT_TRUE(WaitForLine("QuelOGL: the campaign goes on from Am01-")) << "the second mission did not start";
  // The team selection (792 x 576, centred): the first available face, Hire
  // twice (the next available face is current after each), OK.
  ASSERT_TRUE(WaitForForm("TeamForm")) << "no team selection: " << LastForm();
  ASSERT_TRUE(WaitForLine("QuelOGL: team shown chosen 0 available ", std::chrono::seconds(20)));
  EXPECT_TRUE(LitFrame(0.5, shot, std::chrono::seconds(10))) << "the team selection shows nothing";
  SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "team_start_snapshot.tga");
  const int teamLeft = (kWidth - 792) / 2, teamTop = (kHeight - 576) / 2;
  Click(window, teamLeft + 16 + 15, teamTop + 322 + 20);
  Click(window, teamLeft + 452 + 30, teamTop + 374 + 14);
  ASSERT_TRUE(WaitForLine("QuelOGL: team shown chosen 1 ")) << "Hire did not hire";
  Click(window, teamLeft + 452 + 30, teamTop + 374 + 14);
  const std::string chosen = ProgramLine("QuelOGL: team shown chosen 2 available ", std::chrono::seconds(20));
  ASSERT_FALSE(chosen.empty()) << "the second Hire did not hire";
  EXPECT_NE(chosen.find("limits ok"), std::string::npos) << "two people still break the limits: " << chosen;
  shot = Grab(display_, window, kWidth, kHeight);
  SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "team_snapshot.tga");
  Click(window, teamLeft + 452 + 48, teamTop + 530 + 12);
  ASSERT_TRUE(WaitForForm("GameScreen")) << "no game screen for the second mission: " << LastForm();
  ASSERT_TRUE(WaitForLine("QuelOGL: team placed 2 of 2")) << "the chosen people are not on the map";

  // The review (the top bar's second button): the two of the team on the
  // people's tab (792 x 576, centred; the faces' grid at 16,116 in two columns
  // of 94-pixel cells). A click and a Shift-click select both, on the map too;
  // Ctrl+3 stores them in group 3; a click on the first alone, then 3 recalls
  // both. The vehicles' and the buildings' tabs, Esc, and in the game 3
  // selects the group the review stored.
  Click(window, 88 + 38, 4 + 8);
  ASSERT_TRUE(WaitForForm("ReviewTeamForm")) << "no review: " << LastForm();
  ASSERT_TRUE(WaitForLine("QuelOGL: review shown tab 1 people 2 vehicles ", std::chrono::seconds(20)))
      << "the review does not show the team";
  const int reviewLeft = (kWidth - 792) / 2, reviewTop = (kHeight - 576) / 2;
  const int faceX = reviewLeft + 16 + 20, faceY = reviewTop + 116 + 30;
  Click(window, faceX, faceY);
  ASSERT_TRUE(WaitFor([&] { return ReviewPeople().size() == 1; }, std::chrono::seconds(20)))
      << "a click on a face did not select it alone: " << LastReview();
  const std::vector<std::string> one = ReviewPeople();
  // Shift stays down until the review took the click.
  KeyHeld(XK_Shift_L, true);
  Click(window, faceX + 94, faceY);
  const bool added = WaitFor([&] { return ReviewPeople().size() == 2; }, std::chrono::seconds(20));
  KeyHeld(XK_Shift_L, false);
  ASSERT_TRUE(added) << "Shift and a click did not add the second face: " << LastReview();
  const std::vector<std::string> both = ReviewPeople();
  ASSERT_TRUE(WaitFor([&] { return MapSelections(both) > 0; }, std::chrono::seconds(20)))
      << "the map does not select the review's two: " << LastStarting("QuelOGL: selected ");
  KeyHeld(XK_Control_L, true);
  Key(XK_3);
  const bool stored = WaitFor([&] { return LastReview().find(" groups 3:") != std::string::npos; }, std::chrono::seconds(20));
  KeyHeld(XK_Control_L, false);
  ASSERT_TRUE(stored) << "Ctrl+3 did not store group 3: " << LastReview();
  Click(window, faceX, faceY);
  ASSERT_TRUE(WaitFor([&] { return ReviewPeople() == one; }, std::chrono::seconds(20))) << LastReview();
  Key(XK_3);
  ASSERT_TRUE(WaitFor([&] { return ReviewPeople() == both; }, std::chrono::seconds(20)))
      << "3 did not recall the group: " << LastReview();
  shot = Grab(display_, window, kWidth, kHeight);
  SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "review_snapshot.tga");
  Click(window, reviewLeft + 16 + 104 + 48, reviewTop + 44 + 14);
  ASSERT_TRUE(WaitForLine("QuelOGL: review shown tab 2 ", std::chrono::seconds(20))) << "no vehicles' tab";
  shot = Grab(display_, window, kWidth, kHeight);
  SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "review_vehicles_snapshot.tga");
  Click(window, reviewLeft + 16 + 2 * 104 + 48, reviewTop + 44 + 14);
  ASSERT_TRUE(WaitForLine("QuelOGL: review shown tab 3 ", std::chrono::seconds(20))) << "no buildings' tab";
  shot = Grab(display_, window, kWidth, kHeight);
  SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "review_buildings_snapshot.tga");
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("GameScreen")) << "the review did not close: " << LastForm();
  const size_t before = MapSelections(both);
  Key(XK_3);
  ASSERT_TRUE(WaitFor([&] { return MapSelections(both) > before; }, std::chrono::seconds(20)))
      << "the game's group 3 is not the review's: " << LastStarting("QuelOGL: selected ");

  // Quit: the file menu's "Quit game" and Yes.
  const int entryX = 400, entryY = 126 + 12 + 5 * 24 + 12;
  const int yesX = (kWidth - 216) / 2 + 14 + 40, yesY = (kHeight - 96) / 2 + 66 + 12;
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, entryX, entryY);
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no question: " << LastForm();
  Click(window, yesX, yesY);
  EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 0);
}

}  // namespace
