// The players' avatars: face portraits of the face generator, dressed in the
// uniform of the player's nation.
//
// An avatar is a sex and fourteen part numbers: part p is the 1-based position
// of a picture in the face type's list of slot p (0 for none). Part 1 is always
// the picture "normalni" and part 12 the nation's uniform ("USsol1", or "USsol"
// when that is missing, for nation 1; "Asol" for 2; "Rusol" for 3) when the face
// type has them; the player chooses the others, and part 14 only by chance. The
// avatar text is the fourteen numbers each followed by ";": what the profile
// keeps ("AVSettings", with "AVSex") and what the lobby request of kind 17
// carries to the other players. Numbers from the network are checked against
// the face type's lists before they are used.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace screens {
class TXichtTyp;
class TXichtPortret;
}  // namespace screens

namespace multiplayer {

inline constexpr int kAvatarParts = 14;
inline constexpr int kAvatarExpressionPart = 1;
inline constexpr int kAvatarUniformPart = 12;
inline constexpr int kAvatarChanceOnlyPart = 14;

// One player slot's avatar (TAvatarType): its face type and portrait.
class TAvatarType {
 public:
  TAvatarType();
  ~TAvatarType();
  screens::TXichtTyp* type = nullptr;  // shared, cached by the face module
  std::unique_ptr<screens::TXichtPortret> portrait;
  uint8_t sex = 255;  // 0 male, 1 female; 255 until set
  // A new portrait of the sex's face type with the generator's default parts.
  void SetSex(uint8_t value);
};

// The 1-based position of the portrait's picture of the part in its type's list; 0 when none.
int32_t PartNumber(const screens::TXichtPortret& portrait, int part);
// Sets the part to picture number (1..count); false when the number is no picture.
bool SetPartNumber(screens::TXichtPortret& portrait, int part, int32_t number);
// The pictures of a part in the face type's list (the choice lists).
int32_t PartCount(const screens::TXichtPortret& portrait, int part);
// The fourteen part numbers, each followed by ";".
std::string AvatarText(const screens::TXichtPortret& portrait);
// The part numbers of an avatar text (missing or unreadable numbers are 0).
std::array<uint8_t, kAvatarParts> ParseAvatarText(std::string_view text);
// Part 1 and the nation's uniform; true when that changed the portrait.
bool DressForNation(screens::TXichtPortret& portrait, int32_t nation);
// DressForNation, then the player's parts 2..13 but 12 that name a picture; true when anything changed.
bool ApplyPlayerAvatar(screens::TXichtPortret& portrait, int32_t nation, const std::array<uint8_t, kAvatarParts>& parts);
// A random whole picture (no animation frame) for parts 2..14 but 12 (parts 1 and 12 stay).
void RandomAvatarParts(screens::TXichtPortret& portrait);

}  // namespace multiplayer
