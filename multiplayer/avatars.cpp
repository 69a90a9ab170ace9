#include "multiplayer/avatars.h"

#include <vector>

#include "foundation/random_streams.h"
#include "multiplayer/online/service_form.h"
#include "screens/faces/face_data.h"

namespace multiplayer {

namespace {

constexpr int kAvatarStream = 13;  // the faces' local stream
constexpr uint32_t kAvatarBaseSeed = 0x41766174;  // the seed of the avatars' base portraits, plus the sex

screens::TXichtKompKontejner* Slot(const screens::TXichtPortret& portrait, int part) {
  if (!portrait.faceType || part < 1 || part > kAvatarParts) return nullptr;
  return portrait.faceType->slots[static_cast<size_t>(part)].get();
}

// Sets the part to the named picture when the type has it; true when that changed it.
bool SetByName(screens::TXichtPortret& portrait, int part, std::string_view name) {
  screens::TXichtKompKontejner* slot = Slot(portrait, part);
  if (!slot) return false;
  const int number = slot->FindByName(name);
  if (number < 1) return false;
  screens::TXichtKomp* component = slot->Component(number);
  if (portrait.components[static_cast<size_t>(part)] == component) return false;
  portrait.components[static_cast<size_t>(part)] = component;
  return true;
}

// The portrait drawn again after part changes.
void Rebuild(screens::TXichtPortret& portrait) {
  portrait.still = {};
  portrait.animationsReady = false;
  portrait.ComputePositions();
}

}  // namespace

TAvatarType::TAvatarType() { SetSex(0); }

TAvatarType::~TAvatarType() = default;

void TAvatarType::SetSex(uint8_t value) {
  portrait.reset();
  type = screens::GetFaceType(value == 1 ? "female" : "male");
  sex = value;
  if (!type) return;
  portrait = std::make_unique<screens::TXichtPortret>(type);
  // The generator's set-up draws on the faces' stream, which each program
  // holds for itself: drawn from one seed of the sex, every program makes
  // the same portrait of the sex before the player's parts, so the parts and
  // colours an avatar text does not carry (the expression, the uniform where
  // the type has no picture of the nation's name, part 14, the colours) agree
  // in every lobby. The stream goes on where it was.
  foundation::TRandomState& random = foundation::RandomState;
  foundation::SaveRandomStream();
  const int32_t kept = random.RandomStreams[kAvatarStream];
  random.RandomStreams[kAvatarStream] = static_cast<int32_t>(kAvatarBaseSeed + value);
  foundation::RestoreRandomStream();
  portrait->ResetWeights();
  portrait->RandomizeComponents();
  portrait->RandomizeColours();
  foundation::SaveRandomStream();
  random.RandomStreams[kAvatarStream] = kept;
  foundation::RestoreRandomStream();
  portrait->ComputePositions();
}

int32_t PartNumber(const screens::TXichtPortret& portrait, int part) {
  const screens::TXichtKompKontejner* slot = Slot(portrait, part);
  const screens::TXichtKomp* current = part >= 1 && part <= kAvatarParts ? portrait.components[static_cast<size_t>(part)] : nullptr;
  if (!slot || !current) return 0;
  for (size_t i = 0; i < slot->components.size(); ++i)
    if (slot->components[i].get() == current) return static_cast<int32_t>(i + 1);
  return 0;
}

int32_t PartCount(const screens::TXichtPortret& portrait, int part) {
  const screens::TXichtKompKontejner* slot = Slot(portrait, part);
  return slot ? static_cast<int32_t>(slot->components.size()) : 0;
}

bool SetPartNumber(screens::TXichtPortret& portrait, int part, int32_t number) {
  screens::TXichtKompKontejner* slot = Slot(portrait, part);
  if (!slot || number < 1 || number > static_cast<int32_t>(slot->components.size())) return false;
  portrait.components[static_cast<size_t>(part)] = slot->Component(number);
  return true;
}

std::string AvatarText(const screens::TXichtPortret& portrait) {
  std::string text;
  for (int part = 1; part <= kAvatarParts; ++part) text += std::to_string(PartNumber(portrait, part)) + ";";
  return text;
}

std::array<uint8_t, kAvatarParts> ParseAvatarText(std::string_view text) {
  std::array<uint8_t, kAvatarParts> parts{};
  const std::vector<std::string> numbers = SplitList(text, ';');
  for (size_t i = 0; i < parts.size() && i < numbers.size(); ++i) {
    const int64_t n = NumberOr(numbers[i], 0);
    parts[i] = static_cast<uint8_t>(n >= 0 && n <= 255 ? n : 0);
  }
  return parts;
}

bool DressForNation(screens::TXichtPortret& portrait, int32_t nation) {
  bool changed = SetByName(portrait, kAvatarExpressionPart, "normalni");
  if (nation == 2) {
    changed = SetByName(portrait, kAvatarUniformPart, "Asol") || changed;
  } else if (nation == 3) {
    changed = SetByName(portrait, kAvatarUniformPart, "Rusol") || changed;
  } else {
    const screens::TXichtKompKontejner* slot = Slot(portrait, kAvatarUniformPart);
    const bool has_first = slot && slot->FindByName("USsol1") >= 1;
    changed = SetByName(portrait, kAvatarUniformPart, has_first ? "USsol1" : "USsol") || changed;
  }
  if (changed) Rebuild(portrait);
  return changed;
}

bool ApplyPlayerAvatar(screens::TXichtPortret& portrait, int32_t nation, const std::array<uint8_t, kAvatarParts>& parts) {
  bool changed = DressForNation(portrait, nation);
  for (int part = 2; part <= 13; ++part) {
    if (part == kAvatarUniformPart) continue;
    const int32_t number = parts[static_cast<size_t>(part - 1)];
    if (number == 0 || number == PartNumber(portrait, part)) continue;
    if (SetPartNumber(portrait, part, number)) changed = true;
  }
  if (changed) Rebuild(portrait);
  return changed;
}

void RandomAvatarParts(screens::TXichtPortret& portrait) {
  for (int part = 2; part <= kAvatarParts; ++part) {
    if (part == kAvatarUniformPart) continue;
    // Only whole pictures: a talking or blinking frame is no face of its own.
    const screens::TXichtKompKontejner* slot = Slot(portrait, part);
    std::vector<int32_t> whole;
    for (int32_t n = 1; slot && n <= static_cast<int32_t>(slot->components.size()); ++n)
      if (!slot->components[static_cast<size_t>(n - 1)]->animationFrame) whole.push_back(n);
    if (!whole.empty())
      SetPartNumber(portrait, part, whole[static_cast<size_t>(foundation::RandStream(kAvatarStream, static_cast<int32_t>(whole.size())))]);
  }
  Rebuild(portrait);
}

}  // namespace multiplayer
