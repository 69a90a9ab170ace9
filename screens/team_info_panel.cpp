/*
 * Fills and draws a detail panel for one object, a person, vehicle or building, chosen by the
 * number in Object. Control starts in Paint: a changed screen width or interface type runs Layout,
 * which loads pictures and hides the parts, and a changed object then runs Content, which places
 * and shows what fits its kind and ends in ShowTexts. AfterDrawChildren reads the places that
 * Content stored and draws faces and bars on top of the child controls. Mouse moves go through
 * HandleEvent, which swaps the hint lines for details of the row under the pointer. The chosen
 * skill and the pending reward come from the shared CampaignScreensState, not from the panel
 * itself.
 */
#include "screens/team_info_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/opengl/tga_pictures.h"
#include "screens/campaign_screens_state.h"
#include "screens/face_images.h"
#include "screens/team_screen_parts.h"
#include "simulation/attribute_texts.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/definitions.h"
#include "simulation/experience.h"
#include "simulation/human_attributes.h"
#include "simulation/objects/object_table.h"
#include "simulation/power.h"
#include "simulation/upgrades.h"
#include "toolkit/desktop.h"
#include "toolkit/floating_hints.h"
#include "toolkit/frame_parts.h"
#include "toolkit/images.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"

namespace screens {

using namespace toolkit;

namespace {

// The bar pictures, in the order of TInfo::Bars.
enum Bar : size_t { LifeGreen, LifeYellow, LifeRed, LevelBar, LevelBarEmpty, PlainSkill, ChosenNow, ChosenNew, OtherNow,
                    OtherNew, OtherFull };
// The hints of the skill buttons (combat, engineering, mechanics, science) and
// of the gain and experience labels.
constexpr int32_t kSkillButtonHints[kTeamSkills] = {666, 668, 667, 669};
constexpr int32_t kGainHint = 670, kExperienceHint = 671;
constexpr uint16_t kValueFlags = 144;  // centred on the bottom line
// Middle part of the class icon file names, indexed by skill number minus 1; at width 800 the
// first is "800infoiconcmb.tga".
constexpr char kClassIconNames[kTeamSkills][8] = {"cmb", "eng", "mch", "sci"};
// The index is also the index into TInfo::Frames, so both have to keep the same order.
constexpr char kTemplateEndings[4][16] = {"_InfoHuman", "_InfoVehicle", "_InfoBuilding", "_InfoHumanSkill"};

std::u16string InfoNum(int64_t n) { return foundation::AnsiToWide(std::to_string(n)); }

// Paint splits this product again: at width 1024 and interface type 2 it is 2048, and 2048 / 1024
// gives back 2 with remainder 0.
int32_t LayoutKey() { return graphics::DisplayState.VirtualScreenWidth * graphics::DisplayState.UIType; }

// Tests in the parent's coordinates with the right and bottom edges excluded; a null or hidden
// control counts as not hit.
bool InfoInside(const TDXControl* c, int32_t x, int32_t y) {
  return c && c->Visible && x >= c->Left && x < c->Left + c->Width && y >= c->Top && y < c->Top + c->Height;
}

OElement InfoElement(const std::string& templ, const std::string& name) {
  OElement e;
  GetTemplateElement(templ, name, e);
  return e;
}

// Draws the left `columns` columns of a bar picture at a panel position.
void DrawBar(graphics::TSurf* bar, int32_t x, int32_t y, int32_t columns) {
  // The bar's surface is created on first use. The requested columns are cut to the picture's
  // width, so a ratio or level above the maximum can't read past the picture.
  if (!bar || columns <= 0 || !graphics::DisplayState.OGL) return;
  if (!bar->surface()) bar->Activate();
  if (graphics::TOGL_Surface* s = bar->surface())
    s->DrawRect(static_cast<float>(x), static_cast<float>(y), 0, 0, std::min(columns, bar->width), bar->height);
}

}  // namespace

// Every width other than 640 and 800 falls back to the 1024 set, so 1280 also gives "1024".
std::string InfoResolutionPrefix(int32_t screenWidth) {
  if (screenWidth == 640) return "640";
  if (screenWidth == 800) return "800";
  return "1024";
}

TInfo::~TInfo() {
  // The shared pointer is cleared only if it still names this panel; another panel that has
  // registered since then stays registered.
  if (CampaignScreensState.currentInfo == this) CampaignScreensState.currentInfo = nullptr;
  // The panel made its frames, icons, buttons and labels; they go with it.
  for (auto* parts : {&Values, &Hints, &HintValues})
    for (toolkit::TDXLabel*& label : *parts) toolkit::FreeControl(label);
  for (auto* parts : {&Gains, &Experience})
    for (toolkit::TDXLabel*& label : *parts) toolkit::FreeControl(label);
  for (toolkit::TDXImageFrame*& frame : Frames) toolkit::FreeControl(frame);
  for (toolkit::TDXImage*& icon : ClassIcons) toolkit::FreeControl(icon);
  for (toolkit::TDXImageButton*& button : SkillButtons) toolkit::FreeControl(button);
}

// Creates the child controls without real places or sizes; those come from the templates in Layout
// and Content. Clear, Layout and Content use these pointers without a null check, so Init has to
// run before them.
void TInfo::Init() {
  TDXControl::Init();
  for (size_t i = 0; i < Frames.size(); ++i)
    Frames[i] = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Vanu-InfoPanel" + InfoNum(static_cast<int64_t>(i) + 1));
  for (size_t k = 0; k < kTeamSkills; ++k) {
    ClassIcons[k] = NewControl<TDXImage>(this, 0, 0, 0, 0, u"Vanu-InfoPanel Prof" + InfoNum(static_cast<int64_t>(k) + 1));
    ClassIcons[k]->Hide();
    SkillButtons[k] = NewControl<TDXImageButton>(this, 0, 0, 0, 0, u"Vanu-InfoPanel:|$S" + InfoNum(static_cast<int64_t>(k) + 1));
    // Skill numbers start at 1 but k at 0, so the third button (k = 2) sends 392 for skill 3.
    SkillButtons[k]->SetCommand(kChooseSkillCommand + static_cast<int32_t>(k));
    SkillButtons[k]->Hide();
  }
  const auto label = [this](const char16_t* name, size_t n) {
    TDXLabel* l = NewControl<TDXLabel>(this, 0, 0, 1, 1, name + InfoNum(static_cast<int64_t>(n) + 1));
    l->AutoSize = false;
    l->KeepParent = true;
    return l;
  };
  for (size_t n = 0; n < kInfoLines; ++n) {
    Values[n] = label(u"Vanu-InfoPanel Num", n);
    Hints[n] = label(u"Vanu-InfoPanel Hint", n);
    HintValues[n] = label(u"Vanu-InfoPanel HintNum", n);
  }
  for (size_t k = 0; k < kTeamSkills; ++k) {
    Gains[k] = label(u"Vanu-InfoPanel LivePlus", k);
    Experience[k] = label(u"Vanu-InfoPanel LiveNum", k);
    Gains[k]->Hide();
    Experience[k]->Hide();
  }
  // -1 leaves a remainder when divided by any width above 1, so the first Paint is sure to run
  // Layout.
  LayoutStamp = -1;
}

// Keeps Object and the loaded pictures; -1 matches no shown object, so the next Paint runs Content
// again for the same one.
void TInfo::Refresh() {
  LaidOut = -1;
  Invalidate();
}

// With Object at 0, Paint skips Content, so the parts hidden here stay hidden until another object
// is set.
void TInfo::Clear() {
  Object = 0;
  LaidOut = -1;
  for (TDXImageFrame* f : Frames) f->Hide();
  for (TDXImage* i : ClassIcons) i->Hide();
  for (TDXImageButton* b : SkillButtons) b->Hide();
  for (auto* list : {&Values, &Hints, &HintValues})
    for (TDXLabel* l : *list) l->SetCaption(u"");
  for (size_t k = 0; k < kTeamSkills; ++k) {
    Gains[k]->SetCaption(u"");
    Experience[k]->SetCaption(u"");
  }
  Invalidate();
}

// Loads everything that depends on the resolution and interface type, and leaves frames, icons and
// buttons hidden. Content has to follow to show the right ones, which is why Paint resets LaidOut
// after this call.
void TInfo::Layout() {
  Prefix = InfoResolutionPrefix(graphics::DisplayState.VirtualScreenWidth);
  for (size_t i = 0; i < Frames.size(); ++i) {
    Frames[i]->ApplyElement(InfoElement(Prefix + kTemplateEndings[i], "window"), true);
    Frames[i]->Hide();
  }
  const std::string base = GetUINationName() + "\\edit\\special\\";
  // Filled into Bars by index, so the order has to match the Bar enum. Only the two experience
  // bars have a separate picture for each resolution.
  const std::string names[] = {"lifeg.tga", "lifey.tga", "lifer.tga", Prefix + "levelbar.tga", Prefix + "levelbarempty.tga",
                               "human skillBar.tga", "human skillbardoubleaktold.tga", "human skillbardoubleaktnew.tga",
                               "human skillbardoubleold.tga", "human skillbardoubleoldnew.tga",
                               "human skillbardoubleoldrel.tga"};
  for (size_t i = 0; i < Bars.size(); ++i) {
    auto surface = std::make_unique<graphics::TSurf>("TeamInfoBar", this);
    const std::string file = base + names[i];
    surface->SetPicture(file);
    try {
      // The size is read from the file header now because the bar lengths are worked out from the
      // width, while the surface itself is activated only when it is first drawn. A null entry is
      // allowed: DrawBar and the length calculations check for it.
      const graphics::TgaHeader head = graphics::ReadTgaHeader(graphics::ReadInterfacePicture(file), file);
      surface->width = head.width;
      surface->height = head.height;
      if (surface->width <= 0 || surface->height <= 0) surface.reset();
    } catch (const std::exception&) {
      surface.reset();  // the data lack this bar: nothing is drawn for it
    }
    Bars[i] = std::move(surface);
  }
  const std::string skills = Prefix + kTemplateEndings[3], person = Prefix + kTemplateEndings[0];
  for (size_t k = 0; k < kTeamSkills; ++k) {
    const std::string prof = "prof" + std::to_string(k + 1);
    // Buttons get their places only in skills mode and icons only outside it, so SkillsMode has to
    // be set before the first Paint. Changing it later would show parts that this layout hasn't
    // placed.
    if (SkillsMode) {
      ClassIcons[k]->Hide();
      SkillButtons[k]->ApplyElement(InfoElement(skills, prof), true);
    } else {
      // The icon is replaced by a new control at each layout, so a pointer to it must not be kept
      // across one.
      FreeControl(ClassIcons[k]);
      const OElement e = InfoElement(person, prof);
      ClassIcons[k] = NewControl<TDXImage>(this, e.X, e.Y, 0, 0, u"Vanu-InfoPanel Prof" + InfoNum(static_cast<int64_t>(k) + 1));
      try {
        ClassIcons[k]->SetPicture(base + Prefix + "infoicon" + kClassIconNames[k] + ".tga", -1);
        if (ClassIcons[k]->Picture) {
          const std::string file = base + Prefix + "infoicon" + kClassIconNames[k] + ".tga";
          const graphics::TgaHeader head = graphics::ReadTgaHeader(graphics::ReadInterfacePicture(file), file);
          ClassIcons[k]->SetBounds(e.X, e.Y, head.width, head.height);
        }
      } catch (const std::exception&) {
        // With a height of 0 the hover test in HandleEvent can't hit an icon whose picture failed
        // to load.
        ClassIcons[k]->SetBounds(e.X, e.Y, 0, 0);
      }
      ClassIcons[k]->Hide();
    }
    SkillButtons[k]->Hide();
  }
  // Stored last, so a layout cut short by an exception is tried again at the next Paint.
  LayoutStamp = LayoutKey();
}

const TUITemplate* TInfo::ContentTemplate() const {
  const simulation::PQMUnit o = TeamObject(Object);
  if (!o) return nullptr;
  size_t which = o->kind == simulation::kKindPerson ? (SkillsMode ? 3 : 0) : o->kind == simulation::kKindVehicle ? 1 : 2;
  return FindTemplate(Prefix + kTemplateEndings[which]);
}

// Places, shows and fills the parts for the current object. If the object isn't found it returns
// before LaidOut is set, so Paint calls it again next time.
void TInfo::Content() {
  const simulation::PQMUnit o = TeamObject(Object);
  if (!o) return;
  const bool person = o->kind == simulation::kKindPerson, vehicle = o->kind == simulation::kKindVehicle;
  const bool building = !person && !vehicle;
  // Any kind that is neither person nor vehicle takes the building template. The same index
  // selects the one visible frame below.
  const size_t which = person ? (SkillsMode ? 3 : 0) : vehicle ? 1 : 2;
  const std::string templ = Prefix + kTemplateEndings[which];
  for (size_t n = 0; n < kInfoLines; ++n) {
    const std::string line = std::to_string(n + 1);
    const OElement hint = InfoElement(templ, "hint" + line), hintNum = InfoElement(templ, "hintnum" + line),
                   number = InfoElement(templ, "number" + line);
    PlaceTeamLabel(Hints[n], hint, 0);
    PlaceTeamLabel(HintValues[n], hintNum, 0);
    // Buildings have no value column; their numbers go into HintValues through ShowTexts.
    if (!building) {
      Values[n]->SetBounds(number.X, number.Y, std::max(number.Width, 1), std::max(number.Height, 1));
      // The numbers take their colour from the hint element's text style, not from their own
      // element. An unknown style keeps the font the label already has.
      if (!hint.TextStyle.empty()) {
        try {
          Values[n]->Canvas->Font = graphics::GetUIColor(hint.TextStyle, Values[n]->Colour);
        } catch (const std::exception&) {
        }
      }
      Values[n]->TextFlags = kValueFlags;
      Values[n]->Show();
    } else {
      Values[n]->Hide();
    }
  }
  // These places are kept for AfterDrawChildren and the hit tests. Those that don't apply to this
  // kind are reset, so that no place of the previous object remains.
  Picture1 = InfoElement(templ, "picture1");
  Lives1 = InfoElement(templ, "lives1");
  SkillRow = person ? InfoElement(templ, "skill") : OElement{};
  ExpBar = person && SkillsMode ? InfoElement(templ, "expbar") : OElement{};
  Picture2 = vehicle ? InfoElement(templ, "picture2") : OElement{};
  Lives2 = vehicle ? InfoElement(templ, "lives2") : OElement{};
  const OElement gain = InfoElement(templ, "exp+"), value = InfoElement(templ, "expvalue");
  for (size_t k = 0; k < kTeamSkills; ++k) {
    if (person && SkillsMode) {
      OElement g = gain, v = value;
      // The template gives only the first row; with a SkillRow height of 20 the third row (k = 2)
      // lies 40 lower.
      g.Y += static_cast<int32_t>(k) * SkillRow.Height;
      v.Y += static_cast<int32_t>(k) * SkillRow.Height;
      PlaceTeamLabel(Gains[k], g, 0);
      PlaceTeamLabel(Experience[k], v, 0);
      Gains[k]->Show();
      Experience[k]->Show();
    } else {
      Gains[k]->Hide();
      Experience[k]->Hide();
    }
  }
  for (size_t i = 0; i < Frames.size(); ++i) Frames[i]->SetVisible(i == which);
  if (person) {
    const auto* p = static_cast<const simulation::TQMHuman*>(o);
    // The order fixes the row numbers that HandleEvent passes to ShowAttributeRow: 1 speed, 2
    // armour, 3 to 5 the attributes 1 to 3.
    const int32_t values[kInfoLines] = {o->speed, o->armour, simulation::HumanAttributeValue(p, 1),
                                        simulation::HumanAttributeValue(p, 2), simulation::HumanAttributeValue(p, 3)};
    for (size_t n = 0; n < kInfoLines; ++n) Values[n]->SetCaption(InfoNum(values[n]));
    // Types 1 to 4 show the icon at index 0 to 3; any other type shows none. AfterDrawChildren
    // later uses the visible icon to pick the highlighted bar.
    const int32_t type = simulation::class_type_of_class(p->class_);
    for (size_t k = 0; k < kTeamSkills; ++k)
      ClassIcons[k]->SetVisible(!SkillsMode && type == static_cast<int32_t>(k) + 1);
    // Counted from 1; a value outside 1 to 4 means that no button is clicked.
    const int32_t chosen = CampaignScreensState.chosenSkill;
    for (size_t k = 0; k < kTeamSkills; ++k) SkillButtons[k]->SetVisible(SkillsMode);
    // The chosen skill's button is clicked so that the form marks it (a disabled
    // one is marked already).
    if (SkillsMode && chosen >= 1 && chosen <= kTeamSkills && SkillButtons[static_cast<size_t>(chosen - 1)]->Enabled)
      SkillButtons[static_cast<size_t>(chosen - 1)]->Click();
  } else {
    for (TDXImage* i : ClassIcons) i->Hide();
    for (TDXImageButton* b : SkillButtons) b->Hide();
    if (vehicle) {
      const auto* v = static_cast<const simulation::TQMVehicle*>(o);
      const int32_t values[kInfoLines] = {o->speed, o->armour, simulation::VehicleAttributeValue(v, 1),
                                          simulation::VehicleAttributeValue(v, 2), simulation::VehicleAttributeValue(v, 3)};
      for (size_t n = 0; n < kInfoLines; ++n) Values[n]->SetCaption(InfoNum(values[n]));
    }
  }
  ShowTexts();
  // Marks the content as current, so Paint leaves it alone until Object changes or LaidOut is
  // reset.
  LaidOut = Object;
}

// Writes the default lines. It is also the way back from ShowSkillText and ShowAttributeRow, which
// overwrite the same labels. All lines are emptied first because the kinds fill different numbers
// of them: a person uses two, a vehicle five.
void TInfo::ShowTexts() {
  for (size_t n = 0; n < kInfoLines; ++n) {
    Hints[n]->SetCaption(u"");
    HintValues[n]->SetCaption(u"");
  }
  const simulation::PQMUnit o = TeamObject(Object);
  if (!o) return;
  if (o->kind == simulation::kKindPerson) {
    const auto* p = static_cast<const simulation::TQMHuman*>(o);
    Hints[0]->SetCaption(simulation::HumanNameText(p));
    Hints[1]->SetCaption(simulation::HumanClassText(p));
  } else if (o->kind == simulation::kKindVehicle) {
    const auto* v = static_cast<const simulation::TQMVehicle*>(o);
    const std::u16string lines[kInfoLines] = {simulation::ChassisName(v), simulation::EngineName(v),
                                              simulation::WeaponNameText(v), simulation::ControlText(v),
                                              simulation::VehicleDriverText(v)};
    for (size_t n = 0; n < kInfoLines; ++n) Hints[n]->SetCaption(lines[n]);
  } else if (o->kind == simulation::kKindBuilding) {
    auto* b = static_cast<simulation::TQMBuilding*>(o);
    Hints[0]->SetCaption(simulation::BuildingNameText(b));
    // An upgrade of the building's side is shown apart from its own level: level 3 with a bonus of
    // 2 reads "3+2".
    const int32_t bonus = simulation::upgrade_value(simulation::kUpgradeBuildingLevel, b->side);
    HintValues[0]->SetCaption(bonus > 0 ? InfoNum(b->level) + u"+" + InfoNum(bonus) : InfoNum(b->level));
    HintValues[1]->SetCaption(InfoNum(b->armour));
    // Both stay 0 if the definition can't be found, and then the power and occupant lines are left
    // empty.
    int32_t power = 0, humans = 0;
    try {
      const simulation::tdefbuilding& d = simulation::building_definition(b->druh);
      power = d.power;
      humans = d.humans;
    } catch (const std::exception&) {
    }
    if (power != 0) {
      // A positive plant output makes the building a producer, shown as current against nominal
      // output. Otherwise the line shows its demand, met in full or not at all: a demand of 30
      // reads "30/30" while the building works and "0/30" while it doesn't.
      const int32_t output = simulation::PowerPlantOutput(b);
      const bool producer = output > 0;
      const int32_t nominal = producer ? output : simulation::BuildingPowerDemand(b);
      const int32_t now = producer ? simulation::BuildingPowerOutput(b) : (simulation::BuildingWorks(b) ? nominal : 0);
      HintValues[2]->SetCaption(InfoNum(now) + u"/" + InfoNum(nominal));
    }
    if (humans > 0) HintValues[3]->SetCaption(InfoNum(b->occupant_count) + u"/" + InfoNum(humans));
  }
}

// Only the first four lines are rewritten; the fifth keeps its text, so HandleEvent calls
// ShowTexts first to empty it for a person.
void TInfo::ShowSkillText(int32_t k) {
  const simulation::PQMUnit o = TeamObject(Object);
  if (!o || o->kind != simulation::kKindPerson) return;
  Hints[0]->SetCaption(u"");
  HintValues[0]->SetCaption(u"");
  for (int32_t line = 1; line <= 3; ++line) {
    simulation::StatCell cell;
    simulation::SkillText(static_cast<const simulation::TQMHuman*>(o), k, line, cell);
    Hints[static_cast<size_t>(line)]->SetCaption(cell.caption);
    HintValues[static_cast<size_t>(line)]->SetCaption(cell.value);
  }
}

// The first line is emptied and the four columns fill the other four, so nothing of the default
// texts remains. Rows count from 1; buildings have none and return early.
void TInfo::ShowAttributeRow(int32_t n) {
  const simulation::PQMUnit o = TeamObject(Object);
  if (!o || (o->kind != simulation::kKindPerson && o->kind != simulation::kKindVehicle)) return;
  Hints[0]->SetCaption(u"");
  HintValues[0]->SetCaption(u"");
  for (int32_t column = 1; column <= 4; ++column) {
    simulation::StatCell cell;
    if (o->kind == simulation::kKindPerson)
      simulation::HumanStatText(static_cast<const simulation::TQMHuman*>(o), n, column, cell);
    else
      simulation::VehicleStatText(static_cast<const simulation::TQMVehicle*>(o), n, column, cell);
    Hints[static_cast<size_t>(column)]->SetCaption(cell.caption);
    HintValues[static_cast<size_t>(column)]->SetCaption(cell.value);
  }
}

void TInfo::Paint() {
  // At least 1, because the width is a divisor in the next test.
  const int32_t width = std::max(graphics::DisplayState.VirtualScreenWidth, 1);
  if (LayoutStamp / width != graphics::DisplayState.UIType || LayoutStamp % width != 0) {
    Layout();
    // Layout has hidden the frames and icons, so the content has to be rebuilt even though the
    // object is the same.
    LaidOut = -1;
  }
  if (Object != 0 && LaidOut != Object) Content();
}

// Draws directly to the screen, so the panel's screen position is added to each template place. It
// relies on Content having stored those places for the current object.
void TInfo::AfterDrawChildren() {
  const simulation::PQMUnit o = TeamObject(Object);
  if (!o) {
    // The number is set but its object is gone: a visible review screen is asked to refresh
    // through the shared flag, and nothing is drawn.
    if (Object != 0 && CampaignScreensState.reviewVisible) CampaignScreensState.reviewRefresh = true;
    return;
  }
  const int32_t x0 = ScreenLeft(), y0 = ScreenTop();
  // Each slot keeps its own scaled surface, so a vehicle's picture (0) and its driver's (1) don't
  // overwrite each other. A face record without pixels is rebuilt before it is scaled.
  const auto face = [&](int32_t number, const OElement& at, size_t slot) {
    if (number <= 0 || at.Width <= 0 || at.Height <= 0 || !graphics::DisplayState.OGL) return;
    tfaceimage* record = UnitFace(number);
    if (record && record->pixels.empty()) RebuildUnitFace(number);
    if (record && GetScaledFaceSurface(*record, at.Width, at.Height, FaceSurfaces[slot]))
      FaceSurfaces[slot]->Draw(static_cast<float>(x0 + at.X), static_cast<float>(y0 + at.Y));
  };
  const auto life = [&](simulation::PQMUnit unit, const OElement& at) {
    if (!unit || unit->maxhealth <= 0) return;
    // The limits belong to the lower colour: 25 of 100 is red, 50 is yellow, 51 is green. The
    // length follows the template width: 45 of 120 health is 0.375, which at width 60 gives 22.5,
    // rounded to 23 yellow columns.
    const double ratio = static_cast<double>(unit->health) / unit->maxhealth;
    graphics::TSurf* bar = Bars[ratio <= 0.25 ? LifeRed : ratio <= 0.5 ? LifeYellow : LifeGreen].get();
    DrawBar(bar, x0 + at.X, y0 + at.Y, static_cast<int32_t>(std::lround(at.Width * ratio)));
  };
  face(Object, Picture1, 0);
  life(o, Lives1);
  if (o->kind == simulation::kKindVehicle) {
    const int32_t driver = static_cast<const simulation::TQMVehicle*>(o)->driver.number;
    if (const simulation::PQMUnit d = TeamObject(driver)) {
      face(driver, Picture2, 1);
      life(d, Lives2);
    }
  }
  if (o->kind != simulation::kKindPerson) return;
  auto* p = static_cast<simulation::TQMHuman*>(o);
  // A level is a tenth of the picture, rounded down before multiplying: a bar 104 wide has 10
  // columns per level, so level 7 draws 70.
  const auto columns = [](graphics::TSurf* bar, int32_t level) { return bar ? bar->width / 10 * level : 0; };
  for (int32_t k = 1; k <= kTeamSkills; ++k) {
    const int32_t x = x0 + SkillRow.X, y = y0 + SkillRow.Y + (k - 1) * SkillRow.Height;
    const int32_t cur = p->skill[static_cast<size_t>(k)];
    // Outside skills mode only the present level is drawn, highlighted for the skill whose class
    // icon is visible; skills at level 0 are skipped.
    if (!SkillsMode) {
      if (cur <= 0) continue;
      graphics::TSurf* bar = ClassIcons[static_cast<size_t>(k - 1)]->Visible ? Bars[ChosenNow].get() : Bars[PlainSkill].get();
      DrawBar(bar, x, y, columns(bar, cur));
      continue;
    }
    const int32_t chosen = CampaignScreensState.chosenSkill, amount = CampaignScreensState.rewardAmount;
    std::array<int32_t, 5> levels{}, experience{}, fullLevels{}, fullExperience{};
    // Two previews for each row: the first gives the reward to the chosen skill, the second gives
    // it to this row's skill as if that were chosen.
    simulation::preview_skill_gain(p, chosen, amount, levels, experience);
    simulation::preview_skill_gain(p, k, amount, fullLevels, fullExperience);
    const int32_t next = levels[static_cast<size_t>(k)], full = fullLevels[static_cast<size_t>(k)];
    const bool isChosen = k == chosen;
    // Drawn from the possible level down to the present one, so each later bar covers the start of
    // those before it. With a picture 100 wide and levels 3 now, 4 next and 6 possible, the
    // lengths are 60, 40 and 30: columns 30 to 39 show the coming gain and 40 to 59 what choosing
    // this skill would add.
    if (!isChosen && full != cur && full != next) DrawBar(Bars[OtherFull].get(), x, y, columns(Bars[OtherFull].get(), full));
    if (next != cur) {
      graphics::TSurf* bar = isChosen ? Bars[ChosenNew].get() : Bars[OtherNew].get();
      DrawBar(bar, x, y, columns(bar, next));
    }
    graphics::TSurf* now = isChosen ? Bars[ChosenNow].get() : Bars[OtherNow].get();
    DrawBar(now, x, y, columns(now, cur));
    const int32_t newExperience = experience[static_cast<size_t>(k)];
    const int32_t shown = newExperience / kTeamExperienceScale;
    int32_t lower = 0, upper = 0;
    simulation::both_exp_limits(p, k, shown, lower, upper);
    // The difference is taken before the division, so it needn't equal the difference of the two
    // rounded values. With a scale of 10, going from 15 to 31 shows 3 where 1 stood before, yet
    // the gain is 16 / 10 = 1.
    const int32_t gained = (newExperience - p->experience[static_cast<size_t>(k)]) / kTeamExperienceScale;
    Gains[static_cast<size_t>(k - 1)]->SetCaption(u"+" + InfoNum(gained));
    Experience[static_cast<size_t>(k - 1)]->SetCaption(InfoNum(shown) + u"/" + InfoNum(upper));
    const int32_t ey = y0 + ExpBar.Y + (k - 1) * SkillRow.Height;
    graphics::TSurf* empty = Bars[LevelBarEmpty].get();
    DrawBar(empty, x0 + ExpBar.X, ey, empty ? empty->width : 0);
    graphics::TSurf* filled = Bars[LevelBar].get();
    // Equal limits mean there is no further step: the bar is full and a division by zero is
    // avoided. Otherwise it fills by the share of the step: at width 80 with limits 100 and 300,
    // an experience of 150 gives 80 * 50 / 200 = 20 columns.
    const int32_t width = upper == lower ? (filled ? filled->width : 0)
                                         : static_cast<int32_t>(std::lround(static_cast<double>(ExpBar.Width) *
                                                                            (shown - lower) / std::abs(upper - lower)));
    DrawBar(filled, x0 + ExpBar.X, ey, width);
  }
}

// Returns false on every path, even after acting on the event. Without a shown object it does
// nothing.
bool TInfo::HandleEvent(TDXEvent& event) {
  if (!event.IsMouse || TeamObject(Object) == nullptr) return false;
  // Gives the skill 1 to 4 under the point, or 0. The height of the bar picture bounds a row, so a
  // gap between a bar and the next row isn't a hit; without the picture the whole template row
  // counts.
  const auto skillRowAt = [this](int32_t x, int32_t y) {
    const int32_t rowHeight = Bars[ChosenNow] ? Bars[ChosenNow]->height : SkillRow.Height;
    for (int32_t k = 1; k <= kTeamSkills; ++k) {
      const int32_t top = SkillRow.Y + (k - 1) * SkillRow.Height;
      if (x >= SkillRow.X && x < SkillRow.X + SkillRow.Width && y >= top && y < top + rowHeight) return k;
    }
    return 0;
  };
  if (event.Kind == event_kind::LeftDown && SkillsMode) {
    const int32_t k = skillRowAt(event.X, event.Y);
    // A click on the row stands for a click on its button. The chosen skill's button is disabled,
    // so clicking that row again has no effect.
    if (k > 0 && SkillButtons[static_cast<size_t>(k - 1)]->Enabled) SkillButtons[static_cast<size_t>(k - 1)]->Click();
    return false;
  }
  if (event.Kind != event_kind::Move) return false;
  // Restores the default lines before the tests below, so details disappear once the pointer
  // leaves their row. The first matching test ends the search.
  ShowTexts();
  for (int32_t k = 1; k <= kTeamSkills; ++k) {
    const TDXImage* icon = ClassIcons[static_cast<size_t>(k - 1)];
    // The hit area runs on to the right by the width of the skill bar: an icon at 10, 20 wide,
    // with a bar width of 100 is hit from 10 to 129.
    const bool onIcon = icon->Visible && event.X >= icon->Left && event.X < icon->Left + icon->Width + SkillRow.Width &&
                        event.Y >= icon->Top && event.Y < icon->Top + icon->Height;
    if (onIcon || (SkillsMode && skillRowAt(event.X, event.Y) == k)) {
      ShowSkillText(k);
      return false;
    }
  }
  for (int32_t n = 1; n <= kInfoLines; ++n)
    if (InfoInside(Values[static_cast<size_t>(n - 1)], event.X, event.Y)) {
      ShowAttributeRow(n);
      return false;
    }
  for (size_t k = 0; k < kTeamSkills; ++k)
    if (InfoInside(SkillButtons[k], event.X, event.Y)) {
      ShowTimedHint(SkillButtons[k], foundation::GetText(kSkillButtonHints[k]));
      return false;
    }
  if (!SkillsMode) return false;
  for (size_t k = 0; k < kTeamSkills; ++k) {
    // The gain label is tested first and wins where the two overlap.
    TDXLabel* over = InfoInside(Gains[k], event.X, event.Y) ? Gains[k] : InfoInside(Experience[k], event.X, event.Y) ? Experience[k] : nullptr;
    if (!over) continue;
    ShowTimedHint(over, foundation::GetText(over == Gains[k] ? kGainHint : kExperienceHint));
    ToolkitState.HoverControl = over;
    return false;
  }
  return false;
}

}  // namespace screens
