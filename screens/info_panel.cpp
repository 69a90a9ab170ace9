/*
 * Fills the panel that describes the selected person, vehicle or building, and handles the pointer
 * over it. One walk over the layout elements serves two passes: Refresh runs it to collect the
 * mouse regions and the driver's number, and Draw runs it again to put out pictures and texts at
 * the same places. HandleEvent searches the collected regions, stores what is hovered and
 * refreshes, because the hovered value or skill changes the text the next walk shows. Pictures and
 * scaled faces are cached in the panel between passes. An element or picture the skin lacks is
 * left out without an error.
 */
#include "screens/info_panel.h"

#include <algorithm>
#include <cmath>

#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/opengl/tga_pictures.h"
#include "screens/command_icon_states.h"
#include "screens/command_icons.h"
#include "screens/command_panel.h"
#include "screens/face_images.h"
#include "screens/faces/person_names.h"
#include "screens/game_screen.h"
#include "screens/minimap_panel.h"
#include "screens/selection_info.h"
#include "session/selection.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/definitions.h"
#include "simulation/power.h"
#include "simulation/object_predicates.h"
#include "simulation/unit_attributes.h"
#include "simulation/upgrades.h"
#include "toolkit/desktop.h"
#include "toolkit/interface_parameters.h"
#include "screens/screens_state.h"
#include "simulation/definitions/game_ids.h"

namespace screens {

namespace ek = toolkit::event_kind;
using simulation::PQMUnit;

namespace {

// Language texts of the panel's help and captions.
constexpr int32_t kDriverHelpText = 360;
constexpr int32_t kResearchingText = 363;
constexpr int32_t kArmourHelpText = 366;
constexpr int32_t kLevelHelpText = 367;
constexpr int32_t kPowerHelpText = 368;
constexpr int32_t kOccupationHelpText = 369;
constexpr int32_t kUpgradeCaption = 397;
constexpr int32_t kBuildCaption = 398;
constexpr int32_t kPlaceWeaponCaption = 399;
// Small command icons of the panel.
constexpr int32_t kRemoteControlIcon = 61;
constexpr int32_t kNoPartsIcon = 216;
constexpr int32_t kMoreWaitingIcon = 234;
constexpr int32_t kLabModuleIcon = 60;          // module kind 9
// The icon is this number plus the distance from kind 10, so module kind 12 shows icon 162. The
// extension icons below count from kind 16 in the same way, so kind 20 shows icon 170.
constexpr int32_t kFirstLabModuleIcon = 160;    // module kinds 10..15
constexpr int32_t kFirstExtensionIcon = 166;    // extension kinds 16..25
// The classes of animals (people without side).
constexpr std::array<int32_t, 6> kAnimalClasses{12, 13, 14, 18, 20, 21};

// The element's place for the current interface type; nil when the skin lacks
// the element, which then does not show.
const toolkit::TUIRect* Element(std::string_view name) {
  // Searched by name on each call, and the entry is picked for the current interface type, so a
  // change of layout needs no refresh of stored pointers.
  for (const toolkit::TUIParameterEntry& e : toolkit::ToolkitState.UIParameters)
    if (e.layout && foundation::SameText(e.name, name)) return &toolkit::CurrentUIEntry(*e.layout);
  return nullptr;
}

bool IsAnimal(PQMUnit u) {
  // The kind is tested first because the cast to a person below is valid only for that kind.
  if (!u || u->kind != simulation::kKindPerson || u->side != 0) return false;
  const int32_t c = static_cast<const simulation::TQMHuman*>(u)->class_;
  return std::find(kAnimalClasses.begin(), kAnimalClasses.end(), c) != kAnimalClasses.end();
}

std::u16string Wide(std::string_view s) { return foundation::AnsiToWide(std::string(s)); }
std::u16string Num(int32_t n) { return Wide(foundation::IntToStr(n)); }

// Pads to two places for the picture file names: 7 becomes "07", while 12 stays as it is.
std::string TwoDigits(int32_t n) {
  std::string s = foundation::IntToStr(n);
  return s.size() < 2 ? "0" + s : s;
}

// Rows of the vehicle part name list.
constexpr size_t kEngineNames = 1, kControlNames = 2, kWeaponNames = 3;

// A vehicle part's name from the name list, with the language's text variant
// where the part names take one (engines and weapons).
std::u16string VehiclePartName(size_t row, int32_t part, bool variant) {
  const auto& names = simulation::Definitions.vehicle_names[row];
  // A part number outside the list gives an empty text, so a bad or missing part leaves its line
  // blank.
  if (part < 0 || static_cast<size_t>(part) >= names.size()) return {};
  std::u16string text = names[static_cast<size_t>(part)];
  if (variant) foundation::ApplyTextVariant(text);
  return text;
}

std::u16string TechnologyName(int32_t technology) {
  const auto& names = simulation::Definitions.tech_names;
  return technology >= 0 && static_cast<size_t>(technology) < names.size() ? names[static_cast<size_t>(technology)]
                                                                            : std::u16string();
}

// The menu shown by the live command buttons wins; the stored menu node serves only while there is
// no game screen or it has no buttons. Building uses the number to decide which details to show.
uint8_t OpenCommandMenu() {
  if (TGameScreen* s = ScreensState.GameScreen.Screen)
    if (s->CommandButtons) return s->CommandButtons->ShownMenu;
  return ScreensState.IconStates.CommandMenuNode;
}

std::string BuildingKindName(int32_t type) {
  // The definition lookup throws for a type it cannot give. The empty name keeps such a building
  // from breaking the whole walk.
  try {
    return simulation::building_definition(type).name;
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

std::string_view InfoPanelFontStyle(int32_t screenType) {
  if (screenType >= 4 && screenType <= 6) return "InfoPanel 800 Text";
  if (screenType >= 7 && screenType <= 9) return "InfoPanel 640 Text";
  return "InfoPanel Text";
}

uint32_t HealthBarColour(double fraction) {
  // The limits belong to the lower band: exactly a quarter is still red and exactly a half still
  // yellow. With 30 of 80 health the fraction is 0.375, which gives yellow.
  if (fraction <= 0.25) return 0xFF0000;
  if (fraction <= 0.5) return 0xFFFF00;
  return 0x46D646;
}

int32_t PortraitHeight(int32_t kind, int32_t width) {
  // People are taller than wide and vehicles wider than tall: a width of 64 gives a person a
  // height of 80, and a width of 80 gives a vehicle 64. Other kinds are square.
  if (kind == simulation::kKindPerson) return static_cast<int32_t>(foundation::Round(width * 80.0 / 64));
  if (kind == simulation::kKindVehicle) return static_cast<int32_t>(foundation::Round(width * 64.0 / 80));
  return width;
}

// The one walk over the panel's elements; the drawing side draws, the other
// builds the regions.
struct TInfoPanelWalk {
  TInfoPanel& p;
  // Layout sums must not depend on this flag, or the mouse regions and the picture on screen would
  // drift apart. The helpers test it themselves: AddRegion works only when it is false, Fill and
  // Picture only when it is true.
  bool drawing;
  int32_t textColour = 0;

  int32_t X0() const { return p.ScreenLeft(); }
  int32_t Y0() const { return p.ScreenTop(); }

  void AddRegion(int32_t left, int32_t top, int32_t width, int32_t height, uint8_t kind, int32_t parameter,
                 std::u16string help) {
    if (drawing) return;
    // The region array has a fixed size. What does not fit is counted, not stored, so it shows on
    // screen but does not react to the pointer. Order matters too, as HandleEvent takes the first
    // region that holds the point.
    if (p.RegionCount >= kInfoRegions) {
      ++p.DroppedRegions;
      return;
    }
    p.Regions[static_cast<size_t>(p.RegionCount++)] = {left, top, width, height, kind, parameter, std::move(help)};
  }

  void Fill(uint32_t colour, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (drawing && graphics::DisplayState.OGL && w > 0 && h > 0)
      graphics::OGL_FillRect(colour, static_cast<float>(X0() + x), static_cast<float>(Y0() + y),
                             static_cast<float>(w), static_cast<float>(h));
  }

  void Picture(graphics::TSurf* pic, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h) {
    if (!drawing || !pic || !graphics::DisplayState.OGL) return;
    // GetPicture sets only the size of a picture, so its surface is made here the first time it is
    // drawn.
    if (!pic->surface()) pic->Activate();
    if (pic->surface())
      pic->surface()->DrawRect(static_cast<float>(X0() + x), static_cast<float>(Y0() + y), sx, sy, w, h);
  }

  int32_t TextWidth(std::u16string_view text) const { return p.Canvas->TextWidth(text); }
  int32_t FontHeight() const { return p.Canvas->FontHeight(); }

  // A text at the element "IP " + name, shortened to fit when asked; one too
  // wide gets a region with the whole text as its help.
  void Text(std::string_view name, std::u16string text, std::u16string_view right = {}, bool shorten = false,
            uint32_t flags = 0) {
    const toolkit::TUIRect* e = Element("IP " + std::string(name));
    if (!e) return;
    int32_t w = e->Width;
    if (shorten) {
      // Each round takes the next shorter form of the name. The loop also ends when
      // ShortPersonName can shorten no further, otherwise a name that stays too wide would never
      // let it finish.
      while (TextWidth(text) > w) {
        const std::u16string shorter = foundation::AnsiToWide(ShortPersonName(foundation::WideToAnsi(text)));
        if (shorter == text) break;
        text = shorter;
      }
    }
    if (!drawing) {
      // Measured after shortening but with the full element width, so the help holds the text as
      // it is drawn, not the longer name it came from.
      if (TextWidth(text) > w) AddRegion(e->Left, e->Top, w, FontHeight(), info_region::LongText, -1, text);
      return;
    }
    // The right-hand text is set flush with the right edge first, and its width is taken off what
    // the main text may use. In an element 100 wide with a right text of 30, the main text gets
    // 70.
    if (!right.empty()) {
      const int32_t rw = TextWidth(right);
      p.Canvas->TextOut(e->Left + w - rw, e->Top, e->Left + w, 0, 0, right, textColour, -1, 0);
      w -= rw;
    }
    // The bottom limit is handed on only with flag 4, which Laboratory sets for the technology
    // name; other texts pass 0.
    const int32_t bottom = (flags & 4) ? e->Height : 0;
    p.Canvas->TextOut(e->Left, e->Top, e->Left + w, bottom, 0, text, textColour, -1, 0);
  }

  // A picture of the panel at "IP Icon " + name with a help region of its size.
  void Icon(std::string_view name, std::string_view picture, std::u16string help) {
    const toolkit::TUIRect* e = Element("IP Icon " + std::string(name));
    graphics::TSurf* pic = p.GetPicture(picture);
    if (!e || !pic) return;
    AddRegion(e->Left, e->Top, pic->width, pic->height, info_region::Portrait, -1, std::move(help));
    Picture(pic, e->Left, e->Top, 0, 0, pic->width, pic->height);
  }

  // A command icon of the small-icon strip at an element.
  void SmallIcon(const toolkit::TUIRect& e, int32_t iconId, std::u16string help) {
    const toolkit::TUIRect* sizeElement = Element("IP Building CommButtonsSize");
    const int32_t size = sizeElement ? sizeElement->Height : 0;
    if (size <= 0) return;
    // Added before the strip is looked up, so the help works even when the small icons are missing
    // or the icon has no frame in the strip.
    AddRegion(e.Left, e.Top, size, size, info_region::Portrait, -1, std::move(help));
    graphics::TSurf* strip = p.GetPicture("Buttons Small");
    if (!strip || iconId < 0 || iconId >= kIconCount) return;
    // Frames are squares of the element's size, so with a size of 20 frame 5 starts 100 pixels
    // along the strip. A negative index means the icon has no small picture.
    const int32_t frame = IconOf(iconId).SmallIndex;
    if (frame < 0) return;
    // The strip runs along its longer side.
    if (strip->width >= strip->height) Picture(strip, e.Left, e.Top, frame * size, 0, size, size);
    else Picture(strip, e.Left, e.Top, 0, frame * size, size, size);
  }

  void Portrait(std::string_view element, PQMUnit unit, uint8_t kind, std::u16string help, size_t surface) {
    const toolkit::TUIRect* e = Element("IP " + std::string(element));
    if (!e || !unit) return;
    const int32_t W = e->Width, H = PortraitHeight(unit->kind, W);
    // The region covers the face alone; the health bar lies in the four rows above it and takes no
    // clicks.
    AddRegion(e->Left, e->Top, W, H, kind, -1, std::move(help));
    if (!drawing) return;
    if (tfaceimage* face = UnitFace(unit->cislo); face && graphics::DisplayState.OGL) {
      // The pixels may have been dropped or not made yet, so they are rebuilt before scaling. The
      // scaled copy goes into the slot named by the caller: 0 for a person or driver, 1 for a
      // vehicle, 2 for a building. A vehicle and its driver are drawn together, so they need
      // different slots.
      if (face->pixels.empty()) RebuildUnitFace(unit->cislo);
      if (GetScaledFaceSurface(*face, W, H, p.FaceSurfaces[surface]))
        p.FaceSurfaces[surface]->Draw(static_cast<float>(X0() + e->Left), static_cast<float>(Y0() + e->Top));
    }
    if (unit->kind == simulation::kKindVehicle &&
        static_cast<const simulation::TQMVehicle*>(unit)->control == simulation::kControlRemote)
      SmallIcon(*e, kRemoteControlIcon, {});
    // Without a maximum the fraction cannot be computed, so such an object gets a face but no bar.
    if (unit->maxhealth <= 0) return;
    const double r = static_cast<double>(unit->health) / unit->maxhealth;
    // Clamped because health above the maximum or below zero would push the bar out of its frame.
    // With 30 of 80 health and a width of 64, 24 pixels are coloured and the other 40 are black.
    const int32_t filled = std::clamp(static_cast<int32_t>(foundation::Round(r * W)), 0, W);
    const int32_t L = e->Left, T = e->Top;
    // The four black fills make a frame one pixel thick around the bar, which is 3 pixels high and
    // ends just above the face.
    Fill(0, L - 1, T - 4, W + 2, 1);
    Fill(0, L - 1, T, W + 2, 1);
    Fill(0, L - 1, T - 3, 1, 3);
    Fill(0, L + W, T - 3, 1, 3);
    Fill(HealthBarColour(r), L, T - 3, filled, 3);
    Fill(0, L + filled, T - 3, W - filled, 3);
  }

  void Description(std::string_view name, PQMUnit unit) {
    const tinfo_panel& info = ScreensState.SelectionInfo.Info;
    const bool building = unit->kind == simulation::kKindBuilding;
    const std::string block(name);
    const auto helpLines = [&](const std::array<THelpLine, kInfoHelpLines + 1>& lines) {
      for (int32_t i = 1; i <= kInfoHelpLines; ++i)
        Text(block + " Line" + foundation::IntToStr(i), lines[static_cast<size_t>(i)][0],
             lines[static_cast<size_t>(i)][1]);
    };
    // Hovering a value or skill replaces the description with its help lines. The range tests come
    // first because the number is used as an index into arrays that count from 1.
    const int32_t hp = p.HoveredParameter;
    if (p.HoveredKind == info_region::Parameter && hp >= 1 && hp <= kInfoValues) {
      helpLines(info.ParamHelp[static_cast<size_t>(hp)]);
    } else if (p.HoveredKind == info_region::Skill && hp >= 1 && hp <= kInfoSkills) {
      helpLines(info.SkillHelp[static_cast<size_t>(hp)]);
    } else if (unit->kind == simulation::kKindPerson) {
      if (!IsAnimal(unit)) Text("Human Desc1", info.Desc[1], {}, true);
      Text("Human Desc2", info.Desc[2]);
    } else {
      const int32_t lines = building ? 4 : 5;
      for (int32_t i = 1; i <= lines; ++i)
        Text(block + " Desc" + foundation::IntToStr(i), info.Desc[static_cast<size_t>(i)]);
    }
    // An animal has side 0, so its values stay hidden unless the player's side is 0 as well. Its
    // description lines have already been put out by now.
    if (IsAnimal(unit) && unit->side != foundation::GameTables.PlayerSide) return;
    graphics::TSurf* icons = p.GetPicture(building ? "Building ParamsIcons" : "ParamsIcons");
    const toolkit::TUIRect* ie = Element("IP " + block + " ParamsIcons");
    const toolkit::TUIRect* ve = Element("IP " + block + " ParamsValues");
    if (!icons || !ie || !ve) return;
    Picture(icons, ie->Left, ie->Top, 0, 0, icons->width, icons->height);
    // A building shows values 3 to 5 and other objects values 1 to 5. The column count also
    // divides the icon picture, so the picture has to hold that many icons of equal width.
    const int32_t columns = building ? 3 : 5, first = building ? 3 : 1;
    const int32_t cw = icons->width / columns;
    // The region spans from the higher of the two elements to the lower end of both, so pointing
    // at either the icon or its number finds the same value.
    const int32_t top = std::min(ie->Top, ve->Top);
    const int32_t bottom = std::max(ie->Top + icons->height, ve->Top + FontHeight());
    for (int32_t c = 0; c < columns; ++c) {
      const int32_t value = first + c;
      AddRegion(ve->Left + c * cw, top, cw, bottom - top, info_region::Parameter, value, {});
      if (drawing)
        p.Canvas->TextOut(ve->Left + c * cw, ve->Top, ve->Left + (c + 1) * cw, 0, graphics::kTextCentre,
                          info.ValueTexts[static_cast<size_t>(value)], textColour, -1, 0);
    }
  }

  void Skills(const simulation::TQMHuman* person) {
    const tinfo_panel& info = ScreensState.SelectionInfo.Info;
    graphics::TSurf* bar = p.GetPicture("Human SkillBar");
    graphics::TSurf* doubled = p.GetPicture("Human SkillBarDouble");
    graphics::TSurf* icons = p.GetPicture("Human SkillsIcons");
    const toolkit::TUIRect* ie = Element("IP Human SkillsIcons");
    const toolkit::TUIRect* be = Element("IP Human SkillBars");
    if (!icons || !ie || !be) return;
    const int32_t rowHeight = icons->height / kInfoSkills;
    const int32_t reach = be->Left + (doubled ? doubled->width : 0);
    // The main skill comes from the class type, but the two apeman classes override it with skills
    // 1 and 2. It gets the double bar and the highlighted icon.
    int32_t main = info.ClassType;
    if (person->class_ == simulation::kClassApemanSoldier) main = 1;
    if (person->class_ == simulation::kClassApemanEngineer) main = 2;
    // The regions are made for all skills, even at level 0 where no bar is drawn, so help and the
    // click for the best person work on empty rows too.
    for (int32_t i = 1; i <= kInfoSkills; ++i)
      AddRegion(ie->Left, ie->Top + rowHeight * (i - 1), reach - ie->Left, rowHeight, info_region::Skill, i, {});
    if (!drawing) return;
    for (int32_t i = 1; i <= kInfoSkills; ++i) {
      const int32_t level = info.Skills[static_cast<size_t>(i)];
      graphics::TSurf* pic = i == main ? doubled : bar;
      if (level <= 0 || !pic) continue;
      // Ten levels fill the whole bar. A picture 100 wide at level 7 is cut to 70 pixels; the
      // division comes first, so a width that is not a multiple of ten loses its remainder.
      Picture(pic, be->Left, be->Top + (be->Height / 4) * (i - 1), 0, 0, level * (pic->width / 10), pic->height);
    }
    // The icon picture has three columns. The first is drawn whole, then the main skill's row from
    // the second column is laid over it, so this order must stay.
    const int32_t iconWidth = icons->width / 3;
    Picture(icons, ie->Left, ie->Top, 0, 0, iconWidth, icons->height);
    if (main >= 1 && main <= kInfoSkills)
      Picture(icons, ie->Left, ie->Top + rowHeight * (main - 1), iconWidth, rowHeight * (main - 1), iconWidth,
              rowHeight);
  }

  void Bar(std::string_view name, double progress) {
    graphics::TSurf* pic = p.GetPicture("ProgressBar " + std::string(name));
    const toolkit::TUIRect* e = Element("IP ProgressBar " + std::string(name));
    if (!drawing || !pic || !e) return;
    // Only these three bars carry a caption; for others it stays 0 and no text is drawn above the
    // bar.
    int32_t caption = 0;
    if (name == "Upgrade") caption = kUpgradeCaption;
    if (name == "Build") caption = kBuildCaption;
    if (name == "PlaceWeapon") caption = kPlaceWeaponCaption;
    if (caption != 0)
      p.Canvas->TextOut(e->Left, e->Top - FontHeight(), p.Width, 0, 0, foundation::GetText(caption), textColour, -1, 0);
    // The lower half of the picture is the filled bar and the upper half the empty one. At a width
    // of 120 and progress 0.25, 30 pixels come from the lower half and the remaining 90 from the
    // upper. The clamp keeps progress above 1 inside the picture.
    const int32_t half = pic->height / 2;
    const int32_t b = std::clamp(static_cast<int32_t>(foundation::Round(pic->width * progress)), 0, pic->width);
    Picture(pic, e->Left, e->Top, 0, half, b, half);
    Picture(pic, e->Left + b, e->Top, b, 0, pic->width - b, half);
  }

  const toolkit::TUIRect* QueuePlace(int32_t n) { return Element("IP Building FactoryQueue" + foundation::IntToStr(n)); }

  void Laboratory(const simulation::TQMBuilding* b, double progress) {
    const std::array<uint16_t, 2> modules{b->module1, b->module2};
    for (size_t i = 0; i < modules.size(); ++i) {
      // A module number of 0 is an empty slot. The icon place follows the slot, so a second module
      // keeps its own place when the first is absent.
      if (modules[i] == 0) continue;
      const toolkit::TUIRect* e = Element("IP Building LabIcon" + foundation::IntToStr(static_cast<int32_t>(i + 1)));
      int32_t kind = -1;
      try {
        kind = simulation::building_definition(modules[i]).kind;
      } catch (const std::exception&) {
      }
      // A module kind outside 9..15 has no icon of its own and shows none.
      const int32_t icon = kind == 9 ? kLabModuleIcon : kind >= 10 && kind <= 15 ? kFirstLabModuleIcon + kind - 10 : -1;
      if (e && icon >= 0) SmallIcon(*e, icon, Wide(BuildingKindName(modules[i])));
    }
    const bool researching = b->activity == simulation::act_research;
    std::array<int32_t, simulation::kMaxQueueEntries> queue{};
    int32_t count = 0;
    simulation::ResearchQueue(b, queue, count);
    if (researching) {
      Bar("Research", progress);
      if (const toolkit::TUIRect* e = Element("IP Building LabResIcon"))
        SmallIcon(*e, TechnologyIcon(b->research), {});
      Text("Building LabResText1", foundation::GetText(kResearchingText));
      Text("Building LabResText2", TechnologyName(b->research), {}, false, 4);
    }
    int32_t place = 1;
    // While research runs, entry 0 is the current work and is already shown above, so the waiting
    // list starts at entry 1. With three entries, places 1 and 2 then show entries 1 and 2. A
    // place the skin lacks is still counted, so the entries after it do not move up.
    for (int32_t i = researching ? 1 : 0; i < count && place <= kInfoQueuePlaces; ++i, ++place) {
      const toolkit::TUIRect* e = QueuePlace(place);
      if (!e) continue;
      // The sign tells the two sorts of work apart: zero or more is a technology, a negative value
      // is a building type with its sign turned. An entry of -40 is looked up as building type 40.
      const int32_t v = queue[static_cast<size_t>(i)];
      if (v >= 0) SmallIcon(*e, TechnologyIcon(v), {});
      else {
        int32_t kind = -1;
        try {
          kind = simulation::building_definition(-v).kind;
        } catch (const std::exception&) {
        }
        if (kind == 9) SmallIcon(*e, kLabModuleIcon, Wide(BuildingKindName(-v)));
        else if (kind >= 10 && kind <= 15) SmallIcon(*e, kFirstLabModuleIcon + kind - 10, Wide(BuildingKindName(-v)));
      }
    }
  }

  void Factory(const simulation::TQMBuilding* b, double progress) {
    int32_t place = 1;
    for (size_t i = 1; i <= 5; ++i) {
      const PQMUnit ext = b->extensions[i].get();
      if (!ext || ext->kind != simulation::kKindBuilding) continue;
      const auto* eb = static_cast<const simulation::TQMBuilding*>(ext);
      int32_t kind = -1;
      try {
        kind = simulation::building_definition(eb->druh).kind;
      } catch (const std::exception&) {
      }
      if (kind < 16 || kind > 25) continue;
      // The place moves on only for an extension that passed the tests, so the icons close up
      // without gaps when a slot is empty.
      if (const toolkit::TUIRect* e = Element("IP Building FactoryExt" + foundation::IntToStr(place++)))
        SmallIcon(*e, kFirstExtensionIcon + kind - 16, Wide(BuildingKindName(eb->druh)));
    }
    if (b->activity != simulation::act_produce && b->activity != simulation::act_production_blocked) return;
    // Blocked production still shows its queue below, but has no progress bar.
    if (b->activity == simulation::act_produce) Bar("Construct", progress);
    std::array<simulation::TFactoryQueueEntry, simulation::kMaxQueueEntries> queue{};
    int32_t count = 0;
    simulation::FactoryQueue(b, queue, count);
    // Entry 0 uses the large vehicle place and entry i uses queue place i, so after the last shown
    // entry the queue place numbered shown is still free for the mark that more are waiting.
    const int32_t shown = std::min(count, kInfoQueuePlaces);
    for (int32_t i = 0; i < shown; ++i) {
      const toolkit::TUIRect* e = i == 0 ? Element("IP Building FactoryVehicle") : QueuePlace(i);
      if (!e) continue;
      const simulation::TFactoryQueueEntry& q = queue[static_cast<size_t>(i)];
      // An entry without a chassis has no vehicle picture to build a name from, so it gets its own
      // icon and skips the part names.
      if (q.chassis == 0) {
        SmallIcon(*e, kNoPartsIcon, {});
        continue;
      }
      static constexpr std::array<const char*, 4> kNationLetters{"n", "u", "a", "r"};
      // The clamp keeps a nation outside 0 to 3 from reading past the letters. Nation 1 with
      // chassis 3, engine 2, control 1 and weapon 12 gives "vehimg-u-03-02-01-12.tga"; if that
      // picture is lacking, the general one is used.
      const int32_t nation = std::clamp<int32_t>(b->nation, 0, 3);
      const std::string file = std::string("InfoPanelFaces\\vehimg-") + kNationLetters[static_cast<size_t>(nation)] +
                               "-" + TwoDigits(q.chassis) + "-" + TwoDigits(q.engine) + "-" + TwoDigits(q.control) +
                               "-" + TwoDigits(q.weapon) + ".tga";
      graphics::TSurf* pic = p.GetPicture(file);
      if (!pic) pic = p.GetPicture("InfoPanelFaces\\None.tga");
      if (pic) Picture(pic, e->Left, e->Top, 0, 0, pic->width, pic->height);
      if (i == 0) {
        Text("Building FactoryVehicleText1", VehiclePartName(kWeaponNames, q.weapon, true));
        if (q.engine != 0) Text("Building FactoryVehicleText2", VehiclePartName(kEngineNames, q.engine, true));
        Text("Building FactoryVehicleText3", VehiclePartName(kControlNames, q.control, false));
      }
    }
    // More vehicles wait than the five places show: the place after the last says so.
    if (count > shown)
      if (const toolkit::TUIRect* e = QueuePlace(shown)) SmallIcon(*e, kMoreWaitingIcon, {});
  }

  void Building(simulation::TQMBuilding* b) {
    Portrait("Building Face", b, info_region::Portrait, {}, 2);
    Text("Building Name", Wide(BuildingKindName(b->druh)));
    Icon("Building Level", "Building Level", foundation::GetText(kLevelHelpText));
    const int32_t bonus = simulation::upgrade_value(simulation::kUpgradeBuildingLevel, b->side);
    // The bonus stays visible as a separate part: level 3 with a bonus of 1 reads "3+1", and
    // without a bonus just "3".
    Text("Building LevelValue", bonus != 0 ? Num(b->level) + u"+" + Num(bonus) : Num(b->level));
    Icon("Building Defend", "Building Defend", foundation::GetText(kArmourHelpText));
    Text("Building DefendValue", Num(b->armour));
    // If the definition cannot be read, both stay 0 and the power and occupation rows are left
    // out.
    int32_t power = 0, humans = 0;
    try {
      const simulation::tdefbuilding& d = simulation::building_definition(b->druh);
      power = d.power;
      humans = d.humans;
    } catch (const std::exception&) {
    }
    if (power != 0) {
      Icon("Building Power", "Building Power", foundation::GetText(kPowerHelpText));
      const int32_t output = simulation::PowerPlantOutput(b);
      const bool producer = output > 0;
      const int32_t nominal = producer ? output : simulation::BuildingPowerDemand(b);
      // A producer shows its present output against its full output. A consumer shows its whole
      // demand or nothing: with a demand of 20 it reads "20/20" while the building works and
      // "0/20" while it does not.
      const int32_t now = producer ? simulation::BuildingPowerOutput(b)
                                   : (simulation::BuildingWorks(b) ? nominal : 0);
      Text("Building PowerValue", Num(now) + u"/" + Num(nominal));
    }
    if (humans > 0) {
      Icon("Building Occupation", "Building Occupation", foundation::GetText(kOccupationHelpText));
      Text("Building OccupationValue", Num(b->occupant_count) + u"/" + Num(humans));
    }
    // An activity without a duration counts as no progress, which also avoids a division by zero.
    // A faze of 10 out of 40 gives 0.25.
    const double progress = b->activity_duration > 0 ? static_cast<double>(b->faze) / b->activity_duration : 0;
    const uint8_t menu = OpenCommandMenu();
    int32_t upgradedFrom = -1;
    try {
      upgradedFrom = simulation::building_definition(b->druh).upgraded_from;
    } catch (const std::exception&) {
    }
    // The order of these tests decides what is shown. A building site comes first, then the wait
    // for a weapon, and only then does the open command menu choose between factory, laboratory
    // and description. A site with no earlier type counts as a new building, otherwise as an
    // upgrade, and an upgraded laboratory keeps its modules and queue on view.
    if (simulation::is_building_site(b)) {
      if (upgradedFrom < 0) {
        Bar("Build", progress);
      } else {
        Bar("Upgrade", progress);
        if (menu >= 18 && menu <= 20) Laboratory(b, progress);
      }
    } else if (b->activity == simulation::act_await_weapon) {
      Bar("PlaceWeapon", progress);
    } else if (menu == 14 || menu == 15) {
      Factory(b, progress);
    } else if (menu >= 18 && menu <= 20) {
      Laboratory(b, progress);
    } else if (menu == 30 || menu == 31) {
      Description("Building", b);
    } else if (menu == 38 && b->activity == simulation::act_research) {
      Bar("Research", progress);
    }
  }

  void Run() {
    const PQMUnit unit = SelectionInfoObject();
    if (!unit) return;
    switch (unit->kind) {
      case simulation::kKindPerson: {
        auto* person = static_cast<simulation::TQMHuman*>(unit);
        Description("Human", unit);
        Portrait("Human Face", unit, info_region::Portrait, {}, 0);
        if (!IsAnimal(unit)) Skills(person);
        break;
      }
      case simulation::kKindVehicle: {
        auto* v = static_cast<simulation::TQMVehicle*>(unit);
        Portrait("Vehicle Face", unit, info_region::Portrait, {}, 1);
        PQMUnit driver = v->driver.get();
        // A driver on board goes before a remote one, and a vehicle with neither gets no second
        // portrait.
        if (!driver) driver = v->remote_driver.get();
        if (driver) {
          // Stored only in the region pass, so drawing leaves the panel's state alone. HandleEvent
          // uses this number when the driver's portrait is clicked.
          if (!drawing) p.Driver = driver->cislo;
          Portrait("VehicleDriver Face", driver, info_region::Driver, foundation::GetText(kDriverHelpText), 0);
        }
        Description("Vehicle", unit);
        break;
      }
      case simulation::kKindBuilding: Building(static_cast<simulation::TQMBuilding*>(unit)); break;
      default: break;
    }
  }
};

TInfoPanel::~TInfoPanel() {
  // Cleared only while it still points here, so destroying an old panel does not unmark a newer
  // one.
  if (ScreensState.GameScreen.MarkedInfoPanel == this) ScreensState.GameScreen.MarkedInfoPanel = nullptr;
}

void TInfoPanel::Init() {
  TDXImage::Init();
  PictureNames.clear();
  PictureSurfaces.clear();
  ScreensState.GameScreen.MarkedInfoPanel = this;
}

void TInfoPanel::ClearPictureCache() {
  // Names and surfaces are matched by index, so both lists must be emptied together. Pointers
  // handed out earlier by GetPicture end here.
  PictureNames.clear();
  PictureSurfaces.clear();
  for (auto& s : FaceSurfaces) s.reset();
}

graphics::TSurf* TInfoPanel::GetPicture(std::string_view name) {
  // A failed load is cached as well, as a null entry, so a lacking picture is not searched for on
  // every draw. It is tried again only after the lists are cleared.
  for (size_t i = 0; i < PictureNames.size(); ++i)
    if (PictureNames[i] == name) return PictureSurfaces[i].get();
  const std::string folder = ScreensState.GameScreen.ResolutionFolder;
  const std::string upper = foundation::UpperCase(std::string(name));
  // A name that already holds ".tga" is taken straight from the resolution folder, as the vehicle
  // pictures are. A plain name such as "ParamsIcons" becomes "InfoPanel\ParamsIcons.tga" below
  // that folder.
  const std::string file =
      upper.find(".TGA") != std::string::npos ? folder + std::string(name) : folder + "InfoPanel\\" + std::string(name) + ".tga";
  auto surface = std::make_unique<graphics::TSurf>("InfoPanelPicture", this);
  surface->SetPicture(file);
  try {
    // The size comes from the file's head; the texture is made on first draw.
    const std::vector<uint8_t> bytes = graphics::ReadInterfacePicture(file);
    const graphics::TgaHeader head = graphics::ReadTgaHeader(bytes, file);
    surface->width = head.width;
    surface->height = head.height;
    if (surface->width <= 0 || surface->height <= 0) surface.reset();
  } catch (const std::exception&) {
    surface.reset();  // the data lack this picture: the element shows nothing
  }
  PictureNames.emplace_back(name);
  PictureSurfaces.push_back(std::move(surface));
  return PictureSurfaces.back().get();
}

void TInfoPanel::Walk(bool drawing) {
  int32_t colour = 0;
  // The font has to be set before the walk, because the region pass measures text with it. If the
  // style is not found, the canvas keeps the font it had.
  if (foundation::TDXFont* font = graphics::GetUIColor(InfoPanelFontStyle(ScreensState.GameScreen.ScreenType), colour))
    Canvas->Font = font;
  TInfoPanelWalk walk{*this, drawing, colour};
  walk.Run();
}

void TInfoPanel::Refresh() {
  // All three are reset before the walk, which only adds regions and sets Driver solely for a
  // vehicle that has one. Otherwise old regions would pile up and the last driver would stay
  // clickable.
  RegionCount = 0;
  DroppedRegions = 0;
  Driver = -1;
  Walk(false);
  // The world marks the panel for a refresh when one of these two changes.
  SelectedUnit = SelectionInfoObject();
  FocusedUnit = simulation::object_by_number(Driver);
}

void TInfoPanel::Draw() {
  TDXImage::Draw();
  Walk(true);
}

PQMUnit TInfoPanel::BestPersonForSkill(int32_t skill) const {
  if (skill < 1 || skill > kInfoSkills) return nullptr;
  const PQMUnit current = SelectionInfoObject();
  const auto levelOf = [skill](PQMUnit u) {
    return u && u->kind == simulation::kKindPerson
               ? static_cast<int32_t>(static_cast<const simulation::TQMHuman*>(u)->skill[static_cast<size_t>(skill)])
               : 0;
  };
  // The selected person's own level is the mark to beat; with anything else selected it is 0.
  int32_t best = levelOf(current);
  PQMUnit candidate = nullptr, fallback = nullptr;
  const int32_t start = current ? current->cislo : 0;
  const int32_t last = simulation::WorldState.ObjectTableCount;
  const auto consider = [&](int32_t n) {
    const PQMUnit u = simulation::object_by_number(n);
    if (!u || u == current || u->kind != simulation::kKindPerson || !u->placed || !simulation::is_player_side(u))
      return;
    const int32_t level = levelOf(u);
    if (level > best) {
      best = level;
      candidate = u;
    } else if (level == best && !fallback) {
      // Keeps the first person of equal level after the selected one, so repeated clicks on a
      // skill move on through people who share the top level. If the current level is 5 and others
      // have 5 and 7, the one with 7 is returned instead.
      fallback = u;
    }
  };
  // The search starts just after the selected object and wraps round to it, so among equals the
  // next one in the table wins, not the lowest number.
  for (int32_t n = start + 1; n <= last; ++n) consider(n);
  for (int32_t n = 1; n <= start; ++n) consider(n);
  // The fallback counts only when nobody rose above the level it matched.
  if (candidate) return candidate;
  return fallback && levelOf(fallback) == best ? fallback : nullptr;
}

bool TInfoPanel::HandleEvent(toolkit::TDXEvent& event) {
  bool handled = TDXImage::HandleEvent(event);
  if (!event.IsMouse) return handled;
  int32_t found = -1;
  for (int32_t i = 0; i < RegionCount; ++i) {
    const TInfoRegion& r = Regions[static_cast<size_t>(i)];
    if (event.X >= r.Left && event.X < r.Left + r.Width && event.Y >= r.Top && event.Y < r.Top + r.Height) {
      found = i;
      break;
    }
  }
  auto& capture = toolkit::ToolkitState.HoverControl;
  // The costly part runs only when the pointer crosses into another region or out of them, not on
  // every mouse event.
  if (found != HoveredRegion) {
    HoveredRegion = found;
    if (found >= 0) {
      const TInfoRegion& r = Regions[static_cast<size_t>(found)];
      HoveredKind = r.Kind;
      HoveredParameter = r.Parameter;
      // The details are copied out of the region because the Refresh below rebuilds the region
      // array.
      HoveredText = r.HelpText;
    } else {
      HoveredKind = 0;
      HoveredParameter = -1;
      HoveredText.clear();
    }
    // The hover is claimed only when no other control holds it and given up only if this panel
    // holds it, so the panel does not take it from a control lying above.
    if (found >= 0 && capture == nullptr) {
      capture = this;
      handled = true;
    } else if (found < 0 && capture == this) {
      capture = nullptr;
    }
    const std::u16string text = HoveredText;
    // The hovered kind and parameter must be set by now, since the walk reads them to choose
    // between help lines and description, which in turn decides the long-text regions.
    Refresh();
    Invalidate();
    if (ScreensState.GameScreen.Screen) ScreensState.GameScreen.Screen->ShowCommandHint(text, 0);
  }
  if (event.Kind == ek::LeftDown && HoveredRegion >= 0) {
    if (HoveredKind == info_region::Skill && HoveredParameter >= 1 && HoveredParameter <= kInfoSkills) {
      // Without a better or equal person the selection stays as it is, but the click still counts
      // as handled.
      if (const PQMUnit best = BestPersonForSkill(HoveredParameter)) session::click_select_unit(best, 0, false);
      handled = true;
    } else if (HoveredKind == info_region::Driver) {
      if (const PQMUnit driver = simulation::object_by_number(Driver)) session::click_select_unit(driver, event.Shift, false);
      handled = true;
    }
  }
  // A click or move no region took is tested against the background picture, but only in the top
  // BandHeight rows and while this panel holds the hover.
  if (!handled && capture == this && event.Y < BandHeight) handled = BackgroundTakesEvent(Picture, event.X, event.Y);
  return handled;
}

}  // namespace screens
