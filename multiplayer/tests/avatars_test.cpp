// The players' avatars on a small face type of the tests: the nation's
// uniform, the avatar text there and back, numbers from a peer checked against
// the lists, and the random choice, which never touches parts 1 and 12.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "foundation/random_streams.h"
#include "multiplayer/avatars.h"
#include "screens/faces/face_data.h"
#include "screens/faces/face_data_writer.h"
#include "test_support/face_fixtures.h"

namespace multiplayer {
namespace {

using screens::TXichtKomp;
using screens::TXichtPortret;
using screens::TXichtTyp;

void AddNamed(TXichtTyp& type, int slot, const std::string& name) {
  screens::TXichtKompKontejner& c = *type.slots[static_cast<size_t>(slot)];
  auto k = std::make_unique<TXichtKomp>();
  k->slot = slot;
  k->name = name;
  k->CETNOST = 10;
  k->owner = &c;
  k->frames[0] = k.get();
  c.components.push_back(std::move(k));
}

// "male" with the expression and uniform pictures the avatars name (and
// "USsol1" when asked), "female" without "USsol1".
class Avatars : public ::testing::Test {
 protected:
  void SetUp() override { Install(true); }
  void TearDown() override { screens::FreeFaceTypes(); }
  static void Install(bool first_uniform) {
    screens::FreeFaceTypes();
    for (const char* name : {"male", "female"}) {
      auto type = std::make_unique<TXichtTyp>(name);
      type->LoadTexts(screens::WriteFaceTypeFiles(*test_support::MakeTestFaceType(name)));
      for (const char* picture : {"smile", "normalni"}) AddNamed(*type, kAvatarExpressionPart, picture);
      for (const char* picture : {"USsol", "Asol", "Rusol"}) AddNamed(*type, kAvatarUniformPart, picture);
      if (first_uniform && std::string(name) == "male") AddNamed(*type, kAvatarUniformPart, "USsol1");
      for (const char* picture : {"glasses1", "glasses2", "glasses3"}) AddNamed(*type, 13, picture);
      screens::FaceDataState.faceTypes[name] = std::move(type);
    }
  }
  static std::string PartName(const TXichtPortret& p, int part) {
    const TXichtKomp* k = p.components[static_cast<size_t>(part)];
    return k ? k->name : "";
  }
};

TEST_F(Avatars, EachNationWearsItsUniformAndTheExpressionIsNormal) {
  struct Case {
    int32_t nation;
    bool first_uniform;
    const char* uniform;
  };
  for (const Case& c : {Case{1, true, "USsol1"}, Case{1, false, "USsol"}, Case{2, true, "Asol"}, Case{3, true, "Rusol"}}) {
    Install(c.first_uniform);
    TAvatarType avatar;
    ASSERT_TRUE(avatar.portrait);
    EXPECT_EQ(avatar.sex, 0);
    DressForNation(*avatar.portrait, c.nation);
    EXPECT_EQ(PartName(*avatar.portrait, kAvatarUniformPart), c.uniform) << "nation " << c.nation;
    EXPECT_EQ(PartName(*avatar.portrait, kAvatarExpressionPart), "normalni");
    EXPECT_FALSE(DressForNation(*avatar.portrait, c.nation)) << "dressed again: nothing changes";
  }
}

// Two programs make a player's avatar from its sex and text, each with its
// own history of the faces' stream: where the face type has no picture of the
// expression's or the uniform's name, those parts, part 14 and the colours
// come from the portrait the sex starts with, which must be the same in both.
TEST_F(Avatars, EveryProgramMakesTheSameAvatarOfASexAndText) {
  for (const uint8_t sex : {uint8_t{0}, uint8_t{1}}) {
    screens::FreeFaceTypes();
    for (const char* name : {"male", "female"}) {  // no picture of the names the avatars look for
      auto type = std::make_unique<TXichtTyp>(name);
      type->LoadTexts(screens::WriteFaceTypeFiles(*test_support::MakeTestFaceType(name)));
      for (const char* picture : {"grin", "frown", "stare"}) AddNamed(*type, kAvatarExpressionPart, picture);
      for (const char* picture : {"coat", "jacket", "cape"}) AddNamed(*type, kAvatarUniformPart, picture);
      for (const char* picture : {"scar", "mole", "freckles"}) AddNamed(*type, kAvatarChanceOnlyPart, picture);
      screens::FaceDataState.faceTypes[name] = std::move(type);
    }
    std::string texts[2];
    for (int program = 0; program < 2; ++program) {
      for (int i = 0; i < 7 * program + 3; ++i) foundation::RandStream(13, 1000);  // each its own history
      TAvatarType avatar;
      avatar.SetSex(sex);
      ASSERT_TRUE(avatar.portrait);
      ApplyPlayerAvatar(*avatar.portrait, 1, ParseAvatarText("0;1;1;1;1;1;1;1;1;1;1;0;1;0;"));
      texts[program] = AvatarText(*avatar.portrait);
    }
    EXPECT_EQ(texts[0], texts[1]) << "sex " << int(sex);
  }
  // The stream goes on as it would have without the avatars.
  foundation::InitRandomStreams(7);
  const int32_t alone = (foundation::RandStream(13, 1000), foundation::RandStream(13, 1000));
  foundation::InitRandomStreams(7);
  foundation::RandStream(13, 1000);
  TAvatarType between;
  EXPECT_EQ(foundation::RandStream(13, 1000), alone);
}

TEST_F(Avatars, TheTextCarriesFourteenPartsAndAPeersNumbersAreChecked) {
  TAvatarType own;
  own.SetSex(1);
  ASSERT_TRUE(own.portrait);
  EXPECT_EQ(own.sex, 1);
  EXPECT_EQ(own.portrait->faceType->Name(), "female");
  DressForNation(*own.portrait, 1);
  ASSERT_TRUE(SetPartNumber(*own.portrait, 13, 3));
  const std::string text = AvatarText(*own.portrait);
  EXPECT_EQ(std::count(text.begin(), text.end(), ';'), kAvatarParts);
  EXPECT_EQ(text.back(), ';');
  const std::array<uint8_t, kAvatarParts> parts = ParseAvatarText(text);
  EXPECT_EQ(parts[12], 3);
  EXPECT_EQ(parts[0], screens::FaceDataState.faceTypes["female"]->slots[1]->FindByName("normalni"));

  // The text reaches another program: the same portrait.
  TAvatarType other;
  other.SetSex(1);
  ApplyPlayerAvatar(*other.portrait, 1, parts);
  EXPECT_EQ(AvatarText(*other.portrait), text);

  // A number above the pictures of its part, or no number, leaves the part.
  std::array<uint8_t, kAvatarParts> wild = parts;
  wild[12] = 200;
  ApplyPlayerAvatar(*other.portrait, 1, wild);
  EXPECT_EQ(PartNumber(*other.portrait, 13), 3);
  EXPECT_FALSE(SetPartNumber(*other.portrait, 13, 0));
  EXPECT_FALSE(SetPartNumber(*other.portrait, 15, 1));

  // Damaged texts read as zeros, never beyond a byte; a short one fills the rest with zeros.
  const std::array<uint8_t, kAvatarParts> wild_text = ParseAvatarText("999;-4;x;;");
  EXPECT_EQ(wild_text[0] + wild_text[1] + wild_text[2] + wild_text[3], 0);
  const std::array<uint8_t, kAvatarParts> short_text = ParseAvatarText("1;2;3");
  EXPECT_EQ(short_text[2], 3);
  EXPECT_EQ(short_text[3], 0);
  EXPECT_EQ(ParseAvatarText("1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;")[13], 14) << "parts past 14 are dropped";
}

TEST_F(Avatars, TheRandomChoiceNeverChangesTheExpressionOrTheUniform) {
  foundation::InitRandomStreams(20261219);
  TAvatarType avatar;
  DressForNation(*avatar.portrait, 3);
  std::set<int32_t> glasses;
  for (int i = 0; i < 40; ++i) {
    RandomAvatarParts(*avatar.portrait);
    EXPECT_EQ(PartName(*avatar.portrait, kAvatarExpressionPart), "normalni");
    EXPECT_EQ(PartName(*avatar.portrait, kAvatarUniformPart), "Rusol");
    glasses.insert(PartNumber(*avatar.portrait, 13));
  }
  EXPECT_EQ(static_cast<int32_t>(glasses.size()), PartCount(*avatar.portrait, 13))
      << "the random choice takes every picture of a part";
}

}  // namespace
}  // namespace multiplayer
