// An avatar text as a peer's lobby request carries it: read into fourteen part
// numbers and put on a portrait of a small face type, which must take only
// numbers of pictures it has; what the portrait then says must read back the
// same.
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/fuzz_target.h"
#include "multiplayer/avatars.h"
#include "screens/faces/face_data.h"
#include "screens/faces/face_data_writer.h"
#include "test_support/face_fixtures.h"

namespace {

using namespace multiplayer;

void Start() {
  auto type = std::make_unique<screens::TXichtTyp>("male");
  type->LoadTexts(screens::WriteFaceTypeFiles(*test_support::MakeTestFaceType("male")));
  screens::FaceDataState.faceTypes["male"] = std::move(type);
}

void Run(std::span<const uint8_t> input) {
  const std::string text(input.begin(), input.end());
  const std::array<uint8_t, kAvatarParts> parts = ParseAvatarText(text);
  TAvatarType avatar;
  if (!avatar.portrait) std::abort();
  ApplyPlayerAvatar(*avatar.portrait, 1 + static_cast<int32_t>(text.size() % 3), parts);
  for (int part = 1; part <= kAvatarParts; ++part)
    if (PartNumber(*avatar.portrait, part) > PartCount(*avatar.portrait, part)) std::abort();
  const std::string written = AvatarText(*avatar.portrait);
  const std::array<uint8_t, kAvatarParts> again = ParseAvatarText(written);
  if (AvatarText(*avatar.portrait) != written) std::abort();
  for (int part = 1; part <= kAvatarParts; ++part)
    if (again[static_cast<size_t>(part - 1)] != PartNumber(*avatar.portrait, part)) std::abort();
}

std::vector<fuzz::Seed> Seeds() {
  Start();
  TAvatarType avatar;
  const std::string own = avatar.portrait ? AvatarText(*avatar.portrait) : std::string();
  const auto bytes = [](const std::string& s) { return fuzz::Bytes(s.begin(), s.end()); };
  return {{"own", bytes(own)}, {"numbers", bytes("1;2;1;1;1;1;1;1;1;2;1;1;1;1;")}, {"wild", bytes("255;0;999;-1;x;")}};
}

}  // namespace

QUEL_FUZZ_TARGET(avatar_text, &Run, &Seeds, &Start);
