// The info panel over the demo skin: the mouse regions it builds for a person,
// a vehicle and a building, what it draws (read back from Mesa's software
// renderer), the factory queue's five places, the region limit and the skill
// icons' walk through the best people.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "foundation/text/language_files.h"
#include "foundation/text/language_texts.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "screens/command_icon_states.h"
#include "screens/game_screen.h"
#include "screens/info_panel.h"
#include "screens/selection_info.h"
#include "session/selection.h"
#include "screens/tests/panel_window.h"
#include "simulation/tests/rules_fixture.h"
#include "test_support/offscreen_gl.h"
#include "toolkit/frame_parts.h"
#include "toolkit/interface_parameters.h"
#include "toolkit/toolkit_hooks.h"
#include "screens/screens_state.h"

namespace screens {
namespace {

using namespace rules_test;
using test_support::FramePixel;
using test_support::NearRgb;
using test_support::Rgb;

class InfoPanelView : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    window_.Open(kWidth, kHeight, "info panel");
    ASSERT_TRUE(window_.ok()) << window_.error();
    ScreensState.GameScreen.ScreenType = 1;
    ScreensState.GameScreen.ResolutionFolder = "Amer\\1024\\";
    panel_ = toolkit::NewControl<TInfoPanel>(window_.desktop, kLeft, kTop, 224, 168, u"InfoPanel");
    panel_->Show();
    foundation::GameTables.PlayerSide = 1;
    session::ResetSelection();
    ResetSelectionInfo();
  }
  void TearDown() override {
    session::ResetSelection();
    ResetSelectionInfo();
    ResetIconStates();
    panel_->Free();
    window_.Close();
    ScreensState.GameScreen = TGameScreenState{};
    RulesFixture::TearDown();
  }
  // Shows the object as the selection info would and rebuilds the panel.
  void Show(PQMUnit unit) {
    session::SelectionState.main_unit = unit;
    UpdateSelectionPanel();
    panel_->Refresh();
  }
  std::vector<const TInfoRegion*> RegionsOf(uint8_t kind) const {
    std::vector<const TInfoRegion*> out;
    for (int32_t i = 0; i < panel_->RegionCount; ++i)
      if (panel_->Regions[static_cast<size_t>(i)].Kind == kind) out.push_back(&panel_->Regions[static_cast<size_t>(i)]);
    return out;
  }
  static const toolkit::TUIRect& Param(const std::string& name) {
    return toolkit::CurrentUIEntry(*toolkit::GetUIParameter(name));
  }
  void DrawFrame() { window_.DrawFrame(); }
  Rgb PanelPixel(int32_t x, int32_t y) { return FramePixel(kLeft + x, kTop + y); }

  static constexpr int32_t kWidth = 640, kHeight = 480, kLeft = 40, kTop = 200;
  panel_tests::PanelWindow window_;
  TInfoPanel* panel_ = nullptr;
};

TEST_F(InfoPanelView, APersonShowsPortraitFiveParametersAndFourSkills) {
  TQMHuman* p = Person(1, 1, 3, 3);
  p->skill = {0, 5, 2, 0, 1};
  Show(p);
  const toolkit::TUIRect& face = Param("IP Human Face");
  const auto portraits = RegionsOf(info_region::Portrait);
  ASSERT_EQ(portraits.size(), 1u);
  EXPECT_EQ(portraits[0]->Left, face.Left);
  EXPECT_EQ(portraits[0]->Width, face.Width);
  EXPECT_EQ(portraits[0]->Height, PortraitHeight(simulation::kKindPerson, face.Width));  // 52 -> 65
  EXPECT_EQ(portraits[0]->Height, 65);
  const auto params = RegionsOf(info_region::Parameter);
  ASSERT_EQ(params.size(), 5u);
  for (size_t i = 0; i < params.size(); ++i) EXPECT_EQ(params[i]->Parameter, static_cast<int32_t>(i + 1));
  EXPECT_EQ(params[1]->Left - params[0]->Left, params[0]->Width);  // equal columns side by side
  const auto skills = RegionsOf(info_region::Skill);
  ASSERT_EQ(skills.size(), 4u);
  EXPECT_EQ(skills[3]->Top - skills[0]->Top, 3 * skills[0]->Height);
  EXPECT_EQ(RegionsOf(info_region::Driver).size(), 0u);

  // Drawn: the health bar above the portrait, full and green at full health.
  p->health = 1000;
  DrawFrame();
  EXPECT_TRUE(NearRgb(PanelPixel(face.Left + face.Width / 2, face.Top - 2), Rgb{0x46, 0xD6, 0x46}));
  EXPECT_TRUE(NearRgb(PanelPixel(face.Left - 1, face.Top - 2), Rgb{0, 0, 0}));  // the left frame line
  // A fifth of the health: a red bar over the first fifth, black after it.
  p->health = 200;
  DrawFrame();
  EXPECT_TRUE(NearRgb(PanelPixel(face.Left + 2, face.Top - 2), Rgb{0xFF, 0, 0}));
  EXPECT_TRUE(NearRgb(PanelPixel(face.Left + face.Width - 3, face.Top - 2), Rgb{0, 0, 0}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(InfoPanelView, ATextTooWideForItsPlaceGetsAHelpRegion) {
  TQMHuman* p = Person(1, 1, 3, 3);
  p->name = "Abcdefgh Ijklmnop " + std::string(60, 'W');
  Show(p);
  const auto texts = RegionsOf(info_region::LongText);
  ASSERT_EQ(texts.size(), 1u);
  // Shortened step by step down to the last word, which still does not fit and
  // is shown whole in the hint line.
  EXPECT_EQ(texts[0]->HelpText, std::u16string(60, u'W'));
  EXPECT_EQ(texts[0]->Left, Param("IP Human Desc1").Left);
  p->name = "Short";
  ScreensState.SelectionInfo.ForceRefresh = true;
  Show(p);
  EXPECT_EQ(RegionsOf(info_region::LongText).size(), 0u);
}

TEST_F(InfoPanelView, APersonIsDescribedByNameAndClassNotByNumbers) {
  foundation::LoadTextsBin();
  TQMHuman* p = Person(3, 1, 3, 3);
  p->skill = {0, 1, 2, 4, 0};
  Show(p);
  const tinfo_panel& info = ScreensState.SelectionInfo.Info;
  EXPECT_EQ(info.Desc[1], u"Nameless");
  EXPECT_EQ(info.Desc[2], u"Mechanic level 4");  // the demo's class 3 and its mechanics level
  p->name = "Ann Bell";
  ScreensState.SelectionInfo.ForceRefresh = true;
  Show(p);
  EXPECT_EQ(info.Desc[1], u"Ann Bell");
  // An animal shows its class name without a level.
  Show(Person(12, 0, 5, 5));
  EXPECT_EQ(info.Desc[2], u"Marsh strider");
  engine::ResetEngineParts({"language texts"});
}

TEST_F(InfoPanelView, AWildAnimalShowsItsPortraitOnly) {
  TQMHuman* animal = Person(12, 0, 4, 4);
  Show(animal);
  EXPECT_EQ(RegionsOf(info_region::Portrait).size(), 1u);
  EXPECT_EQ(RegionsOf(info_region::Parameter).size(), 0u);
  EXPECT_EQ(RegionsOf(info_region::Skill).size(), 0u);
}

TEST_F(InfoPanelView, AVehicleShowsItsDriverWhenItHasOne) {
  TQMVehicle* v = Vehicle(1, kCannon, 1, 5, 5);
  Show(v);
  EXPECT_EQ(panel_->Driver, -1);
  EXPECT_EQ(RegionsOf(info_region::Driver).size(), 0u);
  const toolkit::TUIRect& face = Param("IP Vehicle Face");
  ASSERT_EQ(RegionsOf(info_region::Portrait).size(), 1u);
  EXPECT_EQ(RegionsOf(info_region::Portrait)[0]->Height, PortraitHeight(simulation::kKindVehicle, face.Width));
  EXPECT_EQ(RegionsOf(info_region::Parameter).size(), 5u);

  TQMHuman* driver = Person(3, 1, 6, 6);
  PutInside(driver, v);
  panel_->Refresh();
  EXPECT_EQ(panel_->Driver, driver->cislo);
  const auto drivers = RegionsOf(info_region::Driver);
  ASSERT_EQ(drivers.size(), 1u);
  EXPECT_EQ(drivers[0]->Left, Param("IP VehicleDriver Face").Left);
  // A press on the driver's portrait selects the driver.
  toolkit::TDXEvent e;
  e.IsMouse = true;
  e.Kind = toolkit::event_kind::Move;
  e.X = drivers[0]->Left + 2;
  e.Y = drivers[0]->Top + 2;
  panel_->HandleEvent(e);
  EXPECT_EQ(panel_->HoveredKind, info_region::Driver);
  e.Kind = toolkit::event_kind::LeftDown;
  panel_->HandleEvent(e);
  EXPECT_TRUE(session::is_selected(driver));
}

TEST_F(InfoPanelView, AFactoryWithSevenQueuedVehiclesShowsFivePlaces) {
  TQMBuilding* factory = Building(kFactory, 1, 8, 8);
  factory->activity = 23;  // constructing
  factory->construct = {1, 1, 1, kCannon};
  for (int i = 0; i < 6; ++i) {
    TQMTask* t = Task(factory, 'j');
    t->param1 = 1 + 256 * 1;
    t->param2 = 1 + 256 * kCannon;
  }
  ScreensState.IconStates.CommandMenuNode = 14;  // the factory's production menu is open
  Show(factory);
  ASSERT_EQ(RegionsOf(info_region::Portrait).size() >= 1, true);
  EXPECT_EQ(RegionsOf(info_region::Portrait)[0]->Width, RegionsOf(info_region::Portrait)[0]->Height);  // square
  DrawFrame();
  // The vehicle in production and queue places 1..4 show the vehicle picture
  // (the data's None.tga, grey); place 5 stays empty.
  const Rgb grey{96, 104, 120};
  const toolkit::TUIRect& vehicle = Param("IP Building FactoryVehicle");
  EXPECT_TRUE(NearRgb(PanelPixel(vehicle.Left + 10, vehicle.Top + 10), grey));
  for (int i = 1; i <= 4; ++i) {
    const toolkit::TUIRect& q = Param("IP Building FactoryQueue" + std::to_string(i));
    EXPECT_TRUE(NearRgb(PanelPixel(q.Left + 10, q.Top + 10), grey)) << "place " << i;
  }
  const toolkit::TUIRect& fifth = Param("IP Building FactoryQueue5");
  EXPECT_FALSE(NearRgb(PanelPixel(fifth.Left + 10, fifth.Top + 10), grey));
  // The construction bar: progress 0 draws only the empty upper half.
  const toolkit::TUIRect& bar = Param("IP ProgressBar Construct");
  EXPECT_TRUE(NearRgb(PanelPixel(bar.Left + 5, bar.Top + 2), Rgb{30, 30, 40}));
  factory->faze = 1;
  factory->activity_duration = 2;
  DrawFrame();
  EXPECT_TRUE(NearRgb(PanelPixel(bar.Left + 5, bar.Top + 2), Rgb{70, 200, 110}));
}

TEST_F(InfoPanelView, TheVehicleInProductionIsNamedAndMoreWaitingShowTheirIcon) {
  // Text places one pixel wide: every text gets a help region holding it whole.
  std::vector<toolkit::TUIParameterLines> narrow;
  for (const char* name : {"IP Building FactoryVehicleText1", "IP Building FactoryVehicleText2",
                           "IP Building FactoryVehicleText3"})
    narrow.push_back({name, {{1, {60, 60, 1, 14}}}});
  toolkit::LoadUIParametersFromText(toolkit::WriteUIParameters(narrow), "narrow ui.txt");
  TQMBuilding* factory = Building(kFactory, 1, 8, 8);
  factory->activity = 23;
  factory->construct = {1, 1, 1, kCannon};
  ScreensState.IconStates.CommandMenuNode = 14;
  Show(factory);
  std::vector<std::u16string> texts;
  for (const TInfoRegion* r : RegionsOf(info_region::LongText))
    if (r->Left == 60 && r->Top == 60) texts.push_back(r->HelpText);
  // The demo's names of weapon 4, engine 1 and control 1, not their numbers.
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"Autocannon", u"Combustion engine", u"Manual"}));

  // The vehicle in production and four waiting fill the five places; one more
  // waiting puts icon 234 at the place after the last shown.
  const toolkit::TUIRect& fifth = Param("IP Building FactoryQueue5");
  const int32_t iconSize = Param("IP Building CommButtonsSize").Height;
  const auto moreIcons = [&] {
    int32_t found = 0;
    for (const TInfoRegion* r : RegionsOf(info_region::Portrait))
      found += r->Left == fifth.Left && r->Top == fifth.Top && r->Width == iconSize;
    return found;
  };
  for (const auto& [waiting, icons] : {std::pair{4, 0}, std::pair{5, 1}, std::pair{9, 1}}) {
    while (factory->tasks) simulation::FinishHeadTask(factory, true);
    for (int i = 0; i < waiting; ++i) {
      TQMTask* t = Task(factory, 'j');
      t->param1 = 1 + 256 * 1;
      t->param2 = 1 + 256 * kCannon;
    }
    Show(factory);
    EXPECT_EQ(moreIcons(), icons) << waiting << " waiting";
  }
}

TEST_F(InfoPanelView, AResearchingLabNamesItsTechnology) {
  const std::vector<toolkit::TUIParameterLines> narrow{{"IP Building LabResText2", {{1, {60, 60, 1, 14}}}}};
  toolkit::LoadUIParametersFromText(toolkit::WriteUIParameters(narrow), "narrow ui.txt");
  TQMBuilding* lab = Building(kLab, 1, 8, 8);
  lab->activity = 26;  // researching
  lab->research = 1;
  ScreensState.IconStates.CommandMenuNode = 18;
  Show(lab);
  std::vector<std::u16string> texts;
  for (const TInfoRegion* r : RegionsOf(info_region::LongText))
    if (r->Left == 60 && r->Top == 60) texts.push_back(r->HelpText);
  EXPECT_EQ(texts, std::vector<std::u16string>{u"Assembly lines"});  // the demo's technology 1
}

TEST_F(InfoPanelView, TheBackgroundPictureDecidesEventsInTheTopBand) {
  // A background whose left half is opaque and right half transparent, and a
  // hovered region across the top band that the panel holds the mouse for.
  graphics::TSurf& back = *panel_->Picture;
  back.width = 200;
  back.height = 120;
  back.alpha.assign(200 * 120, 0);
  for (int32_t y = 0; y < 120; ++y)
    for (int32_t x = 0; x < 100; ++x) back.alpha[static_cast<size_t>(y * 200 + x)] = 255;
  panel_->BandHeight = 80;
  panel_->RegionCount = 1;
  panel_->Regions[0] = {0, 0, 200, 120, info_region::Portrait, -1, {}};
  panel_->HoveredRegion = 0;
  auto& capture = toolkit::ToolkitState.HoverControl;
  const auto moveTo = [&](int32_t x, int32_t y) {
    toolkit::TDXEvent e;
    e.IsMouse = true;
    e.Kind = toolkit::event_kind::Move;
    e.X = x;
    e.Y = y;
    return panel_->HandleEvent(e);
  };
  const struct {
    int32_t x, y;
    bool held, taken;
  } cases[] = {
      {20, 10, true, true},    // opaque, in the band
      {150, 10, true, false},  // transparent: on to the map window
      {20, 90, true, false},   // below the band
      {20, 10, false, false},  // the panel does not hold the mouse
  };
  for (const auto& c : cases) {
    capture = c.held ? panel_ : nullptr;
    EXPECT_EQ(moveTo(c.x, c.y), c.taken) << c.x << ", " << c.y << (c.held ? " held" : "");
  }
  capture = nullptr;
  back.alpha.clear();  // a picture without alpha takes nothing
  capture = panel_;
  EXPECT_FALSE(moveTo(20, 10));
  capture = nullptr;
}

TEST_F(InfoPanelView, RegionsBeyondTwentyOneAreDropped) {
  // A factory view that asks for 22 regions: every value text too wide for a
  // one-pixel place, five extensions and a full queue.
  std::vector<toolkit::TUIParameterLines> narrow;
  for (const char* name : {"IP Building Name", "IP Building LevelValue", "IP Building DefendValue",
                           "IP Building PowerValue", "IP Building OccupationValue", "IP Building FactoryVehicleText1",
                           "IP Building FactoryVehicleText2", "IP Building FactoryVehicleText3"})
    narrow.push_back({name, {{1, {60, 60, 1, 14}}}});
  toolkit::LoadUIParametersFromText(toolkit::WriteUIParameters(narrow), "narrow ui.txt");
  auto& types = Definitions.def_buildings.types;
  const auto savedFactory = types[static_cast<size_t>(kFactory)];
  const int32_t savedKind = types[static_cast<size_t>(kKind38)].kind;
  types[static_cast<size_t>(kFactory)].power = 10;
  types[static_cast<size_t>(kFactory)].humans = 6;
  types[static_cast<size_t>(kKind38)].kind = 16;  // a factory extension
  TQMBuilding* factory = Building(kFactory, 1, 8, 8);
  for (size_t i = 1; i <= 5; ++i) factory->extensions[i] = Building(kKind38, 1, 1 + static_cast<int32_t>(i), 12);
  factory->activity = 23;
  factory->construct = {1, 1, 1, kCannon};
  for (int i = 0; i < 6; ++i) Task(factory, 'j')->param1 = 0;  // queued entries without parts: icon 216
  ScreensState.IconStates.CommandMenuNode = 14;
  Show(factory);
  EXPECT_EQ(panel_->RegionCount, kInfoRegions);
  EXPECT_EQ(panel_->DroppedRegions, 2);  // the fourth queue place's icon and the more-waiting icon
  // The first regions stay: the portrait comes first.
  EXPECT_EQ(panel_->Regions[0].Kind, info_region::Portrait);
  EXPECT_EQ(panel_->Regions[0].Left, Param("IP Building Face").Left);
  types[static_cast<size_t>(kFactory)] = savedFactory;
  types[static_cast<size_t>(kKind38)].kind = savedKind;
}

TEST_F(InfoPanelView, SkillClicksWalkThroughThePeopleWithTheTopLevel) {
  TQMHuman* a = Person(1, 1, 2, 2);
  TQMHuman* b = Person(1, 1, 3, 2);
  TQMHuman* c = Person(1, 1, 4, 2);
  TQMHuman* d = Person(1, 1, 5, 2);
  a->skill[1] = 3;
  b->skill[1] = 7;
  c->skill[1] = 2;
  d->skill[1] = 7;
  Show(a);
  EXPECT_EQ(panel_->BestPersonForSkill(1), b);  // the first with a higher level
  Show(b);
  EXPECT_EQ(panel_->BestPersonForSkill(1), d);  // the next one with the same top level
  Show(d);
  EXPECT_EQ(panel_->BestPersonForSkill(1), b);  // round past the table's end
}

TEST(InfoPanelRules, HealthColoursAndPortraitShapes) {
  EXPECT_EQ(HealthBarColour(0.25), 0xFF0000u);
  EXPECT_EQ(HealthBarColour(0.26), 0xFFFF00u);
  EXPECT_EQ(HealthBarColour(0.5), 0xFFFF00u);
  EXPECT_EQ(HealthBarColour(0.51), 0x46D646u);
  EXPECT_EQ(PortraitHeight(simulation::kKindPerson, 64), 80);
  EXPECT_EQ(PortraitHeight(simulation::kKindVehicle, 80), 64);
  EXPECT_EQ(PortraitHeight(simulation::kKindBuilding, 56), 56);
  EXPECT_EQ(InfoPanelFontStyle(5), "InfoPanel 800 Text");
  EXPECT_EQ(InfoPanelFontStyle(8), "InfoPanel 640 Text");
  EXPECT_EQ(InfoPanelFontStyle(1), "InfoPanel Text");
}

}  // namespace
}  // namespace screens
