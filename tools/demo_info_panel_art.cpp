#include "tools/demo_info_panel_art.h"

#include <cstdio>
#include <string>

#include "tools/demo_picture.h"

namespace demo {

namespace {

using toolkit::TUIRect;

// The 800 layout is the 1024 one scaled by 11/14 (176 / 224 and 132 / 168).
int32_t Scaled(int32_t v) { return v * 11 / 14; }

toolkit::TUIParameterLines At(const std::string& name, int32_t left, int32_t top, int32_t width = 0,
                              int32_t height = 0) {
  return {name,
          {{1, TUIRect{left, top, width, height}},
           {4, TUIRect{Scaled(left), Scaled(top), Scaled(width), Scaled(height)}}}};
}

struct NamedPicture {
  std::string name;
  Picture picture;
};

// The panel's pictures at the 1024 size; the 800 ones are drawn at 11/14.
std::vector<NamedPicture> Pictures(bool small) {
  const auto s = [small](int v) { return small ? Scaled(v) : v; };
  const Rgb frame{20, 24, 36};
  std::vector<NamedPicture> out;
  // Five parameter columns: a coloured mark in each.
  Picture params(s(200), s(16), {34, 44, 70});
  const Rgb marks[5] = {{220, 80, 60}, {80, 200, 90}, {90, 140, 230}, {230, 200, 70}, {190, 110, 220}};
  for (int c = 0; c < 5; ++c) params.Fill(c * s(40) + s(14), s(3), s(12), s(10), marks[c]);
  out.push_back({"ParamsIcons", params});
  Picture bparams(s(120), s(12), {34, 44, 70});
  for (int c = 0; c < 3; ++c) bparams.Fill(c * s(40) + s(14), s(2), s(12), s(8), marks[c + 2]);
  out.push_back({"Building ParamsIcons", bparams});
  // Skills: three columns (plain, highlighted, spare) of four rows.
  Picture skills(s(24), s(32), {40, 40, 56});
  for (int r = 0; r < 4; ++r) {
    skills.Fill(s(1), r * s(8) + 1, s(6), s(6), marks[r]);
    skills.Fill(s(8) + s(1), r * s(8) + 1, s(6), s(6), kWhite);
  }
  out.push_back({"Human SkillsIcons", skills});
  out.push_back({"Human SkillBar", Picture(s(100), s(6), {90, 170, 90})});
  out.push_back({"Human SkillBarDouble", Picture(s(100), s(6), {230, 200, 70})});
  for (const char* icon : {"Building Level", "Building Defend", "Building Power", "Building Occupation"}) {
    Picture p(s(16), s(16), {60, 70, 96});
    p.Frame(0, 0, s(16), s(16), frame);
    out.push_back({icon, p});
  }
  // Progress bars: the upper half empty, the lower half full.
  for (const char* bar : {"Build", "Upgrade", "Construct", "Research", "PlaceWeapon"}) {
    Picture p(s(120), s(16), {30, 30, 40});
    p.Fill(0, s(8), s(120), s(8), {70, 200, 110});
    out.push_back({std::string("ProgressBar ") + bar, p});
  }
  // The small command icons: one grey frame per icon number.
  Picture strip(s(16) * 240, s(16), {70, 78, 96});
  for (int i = 0; i < 240; ++i) strip.Frame(i * s(16), 0, s(16), s(16), frame);
  out.push_back({"Buttons Small", strip});
  return out;
}

// The face shown for a unit without a picture of its own: a grey head and
// shoulders on a dark ground, at the portraits' 80 x 100.
Picture MissingFace() {
  Picture p(80, 100, {36, 44, 64});
  const Rgb shade{150, 156, 168};
  p.Fill(16, 74, 48, 26, shade);         // shoulders
  p.Fill(34, 60, 12, 16, shade);         // neck
  p.Fill(26, 20, 28, 42, shade);         // head
  p.Fill(32, 34, 5, 4, {60, 66, 80});    // eyes
  p.Fill(43, 34, 5, 4, {60, 66, 80});
  p.Fill(35, 50, 10, 3, {90, 96, 110});  // mouth
  p.Frame(0, 0, 80, 100, {20, 24, 36});
  return p;
}

// A vehicle's portrait at 64 x 80: a hull coloured by its chassis and side,
// wheels or tracks below and a barrel or a cargo box by its weapon.
// 80 x 64, the shape the info panel and the team screens give a vehicle's
// picture (a picture smaller than their cells is not shown).
Picture VehicleFace(int nation, int chassis, int weapon) {
  const auto x = [](int v) { return v * 5 / 4; };
  const auto y = [](int v) { return v * 4 / 5; };
  Picture p(x(64), y(80), {70, 96, 120});
  p.Fill(0, y(56), x(64), y(24), {84, 110, 60});  // ground
  const Rgb hull = nation == 1 ? Rgb{60, 90, 170} : Rgb{170, 60, 50};
  const int top = chassis == 3 ? 30 : 34;
  p.Fill(x(8), y(top), x(48), y(20), hull);
  p.Frame(x(8), y(top), x(48), y(20), {20, 24, 36});
  if (chassis == 3) {
    p.Fill(x(6), y(52), x(52), y(8), {40, 40, 44});  // tracks
  } else {
    for (int w : {14, 42}) p.Fill(x(w), y(50), x(10), y(10), {30, 30, 34});  // wheels
  }
  if (weapon == 12) {
    p.Fill(x(34), y(top - 10), x(18), y(10), {170, 140, 80});  // a cargo box
  } else {
    p.Fill(x(22), y(top - 8), x(16), y(8), hull);  // turret and barrel
    p.Line(x(38), y(top - 4), x(60), y(top - 10 - 4 * (weapon - 4)), 3, {30, 30, 34});
  }
  return p;
}

void AddTga(std::vector<toolkit::TDataFile>& files, const std::string& name, const Picture& picture) {
  const std::vector<uint8_t> tga = picture.Tga();
  files.emplace_back(name, std::string(tga.begin(), tga.end()));
}

}  // namespace

std::vector<toolkit::TUIParameterLines> InfoPanelParameters() {
  std::vector<toolkit::TUIParameterLines> out = {
      // A person: the portrait, two description lines, four skills and five parameters.
      At("IP Human Face", 8, 16, 52), At("IP Human Desc1", 68, 10, 148, 14), At("IP Human Desc2", 68, 26, 148, 14),
      At("IP Human SkillsIcons", 68, 44), At("IP Human SkillBars", 96, 45, 0, 32),
      At("IP Human ParamsIcons", 12, 96), At("IP Human ParamsValues", 12, 116, 200, 14),
      // A vehicle: its portrait with its driver's face below it, so that the five
      // description lines have the rest of the panel's width beside them.
      At("IP Vehicle Face", 8, 10, 60), At("IP VehicleDriver Face", 22, 60, 28),
      At("IP Vehicle ParamsIcons", 12, 96), At("IP Vehicle ParamsValues", 12, 116, 200, 14),
      // A building: name, level, armour, power, occupants, queues and bars.
      At("IP Building Face", 8, 16, 56), At("IP Building Name", 72, 10, 144, 14),
      At("IP Icon Building Level", 72, 28), At("IP Building LevelValue", 92, 30, 44, 14),
      At("IP Icon Building Defend", 140, 28), At("IP Building DefendValue", 160, 30, 56, 14),
      At("IP Icon Building Power", 72, 48), At("IP Building PowerValue", 92, 50, 44, 14),
      At("IP Icon Building Occupation", 140, 48), At("IP Building OccupationValue", 160, 50, 56, 14),
      At("IP Building ParamsIcons", 12, 140), At("IP Building ParamsValues", 12, 152, 120, 14),
      At("IP Building CommButtonsSize", 0, 0, 16, 16), At("IP Building FactoryVehicle", 8, 118),
      At("IP Building LabResIcon", 8, 118), At("IP Building LabResText1", 30, 116, 186, 14),
      At("IP Building LabResText2", 30, 130, 186, 14)};
  for (int i = 1; i <= 4; ++i) {
    const std::string n = std::to_string(i);
    out.push_back(At("IP Human Line" + n, 8, 84 + 14 * (i - 1), 208, 14));
    out.push_back(At("IP Vehicle Line" + n, 8, 84 + 14 * (i - 1), 208, 14));
    out.push_back(At("IP Building Line" + n, 8, 84 + 14 * (i - 1), 208, 14));
    out.push_back(At("IP Building Desc" + n, 8, 84 + 14 * (i - 1), 208, 14));
  }
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    out.push_back(At("IP Vehicle Desc" + n, 76, 10 + 14 * (i - 1), 140, 14));
    out.push_back(At("IP Building FactoryQueue" + n, 48 + 34 * (i - 1), 122));
    out.push_back(At("IP Building FactoryExt" + n, 8 + 20 * (i - 1), 84));
  }
  out.push_back(At("IP Building LabIcon1", 8, 84));
  out.push_back(At("IP Building LabIcon2", 28, 84));
  out.push_back(At("IP Building FactoryVehicleText1", 8, 152, 68, 14));
  out.push_back(At("IP Building FactoryVehicleText2", 78, 152, 68, 14));
  out.push_back(At("IP Building FactoryVehicleText3", 148, 152, 68, 14));
  for (const char* bar : {"Build", "Upgrade", "Construct", "Research", "PlaceWeapon"})
    out.push_back(At(std::string("IP ProgressBar ") + bar, 72, 100));
  return out;
}

std::vector<toolkit::TDataFile> InfoPanelPictures() {
  std::vector<toolkit::TDataFile> files;
  for (const bool small : {false, true}) {
    const std::string width = small ? "800" : "1024";
    const auto s = [small](int v) { return small ? Scaled(v) : v; };
    for (const char* nation : {"Amer", "Rus"}) {
      const std::string folder = "Interface\\" + std::string(nation) + "\\" + width + "\\";
      for (const NamedPicture& p : Pictures(small)) {
        const std::vector<uint8_t> tga = p.picture.Tga();
        files.emplace_back(folder + "InfoPanel\\" + p.name + ".tga", std::string(tga.begin(), tga.end()));
      }
      // A vehicle in production without a picture of its own.
      Picture none(s(32), s(24), {96, 104, 120});
      none.Frame(0, 0, s(32), s(24), {20, 24, 36});
      const std::vector<uint8_t> tga = none.Tga();
      files.emplace_back(folder + "InfoPanelFaces\\None.tga", std::string(tga.begin(), tga.end()));
    }
  }
  AddTga(files, "Interface\\MissingFace.TGA", MissingFace());
  // The demo scene's vehicles: chassis 1..3 with engine 1 and manual control,
  // armed with weapon 4 or 5 or carrying cargo (12), of the two peoples.
  static constexpr const char* kPrefixes[] = {"", "vehimg-u-", "vehimg-a-"};
  for (const char* folder : {"Amer", "Rus"})
    for (int nation = 1; nation <= 2; ++nation)
      for (int chassis = 1; chassis <= 3; ++chassis)
        for (int weapon : {4, 5, 12}) {
          char name[32];
          std::snprintf(name, sizeof name, "%s%02d-01-01-%02d.TGA", kPrefixes[nation], chassis, weapon);
          AddTga(files, "Interface\\" + std::string(folder) + "\\Faces\\" + name, VehicleFace(nation, chassis, weapon));
        }
  return files;
}

}  // namespace demo
