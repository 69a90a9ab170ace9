/*
 * Plays the scrolling credits as a full-screen form. Showing the form sets the timing values,
 * makes the logos if needed and starts the main set. Each draw then calls Update, which composes
 * the 800 x 600 Work picture in memory, and stretches the result over the form. The scroll
 * position comes from the clock and StartTick, not from a frame count, and EndPosition switches
 * Update from scrolling to the held end picture. Loaded and LogosMade keep the set and the logos
 * across showings until Rebuild clears them.
 */
#include "game/title_form.h"

#include <algorithm>
#include <exception>

#include "foundation/archive/data_chain.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "game/game_shell_state.h"
#include "game/main_menu.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/software_cursor.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/opengl/tga_pictures.h"
#include "platform/clock.h"

namespace game {

namespace {

constexpr size_t kCreditsArea = static_cast<size_t>(kCreditsWidth) * kCreditsHeight;
// The logo bar's click zones: the main set's logo, the second set's.
constexpr int32_t kMainLogoRight = 101, kSecondLogoRight = 201;
constexpr int32_t kKeyEnter = 13, kKeyEscape = 27;

// A picture of the interface folder as 800 x 600 pixels of the current format,
// cut or padded with black; empty when the data lack it or it does not read.
std::vector<uint16_t> CreditsPicture(const std::string& name) {
  try {
    if (!foundation::DataFileExists(graphics::interface_path(name), false)) return {};
    const std::vector<uint8_t> file = graphics::ReadInterfacePicture(name);
    const graphics::TgaPicture picture =
        graphics::DecodeTga(file, name, graphics::GraphicsState.use565, false);
    // The zeros make the padding: a 640 x 480 picture fills the top left corner and the rest stays
    // black.
    std::vector<uint16_t> out(kCreditsArea, 0);
    for (int32_t y = 0; y < std::min(picture.height, kCreditsHeight); ++y)
      for (int32_t x = 0; x < std::min(picture.width, kCreditsWidth); ++x)
        out[static_cast<size_t>(y) * kCreditsWidth + x] = picture.pixels[static_cast<size_t>(y) * picture.width + x];
    return out;
  } catch (const std::exception& e) {
    foundation::WriteLog(4, std::string("Credits picture left out: ") + e.what());
    return {};
  }
}

// Tries the resolved name first, then the plain one. When neither loads, ReadCreditSet gets an
// empty vector.
std::vector<uint8_t> CreditsFile(const std::string& name) {
  std::string resolved;
  foundation::DataResolveName(name, false, resolved);
  if (foundation::PakBuffer data = foundation::DataLoadFile(resolved)) return std::move(*data);
  if (foundation::PakBuffer data = foundation::DataLoadFile(name)) return std::move(*data);
  return {};
}

int32_t TimingValue(int32_t modValue, int32_t fallback) {
  return foundation::DataChain.modActive && modValue > 0 ? modValue : fallback;
}

// A missing picture still gives a surface, only without a picture; Draw skips such a logo.
std::unique_ptr<graphics::TSurf> LogoSurface(const char* name, const char* picture, toolkit::TDXControl* owner) {
  auto surface = std::make_unique<graphics::TSurf>(name, owner);
  if (foundation::DataFileExists(graphics::interface_path(picture), false)) surface->SetPicture(picture);
  return surface;
}

}  // namespace

TTitleForm::TTitleForm(toolkit::TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                       std::u16string name)
    : TDXForm(parent, left, top, width, height, std::move(name)) {}
TTitleForm::~TTitleForm() = default;

void TTitleForm::FormCreate() {
  ScreenMode = 1;
  AnimatedWater = GameShellState.options.animatedCreditWater;
  Background = CreditsPicture("CreditsBk.tga");
  Background2 = Background;
  if (AnimatedWater) WaterMask = CreditsPicture("CreditsBkMask.tga");
  Work.assign(kCreditsArea, 0);
  LoadedSet = 1;
}

void TTitleForm::Rebuild() {
  Loaded = false;
  LogosMade = false;
}

void TTitleForm::StartCredits(const std::string& table, const std::string& pixels, int32_t set) {
  if (!Loaded || set != LoadedSet) {
    try {
      Set = ReadCreditSet(CreditsFile(table), CreditsFile(pixels), table, pixels);
    } catch (const std::exception& e) {
      // A set that does not read shows no lines and ends at once.
      foundation::WriteLog(4, std::string("Credits not shown: ") + e.what());
      Set = TCreditSet{};
    }
    LoadedSet = set;
    // Set after a failed read too, so a broken set is not read again at each start, only after
    // Rebuild or a change of set.
    Loaded = true;
  }
  EndPosition = 0;
  EndTick = 0;
  // No position on the scroll equals INT32_MIN, so the next Update composes a picture in any case.
  LastPosition = INT32_MIN;
  StartTick = platform::TickCountMilliseconds();
}

void TTitleForm::FormShow() {
  SetBounds(0, 0, graphics::DisplayState.VirtualScreenWidth, graphics::DisplayState.VirtualScreenHeight);
  const foundation::TModIni& ini = foundation::DataChain.modIni;
  Timing.fadeRows = TimingValue(ini.CreditsDark1, 50);
  Timing.topMargin = TimingValue(ini.CreditsDark2, 0);
  Timing.changeStart = TimingValue(ini.CreditsChange1, 340);
  Timing.changeEnd = TimingValue(ini.CreditsChange2, 360);
  Timing.modActive = foundation::DataChain.modActive;
  // LogoBarShown is settled here as well, so switching a mod on or off changes the bar only after
  // Rebuild.
  if (!LogosMade) {
    LogoBarShown = !foundation::DataChain.modActive;
    for (auto& logo : Logos) logo.reset();
    if (LogoBarShown) {
      Logos[0] = LogoSurface("VesnoLogoIm", "black_vesnologo.tga", this);
      Logos[1] = LogoSurface("VesnoLogoSelIm", "black_vesnologo_sel.tga", this);
      Logos[2] = LogoSurface("QMSLogoIm", "black_qmslogo.tga", this);
      Logos[3] = LogoSurface("QMSLogoSelectedIm", "black_qmslogo_selected.tga", this);
    }
    LogosMade = true;
  }
  Timing.barHeight = LogoBarShown ? kCreditsLogoBar : 0;
  StartCredits("Titles\\tit1.bin", "Titles\\tit2.bin", 1);
  CreditsShowing = true;
  graphics::LoadCursorPicture(0);
  CenterOnScreen();
}

void TTitleForm::FormHide() {
  CreditsShowing = false;
  ShowMenuAndBackground();
}

// A click in the bar is swallowed even right of the logos, so it does not close the form. With
// Height 600 the bar begins at Y 531; X 101 still starts the main set, X 102 to 201 the second.
// These zones are constants and do not follow the widths of the logo pictures.
bool TTitleForm::HandleEvent(toolkit::TDXEvent& event) {
  if (event.IsMouse && event.Kind == toolkit::event_kind::LeftDown) {
    if (LogoBarShown && event.Y >= Height - kCreditsLogoBar) {
      if (event.X >= 0 && event.X <= kMainLogoRight) StartCredits("Titles\\tit1.bin", "Titles\\tit2.bin", 1);
      else if (event.X > kMainLogoRight && event.X <= kSecondLogoRight)
        StartCredits("Titles\\qms\\tit1.bin", "Titles\\qms\\tit2.bin", 0);
      return true;
    }
    Hide();
    return true;
  }
  if (event.Kind == toolkit::event_kind::KeyDown && (event.Key == kKeyEscape || event.Key == kKeyEnter)) {
    Hide();
    return true;
  }
  return false;
}

void TTitleForm::Tick() { Invalidate(); }

int32_t TTitleForm::PositionAt(uint32_t now) const {
  // The unsigned subtraction keeps the elapsed time right when the tick counter wraps. At 0 ms the
  // position is -600, after 8400 ms it is 0 and after 22400 ms it is 1000.
  return static_cast<int32_t>(foundation::Round(static_cast<double>(now - StartTick) / kCreditsRowMs - 600));
}

void TTitleForm::Update(uint32_t now) {
  const int32_t position = PositionAt(now);
  // Frames drawn within the same 14 ms row reuse Work as it is.
  if (position == LastPosition) return;
  LastPosition = position;
  if (AnimatedWater) WaterPhase = (WaterPhase + 1) % 3;
  // The lines go into a copy, so Background stays free of text for the next frame. Without a
  // picture the credits run over black.
  if (Background.size() == kCreditsArea)
    Work = Background;
  else
    Work.assign(kCreditsArea, 0);
  Timing.mainSet = LoadedSet == 1 && !foundation::DataChain.modActive;
  if (EndPosition == 0) {
    const bool visible = DrawCreditLines(Set, position, Timing, Work, Work);
    // The end needs a position past 1000, so the stored EndPosition can never be 0, the value that
    // means scrolling.
    if (!visible && position > kCreditsEndPosition) {
      EndPosition = position;
      EndTick = now;
    }
  } else {
    // The lines stay at EndPosition while the real position runs on, which keeps new frames coming
    // and the water moving.
    DrawCreditLines(Set, EndPosition, Timing, Work, Work);
    if (LogoBarShown && now - EndTick >= kCreditsNextSetMs) {
      if (LoadedSet == 1)
        StartCredits("Titles\\qms\\tit1.bin", "Titles\\qms\\tit2.bin", 0);
      else
        StartCredits("Titles\\tit1.bin", "Titles\\tit2.bin", 1);
    }
  }
  // Work was already copied above, so what this changes in the background shows from the next
  // composed frame on.
  if (AnimatedWater) CreditWater(WaterPhase, position / 5.0, WaterMask, Background, Background2);
}

void TTitleForm::Draw() {
  // Comes before the renderer check, so the credits run on even while nothing can be drawn.
  Update(platform::TickCountMilliseconds());
  if (!graphics::DisplayState.OGL) return;
  if (!WorkSurface) WorkSurface = std::make_unique<graphics::TOGL_Surface>(kCreditsWidth, kCreditsHeight);
  WorkSurface->UploadRect565(Work.data(), kCreditsWidth * 2,
                             graphics::GraphicsState.use565 ? graphics::Pixel16Format::Rgb565
                                                            : graphics::Pixel16Format::Rgb555,
                             kCreditsHeight, kCreditsWidth, 0, 0, 0, 0, kCreditsHeight);
  graphics::TOGL& gl = *graphics::DisplayState.OGL;
  gl.SetColor(1, 1, 1, 1);
  gl.SetTexturing(1);
  WorkSurface->DrawStretched(static_cast<float>(ScreenLeft()), static_cast<float>(ScreenTop()),
                             static_cast<float>(Width), static_cast<float>(Height));
  if (!LogoBarShown) return;
  gl.SetTexturing(0);
  graphics::OGL_FillRect(0x000000, 0, static_cast<float>(Height - kCreditsLogoBar), static_cast<float>(Width),
                         kCreditsLogoBar);
  gl.SetColor(1, 1, 1, 1);
  gl.SetTexturing(1);
  // Returns where the next logo begins. A logo that cannot be drawn returns x unchanged, so the
  // second one then moves to the left edge.
  const auto draw = [&](graphics::TSurf* logo, float x) -> float {
    if (!logo || logo->picture().empty() || !logo->Activate() || !logo->surface()) return x;
    logo->surface()->Draw(x, static_cast<float>(Height - logo->height));
    return x + static_cast<float>(logo->width);
  };
  // Entries 1 and 3 are the selected pictures: the main set draws 1 and 2, the second set 0 and 3.
  const float next = draw(Logos[LoadedSet == 1 ? 1 : 0].get(), 0);
  draw(Logos[LoadedSet == 0 ? 3 : 2].get(), next);
}

}  // namespace game
