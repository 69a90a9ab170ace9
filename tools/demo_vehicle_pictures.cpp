#include "tools/demo_vehicle_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "graphics/layers/colour_utils.h"
#include "graphics/pictures/picture_writer.h"
#include "tools/demo_math.h"

namespace demo {

namespace {

// The palette: seven grey ramps of 24 (entries 1..168; run 1 takes the side
// colour), earth tones 169..200, metal and glass 233..255.
std::vector<uint16_t> VehiclePalette() {
  std::vector<uint16_t> p(256);
  auto put = [&](int i, int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    p[static_cast<size_t>(i)] = graphics::Pack565(c(r), c(g), c(b));
  };
  for (int run = 0; run < 7; ++run) {
    for (int k = 0; k < 24; ++k) put(1 + 24 * run + k, 24 + 10 * k, 24 + 10 * k, 24 + 10 * k);
  }
  for (int k = 0; k < 32; ++k) put(169 + k, 70 + 5 * k, 45 + 4 * k, 30 + 3 * k);
  for (int k = 0; k < 23; ++k) put(233 + k, 60 + 7 * k, 80 + 7 * k, 110 + 6 * k);
  return p;
}

int16_t VehicleRun(int run, double t) {
  return static_cast<int16_t>(24 * (run - 1) + 1 + std::clamp(static_cast<int>(t * 23.0 + 0.5), 0, 23));
}

// A point (along, across) of the vehicle's own frame, turned to the direction.
void Turn(int direction, double along, double across, double& x, double& y) {
  const double a = (direction * 10 - 90) * kDemoPi / 180;
  x = along * DemoCos(a) - across * DemoSin(a);
  y = (along * DemoSin(a) + across * DemoCos(a)) * 0.55;
}

// The body frame's direction and tilt (frames 37..72 are the six main directions
// tilted by 1..3 forward or back).
void FrameDirection(int frame, int& direction, int& tilt) {
  if (frame <= 36) {
    direction = frame - 1;
    tilt = 0;
  } else if (frame <= 54) {
    direction = (frame - 37) % 6 * 6;
    tilt = (frame - 37) / 6 + 1;
  } else {
    direction = (frame - 55) % 6 * 6;
    tilt = -((frame - 55) / 6 + 1);
  }
}

graphics::PictureRecord Picture(int w, int h, int xo, int yo) {
  graphics::PictureRecord r;
  r.width = static_cast<uint16_t>(w);
  r.height = static_cast<uint16_t>(h);
  r.x_offset = static_cast<int16_t>(xo);
  r.y_offset = static_cast<int16_t>(yo);
  return r;
}

// A Z picture painted pixel by pixel around its anchor (ax, ay).
template <typename F>
void PaintZ(graphics::PictureRecord& r, F&& index) {
  const size_t area = static_cast<size_t>(r.width) * r.height;
  std::vector<int16_t> px(area, -1);
  std::vector<uint8_t> steps(area, 1);
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x) px[static_cast<size_t>(y * r.width + x)] = index(x + r.x_offset, y + r.y_offset);
  }
  r.data = graphics::EncodeZ(r.width, r.height, px, steps);
}

void ZFile(const DemoFileWriter& write, const std::string& name, const std::vector<graphics::PictureRecord>& pictures) {
  write(name + ".gmz", graphics::WritePictureSet('Z', pictures));
  write(name + ".p16", graphics::WritePalette16(VehiclePalette()));
}

// Whether (x, y) lies in the turned rectangle of half length l and half width w
// centred at (along0, 0), tilt lifting the front.
bool InBody(int direction, int tilt, double l, double w, double x, double y) {
  const double a = (direction * 10 - 90) * kDemoPi / 180;
  const double ca = DemoCos(a), sa = DemoSin(a);
  const double yy = y / 0.55 + tilt * 1.5;
  const double along = x * ca + yy * sa, across = -x * sa + yy * ca;
  return std::abs(along) <= l && std::abs(across) <= w;
}

struct TChassisLook {
  std::string symbol;
  double length, width;
};

void MakeChassis(const DemoFileWriter& write, const TChassisLook& look) {
  std::vector<graphics::PictureRecord> body, shadow, engine, control;
  for (int frame = 1; frame <= 72; ++frame) {
    int direction = 0, tilt = 0;
    FrameDirection(frame, direction, tilt);
    // Body: a box in run 1 (the side colour), darker towards its rear, with a
    // cabin in metal.
    graphics::PictureRecord r = Picture(48, 40, -24, -30);
    PaintZ(r, [&](int x, int y) -> int16_t {
      const double fy = y + 8;
      if (InBody(direction, tilt, look.length * 0.35, look.width * 0.6, x, fy + 3)) return static_cast<int16_t>(240);
      if (InBody(direction, tilt, look.length, look.width, x, fy)) {
        double along = 0, dummy = 0;
        Turn(direction, 1, 0, along, dummy);
        return VehicleRun(1, 0.45 + 0.02 * (x * along) / look.length * 10);
      }
      return -1;
    });
    // Markers: 1 unused, 2 weapon mount, 3..8 wheels, 9 driver's head; (x, height, y).
    double mx = 0, my = 0;
    Turn(direction, look.length * 0.2, 0, mx, my);
    r.points = {1, 1, 1, static_cast<int16_t>(std::lround(mx)), 12, static_cast<int16_t>(std::lround(my) - 12)};
    const std::array<std::array<double, 2>, 6> wheels{{{0.7, -1}, {0.7, 1}, {0, -1}, {0, 1}, {-0.7, -1}, {-0.7, 1}}};
    for (const auto& wheel : wheels) {
      double wx = 0, wy = 0;
      Turn(direction, wheel[0] * look.length, wheel[1] * (look.width + 1), wx, wy);
      r.points.push_back(static_cast<int16_t>(std::lround(wx) == 0 ? 1 : std::lround(wx)));
      r.points.push_back(2);
      r.points.push_back(static_cast<int16_t>(std::lround(wy) - 6));
    }
    double hx = 0, hy = 0;
    Turn(direction, -look.length * 0.2, 0, hx, hy);
    r.points.insert(r.points.end(), {static_cast<int16_t>(std::lround(hx)), 14, static_cast<int16_t>(std::lround(hy) - 14)});
    body.push_back(std::move(r));

    graphics::PictureRecord s = Picture(52, 30, -22, -20);
    std::vector<uint8_t> shade(static_cast<size_t>(s.width) * s.height);
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        shade[static_cast<size_t>(y * s.width + x)] =
            InBody(direction, 0, look.length + 1, look.width + 1, x + s.x_offset - 4, y + s.y_offset + 2) ? 1 : 0;
      }
    }
    s.data = graphics::EncodeS(s.width, s.height, shade);
    shadow.push_back(std::move(s));

    // Engine at the rear and control on the roof: small boxes in runs 3 and 2.
    double ex = 0, ey = 0;
    Turn(direction, -look.length * 0.7, 0, ex, ey);
    graphics::PictureRecord e = Picture(8, 6, static_cast<int>(std::lround(ex)) - 4, static_cast<int>(std::lround(ey)) - 14);
    PaintZ(e, [](int, int) -> int16_t { return VehicleRun(3, 0.4); });
    engine.push_back(std::move(e));
    graphics::PictureRecord c = Picture(4, 4, static_cast<int>(std::lround(hx)) - 2, static_cast<int>(std::lround(hy)) - 20);
    PaintZ(c, [](int, int) -> int16_t { return VehicleRun(2, 0.8); });
    control.push_back(std::move(c));
  }
  ZFile(write, "vehicles\\p-" + look.symbol, body);
  write("vehicles\\p-" + look.symbol + ".gms", graphics::WritePictureSet('S', shadow));
  ZFile(write, "vehicles\\e-" + look.symbol + "-comb", engine);
  // The manual control and the computer control look alike.
  ZFile(write, "vehicles\\c-" + look.symbol + "-manual", control);
  ZFile(write, "vehicles\\c-" + look.symbol + "-computer", control);
}

// A wheel (class 1: direction + 36 x phase, 108 frames) or a track (class 2: body
// frame + 72 x phase, 216 frames); each picture's first marker is its own anchor.
void MakeWheels(const DemoFileWriter& write, const std::string& name, bool track) {
  std::vector<graphics::PictureRecord> pictures;
  const int frames = track ? 216 : 108;
  for (int frame = 1; frame <= frames; ++frame) {
    const int phase = track ? (frame - 1) / 72 : (frame - 1) / 36;
    int direction = 0, tilt = 0;
    if (track) {
      FrameDirection((frame - 1) % 72 + 1, direction, tilt);
    } else {
      direction = (frame - 1) % 36;
    }
    const int w = track ? 14 : 5, h = track ? 10 : 5;
    graphics::PictureRecord r = Picture(w, h, -w / 2, -h + (track ? 5 : 1));
    PaintZ(r, [&](int x, int y) -> int16_t {
      if (track && !InBody(direction, tilt, 6, 1.4, x, y)) return -1;
      const double dx = (x + 0.5) / (w / 2.0), dy = (y + h - 1.5 - h / 2.0) / (h / 2.0);
      if (!track && dx * dx + dy * dy > 1.0) return -1;
      const bool tread = (x + y + phase + direction) % 3 == 0;
      return static_cast<int16_t>(tread ? 170 : 145 + 2 * (direction % 4));
    });
    r.points = {1, 1, 1};
    pictures.push_back(std::move(r));
  }
  ZFile(write, "vehicles\\" + name, pictures);
}

// A turret gun: barrels pointing in the frame's direction. Frames 1..36 by
// direction, then five blocks of 36 for the tilted body frames; the markers are
// the two barrel tips.
void MakeWeapon(const DemoFileWriter& write, const std::string& symbol, int barrels) {
  std::vector<graphics::PictureRecord> pictures;
  for (int frame = 1; frame <= 288; ++frame) {
    const int direction = (frame - 1) % 36;
    graphics::PictureRecord r = Picture(30, 22, -15, -14);
    PaintZ(r, [&](int x, int y) -> int16_t {
      if (x * x + (y + 2) * (y + 2) * 3 <= 16) return VehicleRun(1, 0.3);
      for (int b = 0; b < barrels; ++b) {
        const double side = barrels == 1 ? 0 : (b == 0 ? -1.5 : 1.5);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Turn(direction, 0, side, x0, y0);
        Turn(direction, 12, side, x1, y1);
        y0 -= 2;
        y1 -= 2;
        const double vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
        const double t = std::clamp(((x - x0) * vx + (y - y0) * vy) / len2, 0.0, 1.0);
        const double dx = x - (x0 + t * vx), dy = y - (y0 + t * vy);
        if (dx * dx + dy * dy <= 0.8) return static_cast<int16_t>(236);
      }
      return -1;
    });
    for (int b = 0; b < 2; ++b) {
      const double side = barrels == 1 ? 0 : (b == 0 ? -1.5 : 1.5);
      double x = 0, y = 0;
      Turn(direction, 12, side, x, y);
      r.points.insert(r.points.end(), {static_cast<int16_t>(std::lround(x) == 0 ? 1 : std::lround(x)), 4,
                                       static_cast<int16_t>(std::lround(y) - 2)});
    }
    pictures.push_back(std::move(r));
  }
  ZFile(write, "vehicles\\" + symbol, pictures);
}

// A muzzle flash: a bright star, three looks of 36 directions.
void MakeFireSet(const DemoFileWriter& write, const std::string& name, int size) {
  std::vector<graphics::PictureRecord> pictures;
  for (int frame = 1; frame <= 108; ++frame) {
    const int look = (frame - 1) / 36;
    const int radius = size - look;
    graphics::PictureRecord r = Picture(2 * size + 1, 2 * size + 1, -size, -size);
    PaintZ(r, [&](int x, int y) -> int16_t {
      const int d = std::abs(x) + std::abs(y);
      return d <= radius ? static_cast<int16_t>(190 + d) : -1;
    });
    pictures.push_back(std::move(r));
  }
  ZFile(write, "efects\\fires\\" + name, pictures);
}

}  // namespace

void MakeDemoVehiclePictures(const DemoFileWriter& write) {
  for (const TChassisLook& look : {TChassisLook{"buggy", 11, 6}, TChassisLook{"hauler", 15, 7},
                                   TChassisLook{"crawler", 14, 8}}) {
    MakeChassis(write, look);
  }
  MakeWheels(write, "wheel_road", false);
  MakeWheels(write, "track_link", true);
  MakeWeapon(write, "autocannon", 1);
  MakeWeapon(write, "twingun", 2);
  MakeFireSet(write, "muzzle_small", 3);
  MakeFireSet(write, "muzzle_large", 4);
}

}  // namespace demo
