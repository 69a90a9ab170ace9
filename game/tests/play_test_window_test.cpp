// The faults a play-test met, each walked again on the player's road in a
// real window (game/tests/real_window_fixture.h), with the mend's proof.
#include "game/tests/real_window_fixture.h"

namespace {

// The faults a play-test met, each walked again on the player's road.
class PlayTestWindow : public RealWindow {
 protected:
  // Lines of the program that begin with the prefix.
  std::vector<std::string> LinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> lines;
    std::ifstream in(root_ / "stdout.txt");
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }
  // The number the last line with the prefix carries after it; -1 before one.
  int LastNumber(const std::string& prefix) const {
    const std::vector<std::string> lines = LinesStartingWith(prefix);
    return lines.empty() ? -1 : std::atoi(lines.back().c_str() + prefix.size());
  }
  // The file menu's "Quit game" and Yes end the program with code 0.
  void QuitFromTheFileMenu(Window window) {
    const int entryX = 400, entryY = 126 + 12 + 5 * 24 + 12;
    const int yesX = (kWidth - 216) / 2 + 14 + 40, yesY = (kHeight - 96) / 2 + 66 + 12;
    Key(XK_Escape);
    ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
    Click(window, entryX, entryY);
    ASSERT_TRUE(WaitForForm("ShellMessage")) << "no question: " << LastForm();
    Click(window, yesX, yesY);
    EXPECT_EQ(WaitForExit(std::chrono::seconds(60)), 0);
  }
  // The selected units are sent to a free hex of the map window (the first of
  // a few points that is free); true once one of the player's people walked.
  bool SendSelectedToAFreeHex(Window window) {
    for (const auto& p : {std::pair{260, 200}, std::pair{330, 260}, std::pair{200, 300}, std::pair{420, 160}}) {
      if (!PointerTaken(window, p.first, p.second)) return false;
      TPointerLine line;
      if (!WaitFor([&] { return LastPointer(line) && line.view_x == p.first && line.free; }, std::chrono::seconds(5)))
        continue;
      const int tick = LastTick();
      RightClick(window, p.first, p.second);
      const bool walked = WaitFor([&] {
        for (const auto& [number, at] : PeopleMovedAt())
          if (at > tick + 10) return true;
        return false;
      }, std::chrono::seconds(30));
      if (walked) return true;
    }
    return false;
  }
  // Lets the program draw at least n frames: the pointer goes back and forth
  // between two points, each move taken by a frame of the interface.
  bool LetFramesPass(Window window, int n) {
    for (int i = 0; i < n; ++i)
      if (!PointerTaken(window, 100 + (i % 2) * 7, 100)) return false;
    return true;
  }
  // Holds the arrow key until the view's origin is where the condition wants it
  // or stood still for 20 ticks (at the map's edge); false after 30 s.
  bool ScrollToward(KeySym arrow, const std::function<bool(int x, int y)>& there) {
    int x = 0, y = 0;
    if (!LastView(x, y)) return false;
    if (there(x, y)) return true;
    KeyHeld(arrow, true);
    int last_x = x, last_y = y, still_since = LastTick();
    const bool reached = WaitFor([&] {
      if (!LastView(x, y)) return false;
      if (there(x, y)) return true;
      if (x != last_x || y != last_y) {
        last_x = x;
        last_y = y;
        still_since = LastTick();
        return false;
      }
      return LastTick() >= still_since + 20;
    }, std::chrono::seconds(30));
    KeyHeld(arrow, false);
    return reached;
  }
  // Holds the arrow key until the condition holds of the view (30 s at most).
  bool ScrollUntil(KeySym arrow, const std::function<bool()>& there) {
    KeyHeld(arrow, true);
    const bool reached = WaitFor(there, std::chrono::seconds(30));
    KeyHeld(arrow, false);
    return reached;
  }
};

// The map picture drawn bit by bit while playing is the picture drawn whole:
// the game's frame check (QUEL_TEST_FRAME_CHECK) compares, after every tick,
// the map layer the compositor brought up to date and the map window's texture
// the changes were uploaded into with the same state composed from scratch. The
// player walks units, scrolls to the fight in the valley's south with the arrow
// keys and the wheel and watches it until someone fell; no check may differ.
// The ground shows its grass: the game loaded the grass pictures.
// The pictures of the first difference are kept in the build folder.
TEST_F(PlayTestWindow, TheMapDrawnBitByBitIsTheMapDrawnWhole) {
  MakeProgramFolder();
  const fs::path frames = fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "frame_check";
  fs::remove_all(frames);
  Start({"QUEL_TEST_FRAME_CHECK=" + frames.string()});
  const Window window = FindGameWindow();
  ASSERT_NE(window, 0u) << "no window named " << kCaption;
  ASSERT_TRUE(WaitFor([&] { return MenuShown(Grab(display_, window, kWidth, kHeight)); }, std::chrono::seconds(20)))
      << "no main menu";
  StartSkirmish(window, kMenuLeft, kMenuTop);
  ASSERT_TRUE(WaitForForm("GameScreen")) << "the game screen is not active: " << LastForm();
  ASSERT_TRUE(WaitFor([&] { return !LastSelection().empty(); }, std::chrono::seconds(20)))
      << "the mission started with nothing selected";
  // The ground's grass pictures are there to be drawn.
  EXPECT_GT(LastNumber("QuelOGL: grass sets "), 0) << "the game loaded no grass";

  // A walk: the selected units are sent to a free hex.
  ASSERT_TRUE(SendSelectedToAFreeHex(window)) << "nobody walked\n" << TraceTail();

  // To the fight around hex 30,48 in the valley's south (map pixel 168,864):
  // the arrow keys bring it into the map window, as far as the map's edge lets
  // the view go.
  ASSERT_TRUE(ScrollToward(XK_Down, [](int, int y) { return y >= 864 - 220; })) << "the view did not go south";
  ASSERT_TRUE(ScrollToward(XK_Left, [](int x, int) { return x <= 168 - 128; })) << "the view did not go west";
  for (int notch = 0; notch < 2; ++notch) Wheel(4);
  ASSERT_TRUE(WaitForTicks(10)) << "the session stopped";
  for (int notch = 0; notch < 2; ++notch) Wheel(5);
  EXPECT_TRUE(WaitFor([&] { return LastNumber("QuelOGL: fallen ") > 0; }, std::chrono::seconds(90)))
      << "nobody fell in the fight";
  // The fight goes on while the view moves away and back.
  int x0 = 0, y0 = 0, x = 0, y = 0;
  ASSERT_TRUE(LastView(x0, y0));
  ASSERT_TRUE(ScrollUntil(XK_Right, [&] { return LastView(x, y) && x >= x0 + 200; })) << "no scroll right";
  ASSERT_TRUE(ScrollUntil(XK_Left, [&] { return LastView(x, y) && x <= x0; })) << "no scroll back";
  ASSERT_TRUE(WaitForTicks(150)) << "the session stopped";
  // A loaded machine draws fewer frames in those ticks: watch the game on
  // until enough frames were checked.
  WaitFor([&] { return LinesStartingWith("QuelOGL: frame check ").size() >= 200u; }, std::chrono::seconds(120));
  SaveCapture(Grab(display_, window, kWidth, kHeight),
              fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "frame_check_snapshot.tga");

  const std::vector<std::string> checks = LinesStartingWith("QuelOGL: frame check ");
  size_t differing = 0, windows = 0;
  std::string first;
  for (const std::string& line : checks) {
    if (line.find(" differs") != std::string::npos && differing++ == 0) first = line;
    windows += line.find("in the layer and the window") != std::string::npos;
  }
  EXPECT_GE(checks.size(), 200u) << "too few frames were checked";
  EXPECT_GT(windows, checks.size() / 2) << "the window's picture was seldom checked";
  EXPECT_EQ(differing, 0u) << "first: " << first << " (pictures and the program's lines in " << frames.string()
                            << ")";
  if (differing != 0) fs::copy_file(root_ / "stdout.txt", frames / "stdout.txt", fs::copy_options::overwrite_existing);
  QuitFromTheFileMenu(window);
}

// The game waits behind the objectives the mission's script shows as it
// starts, as behind every dialog over the game window, and goes on once they
// are closed. The mission sounds as the demo data has it: the script's
// dialogue line and the people's voice lines play from their files, and the
// mission's music is the mood music of the game data (calm, near the base,
// battle), never the menu track.
TEST_F(PlayTestWindow, TheObjectivesWaitForThePlayerAndTheMissionPlaysItsSounds) {
  MakeProgramFolder();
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
  ASSERT_TRUE(WaitFor([&] { return CountLines("QuelOGL: objectives shown") > 0; }, std::chrono::seconds(60)))
      << "the mission's objectives did not show";
  ASSERT_TRUE(WaitForForm("DialogForm")) << "the objectives are not the active form: " << LastForm();

  // Sixty frames with the objectives up: the game's tick stands still.
  const int shownAt = LastTick();
  ASSERT_TRUE(LetFramesPass(window, 60)) << "the frames stopped";
  EXPECT_EQ(LastTick(), shownAt) << "the game ran behind the objectives";
  Key(XK_Escape);
  ASSERT_TRUE(WaitFor([&] { return CountLines("QuelOGL: objectives hidden") > 0; }, std::chrono::seconds(10)))
      << "Esc did not close the objectives";
  EXPECT_TRUE(WaitForTicks(30)) << "the game did not go on after the objectives";

  // The scout's line from its file; the selected units answer an order.
  EXPECT_TRUE(WaitFor([&] { return CountLines("QuelOGL: dialogue file") > 0; }, std::chrono::seconds(30)))
      << "the mission's dialogue line has no sound file";
  bool spoke = false;
  for (int order = 0; order < 5 && !spoke; ++order) {
    ASSERT_TRUE(SendSelectedToAFreeHex(window)) << "nobody walked\n" << TraceTail();
    spoke = WaitFor([&] {
      for (const std::string& line : LinesStartingWith("QuelOGL: voice of "))
        if (line.size() > 5 && line.compare(line.size() - 5, 5, " file") == 0) return true;
      return false;
    }, std::chrono::seconds(5));
  }
  EXPECT_TRUE(spoke) << "no voice line played from its file";
  for (const std::string& line : LinesStartingWith("QuelOGL: voice of "))
    EXPECT_EQ(line.find(" timed"), std::string::npos) << line << ": the voice line's file is missing";

  // The mood music plays from its files; the menu track (mood 5) is not heard.
  EXPECT_TRUE(WaitFor([&] {
    for (const std::string& line : LinesStartingWith("QuelOGL: music mood "))
      if (line != "QuelOGL: music mood 5 file" && line.size() > 5 && line.compare(line.size() - 5, 5, " file") == 0)
        return true;
    return false;
  }, std::chrono::seconds(30))) << "no mood track played";
  const std::vector<std::string> music = LinesStartingWith("QuelOGL: music mood ");
  EXPECT_EQ(std::count(music.begin(), music.end(), std::string("QuelOGL: music mood 5 file")), 0)
      << "the menu track plays in the mission";
  QuitFromTheFileMenu(window);
}

// Ctrl+F8 hides the game screen's panels and shows them again; "Russian" in
// the campaign's side choice tells the player that this part of the game is
// not there (the demo has no Russian campaign) and goes back to the menu; and
// a termination signal ends the game even while the file menu stands open.
TEST_F(PlayTestWindow, PanelsHideTheRussianCampaignIsMissingAndTheGameEndsOnTerm) {
  MakeProgramFolder();
  Start();
  const Window window = FindGameWindow();
  ASSERT_NE(window, 0u) << "no window named " << kCaption;
  ASSERT_TRUE(WaitFor([&] { return MenuShown(Grab(display_, window, kWidth, kHeight)); }, std::chrono::seconds(20)))
      << "no main menu";

  // The side choice under Campaign: Russian, the question first, then the message.
  ASSERT_TRUE(WaitForForm("MainMenu")) << "the main menu is not active: " << LastForm();
  Click(window, kMenuLeft + 20 + 112, kMenuTop + 68 + 12);
  ASSERT_TRUE(WaitForForm("Choose side")) << "no side choice: " << LastForm();
  Click(window, 288 + 112, 236 + 12);
  ASSERT_TRUE(WaitForForm("DialogForm")) << "no question before the Russian campaign: " << LastForm();
  Key(XK_y);
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no message for the missing campaign: " << LastForm();
  EXPECT_EQ(CountLines("QuelOGL: the campaign Ru is not in the game's data"), 1u);
  EXPECT_EQ(CountLines("QuelOGL: campaign window of Ru at Ru"), 0u) << "the campaign window opened without a campaign";
  Key(XK_Return);
  ASSERT_TRUE(WaitForForm("MainMenu")) << "the message did not go back to the menu: " << LastForm();

  // The panels: the bottom band shows the panels' face colour, and after
  // Ctrl+F8 the map instead; Ctrl+F8 again brings them back.
  StartSkirmish(window, kMenuLeft, kMenuTop);
  ASSERT_TRUE(WaitForForm("GameScreen")) << "the game screen is not active: " << LastForm();
  constexpr uint32_t kPanelFace = 0x2E4676;
  const auto panelPixels = [&] {
    return Grab(display_, window, kWidth, kHeight).Count(0, kHeight - 40, kWidth, 40, kPanelFace);
  };
  ASSERT_TRUE(WaitFor([&] { return panelPixels() > kWidth * 5; }, std::chrono::seconds(10))) << "no panels";
  const auto ctrlF8 = [&] {
    KeyHeld(XK_Control_L, true);
    Key(XK_F8);
    KeyHeld(XK_Control_L, false);
  };
  ctrlF8();
  EXPECT_TRUE(WaitFor([&] { return panelPixels() < kWidth / 2; }, std::chrono::seconds(10)))
      << "Ctrl+F8 did not hide the panels";
  SaveCapture(Grab(display_, window, kWidth, kHeight),
              fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "panels_hidden_snapshot.tga");
  ctrlF8();
  EXPECT_TRUE(WaitFor([&] { return panelPixels() > kWidth * 5; }, std::chrono::seconds(10)))
      << "Ctrl+F8 did not show the panels again";

  // The file menu is a modal dialog; SIGTERM still ends the game, with code 0.
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  ASSERT_EQ(kill(pid_, SIGTERM), 0);
  EXPECT_EQ(WaitForExit(std::chrono::seconds(20)), 0) << "the game did not end on SIGTERM";
}

// A session's end leaves the pictures, palettes and forms as a fresh start has
// them: after "Restart mission" the buildings are coloured for their sides as
// in the first session, and the objectives popup stands in its frame again (a
// freed older popup took the frame's and the buttons' parts from the new one).
TEST_F(PlayTestWindow, ARestartedMissionLooksAsTheFirstStart) {
  MakeProgramFolder();
  Start();
  const Window window = FindGameWindow();
  ASSERT_NE(window, 0u) << "no window named " << kCaption;
  ASSERT_TRUE(WaitFor([&] { return MenuShown(Grab(display_, window, kWidth, kHeight)); }, std::chrono::seconds(20)))
      << "no main menu";
  // The popup's fill in the middle of the screen, while it stands at the start.
  constexpr uint32_t kDialogFill = 0x10204A;
  const auto popupFill = [&] {
    return Grab(display_, window, kWidth, kHeight).Count(kWidth / 2 - 150, kHeight / 2 - 40, 300, 80, kDialogFill, 4);
  };
  ASSERT_TRUE(WaitForForm("MainMenu")) << "the main menu is not active: " << LastForm();
  Click(window, kMenuLeft + 20 + 112, kMenuTop + 200 + 12);
  ASSERT_TRUE(WaitForForm("Skirmish")) << "no skirmish list: " << LastForm();
  const int listLeft = (kWidth - 312) / 2, listTop = 19 + (450 - 19 - 264) / 2;
  Click(window, listLeft + 18 + 8 + 30, listTop + 24 + 8 + 5);
  Click(window, listLeft + 196 + 48, listTop + 24 + 12);
  ASSERT_TRUE(WaitFor([&] { return CountLines("QuelOGL: objectives shown") == 1; }, std::chrono::seconds(60)));
  int first = 0;
  ASSERT_TRUE(WaitFor([&] { return (first = popupFill()) > 300 * 40; }, std::chrono::seconds(10)))
      << "the first popup shows no frame: " << first;
  const std::string firstColours = LinesStartingWith("QuelOGL: buildings coloured ").back();
  Key(XK_Escape);
  ASSERT_TRUE(WaitFor([&] { return CountLines("QuelOGL: objectives hidden") == 1; }, std::chrono::seconds(10)));
  ASSERT_TRUE(WaitForTicks(30)) << "the session stopped";

  // "Restart mission" (the fourth entry of the file menu) and Yes.
  const int entryX = 400, entryY = 126 + 12 + 3 * 24 + 12;
  const int yesX = (kWidth - 216) / 2 + 14 + 40, yesY = (kHeight - 96) / 2 + 66 + 12;
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, entryX, entryY);
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no question: " << LastForm();
  Click(window, yesX, yesY);
  ASSERT_TRUE(WaitFor([&] { return CountLines("QuelOGL: objectives shown") == 2; }, std::chrono::seconds(60)))
      << "the mission did not start again";
  int second = 0;
  EXPECT_TRUE(WaitFor([&] { return (second = popupFill()) >= first * 9 / 10; }, std::chrono::seconds(10)))
      << "the popup after the restart lost its frame: " << second << " of " << first << " fill pixels";
  SaveCapture(Grab(display_, window, kWidth, kHeight),
              fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "restarted_mission_snapshot.tga");
  const std::string secondColours = LinesStartingWith("QuelOGL: buildings coloured ").back();
  EXPECT_EQ(secondColours, firstColours);
  const std::string total = firstColours.substr(firstColours.rfind(' ') + 1);
  EXPECT_EQ(firstColours, "QuelOGL: buildings coloured " + total + " of " + total)
      << "a building of the first start has no colours of its side";
  Key(XK_Escape);
  ASSERT_TRUE(WaitFor([&] { return CountLines("QuelOGL: objectives hidden") == 2; }, std::chrono::seconds(10)));
  QuitFromTheFileMenu(window);
}

// The game screen's buttons tell the player what they do: the top bar's
// buttons and the command panel's show their icons, and a pointer that rests
// on one opens its hint; with the demo's own quel.ini no frame and tick
// counters are drawn over the top bar; the option screen's volume sliders are
// long enough to be set by a click on their track.
TEST_F(PlayTestWindow, TheButtonsShowIconsAndHintsAndTheSlidersAreLong) {
  MakeProgramFolder();
  const fs::path demo = std::getenv("QUEL_DEMO_DIR");
  fs::copy_file(demo / "quel.ini", root_ / "program" / "quel.ini", fs::copy_options::overwrite_existing);
  Start();
  const Window window = FindGameWindow();
  ASSERT_NE(window, 0u) << "no window named " << kCaption;
  ASSERT_TRUE(WaitFor([&] { return MenuShown(Grab(display_, window, kWidth, kHeight)); }, std::chrono::seconds(20)))
      << "no main menu";
  StartSkirmish(window, kMenuLeft, kMenuTop);
  ASSERT_TRUE(WaitForForm("GameScreen")) << "the game screen is not active: " << LastForm();
  // The first face of the face panel selects its person, whose commands show.
  Click(window, 333, 505);
  ASSERT_TRUE(WaitFor([&] { return !LastSelection().empty(); }, std::chrono::seconds(20))) << "nobody selected";
  ASSERT_TRUE(LetFramesPass(window, 10)) << "the frames stopped";
  const Capture shot = Grab(display_, window, kWidth, kHeight);
  SaveCapture(shot, demo.parent_path() / "game_screen_buttons_snapshot.tga");
  // No statistics line: its text is the only pure white of the top bar.
  EXPECT_LT(shot.Count(0, 0, kWidth, 24, 0xFFFFFF, 2), 10) << "counters are drawn over the top bar";
  // Stop (a square) and Attack (crossed blades) show their glyphs, not a dot.
  constexpr uint32_t kGlyph = 0xEFEFF7;
  const int stop = shot.Count(190, 492, 34, 34, kGlyph, 8), attack = shot.Count(226, 492, 34, 34, kGlyph, 8);
  EXPECT_GT(stop, 150) << "the Stop button shows no icon";
  EXPECT_GT(attack, 60) << "the Attack button shows no icon";
  EXPECT_NE(stop, attack);
  for (int button = 0; button < 4; ++button)
    EXPECT_GT(shot.Count(10 + 82 * button, 4, 64, 15, kGlyph, 8), 12) << "top-bar button " << button << " has no icon";

  // The pointer rests on a command and on a top-bar button: their hints open.
  const auto hintAt = [&](int x, int y, const std::string& hint) {
    EXPECT_TRUE(PointerTaken(window, x, y));
    EXPECT_TRUE(WaitFor([&] { return !LinesStartingWith("QuelOGL: hint " + hint).empty(); }, std::chrono::seconds(10)))
        << "no hint \"" << hint << "\" at " << x << "," << y << "; last: " << LinesStartingWith("QuelOGL: ").back();
    EXPECT_TRUE(PointerTaken(window, 400, 300));
  };
  hintAt(207, 509, "Stop");
  hintAt(242, 509, "Attack");
  hintAt(45, 11, "Menu (F10)");
  hintAt(127, 11, "Your people");

  // The options from the top bar: a click near either end of the music
  // slider's track sets the volume near that end.
  const auto musicVolume = [&] {
    platform::SetRegistryRoot((root_ / "registry").string() + "/");
    const int32_t volume = foundation::TRegTree(u"Quelmark\\normal\\Commander").ReadInteger("VolumeMusic", 1);
    platform::SetRegistryRoot("");
    return volume;
  };
  Click(window, 290, 11);
  ASSERT_TRUE(WaitForForm("Options")) << "no options: " << LastForm();
  Click(window, 200, 75);
  EXPECT_TRUE(WaitFor([&] { return musicVolume() <= -4000; }, std::chrono::seconds(10)))
      << "a click near the slider's left end gave the volume " << musicVolume();
  Click(window, 345, 75);
  EXPECT_TRUE(WaitFor([&] { return musicVolume() >= -1000 && musicVolume() <= 0; }, std::chrono::seconds(10)))
      << "a click near the slider's right end gave the volume " << musicVolume();
  SaveCapture(Grab(display_, window, kWidth, kHeight), demo.parent_path() / "options_sliders_snapshot.tga");
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("GameScreen")) << "the options did not close: " << LastForm();
  QuitFromTheFileMenu(window);
}

// In a window the menus keep the game's size: after leaving a mission the
// window is still 1024 x 768 and the menu stands in its middle, as at the start.
TEST_F(PlayTestWindow, LeavingAMissionKeepsTheWindowsSize) {
  MakeProgramFolder();
  platform::SetRegistryRoot((root_ / "registry").string() + "/");
  foundation::TRegTree(u"Quelmark").WriteInteger("ResDet2011", 1);
  platform::SetRegistryRoot("");
  Start();
  const Window window = FindGameWindow();
  ASSERT_NE(window, 0u) << "no window named " << kCaption;
  constexpr int w = 1024, h = 768;
  const int menuLeft = (w - 264) / 2, menuTop = (h - 408) / 2;
  const auto menuInTheMiddle = [&](const Capture& c) {
    return c.width == w && c.Count(menuLeft + 20, menuTop + 20, 224, 368, 0x162248) > 224 * 100;
  };
  XWindowAttributes attributes{};
  ASSERT_TRUE(WaitFor([&] {
    XGetWindowAttributes(display_, window, &attributes);
    return attributes.map_state == IsViewable && menuInTheMiddle(Grab(display_, window, w, h));
  }, std::chrono::seconds(20))) << "no main menu in the middle of a 1024 x 768 window";

  // The skirmish in the 1024 layout: the list centred in the view area.
  ASSERT_TRUE(WaitForForm("MainMenu")) << "the main menu is not active: " << LastForm();
  Click(window, menuLeft + 20 + 112, menuTop + 200 + 12);
  ASSERT_TRUE(WaitForForm("Skirmish")) << "no skirmish list: " << LastForm();
  const int listLeft = (w - 312) / 2, listTop = 167;
  Click(window, listLeft + 18 + 8 + 30, listTop + 24 + 8 + 5);
  Click(window, listLeft + 196 + 48, listTop + 24 + 12);
  ASSERT_TRUE(WaitFor([&] { return CountLines("QuelOGL: objectives shown") > 0; }, std::chrono::seconds(60)));
  ASSERT_TRUE(WaitForForm("DialogForm")) << "the objectives are not the active form: " << LastForm();
  Key(XK_Escape);
  ASSERT_TRUE(WaitFor([&] { return CountLines("QuelOGL: objectives hidden") > 0; }, std::chrono::seconds(10)));

  // "Leave mission" (the fifth entry of the file menu) and Yes.
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MenuFileForm")) << "no file menu: " << LastForm();
  Click(window, w / 2, 191 + 12 + 4 * 24 + 12);
  ASSERT_TRUE(WaitForForm("ShellMessage")) << "no question: " << LastForm();
  Click(window, (w - 216) / 2 + 14 + 40, (h - 96) / 2 + 66 + 12);
  ASSERT_TRUE(WaitForForm("MainMenu")) << "leaving the mission did not return to the menu: " << LastForm();
  Capture shot;
  EXPECT_TRUE(WaitFor([&] {
    XGetWindowAttributes(display_, window, &attributes);
    shot = Grab(display_, window, w, h);
    return attributes.width == w && attributes.height == h && menuInTheMiddle(shot);
  }, std::chrono::seconds(10))) << "the window is " << attributes.width << " x " << attributes.height
                                << " after the mission";
  SaveCapture(shot, fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "menu_after_mission_snapshot.tga");

  // The options in the 1024 layout: no switch's box or caption meets another's.
  Click(window, menuLeft + 20 + 112, menuTop + 244 + 12);
  ASSERT_TRUE(WaitForForm("Options")) << "no options: " << LastForm();
  EXPECT_TRUE(WaitFor([&] { return CountLines("QuelOGL: options overlap none") > 0; }, std::chrono::seconds(10)))
      << [&] {
           const std::vector<std::string> lines = LinesStartingWith("QuelOGL: options overlap ");
           return lines.empty() ? std::string("no options line") : lines.back();
         }();
  SaveCapture(Grab(display_, window, w, h), fs::path(std::getenv("QUEL_DEMO_DIR")).parent_path() / "options_1024_snapshot.tga");
  Key(XK_Escape);
  ASSERT_TRUE(WaitForForm("MainMenu")) << "the options did not close: " << LastForm();
}

}  // namespace
