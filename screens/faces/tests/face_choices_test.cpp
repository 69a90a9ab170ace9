// Random faces, gallery faces and person names.
#include <gtest/gtest.h>

#include <set>

#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "foundation/text/tokenizer.h"

#include "foundation/random_streams.h"
#include "screens/faces/face_data.h"
#include "screens/faces/face_data_writer.h"
#include "screens/faces/person_names.h"
#include "simulation/definitions/def_lookups.h"
#include "simulation/definitions/def_people.h"
#include "simulation/definitions/definitions.h"
#include "test_support/face_fixtures.h"

namespace screens {
namespace {

constexpr int kSoldier = 1;
constexpr int kNoble = 11;

// The test face type as "male" in the cache, class 1 a soldier.
class RandomFaces : public ::testing::Test {
 protected:
  // The type goes through the writer and the loader instead of being used directly. Loading puts a
  // placeholder into slots without components, so Component(1) exists in all slots the tests fill
  // from.
  void SetUp() override {
    auto type = std::make_unique<TXichtTyp>("male");
    type->LoadTexts(WriteFaceTypeFiles(*test_support::MakeTestFaceType("male")));
    FaceDataState.faceTypes["male"] = std::move(type);
    simulation::Definitions.def_people.classes[kSoldier].class_type = 1;
  }
  void TearDown() override {
    FreeFaceTypes();
    // Galleries are global as well; the gallery test adds one that a later test would otherwise
    // find.
    FaceDataState.galleries.clear();
    engine::ResetEngineParts({"definitions"});
  }
  TXichtTyp& male() { return *FaceDataState.faceTypes["male"]; }

  // The components' names and the colour entries of a portrait.
  static std::string Summary(const TXichtPortret& p) {
    std::string s;
    // Slots count from 1. A component is needed in each of them, since its name is read without a
    // null check.
    for (int slot = 1; slot <= kFaceSlotCount; ++slot) {
      s += p.components[slot]->name + ":";
      for (const TFaceColour& c : p.colourEntries[slot]) s += std::to_string(c.colour) + ",";
    }
    return s;
  }
  // The seed of stream after n draws from the seed given to all streams.
  static int32_t SeedAfter(uint32_t seed, int stream, int draws) {
    // Reseeds all streams, so a caller that wants to compare its own seeds must copy them first.
    // The range 100 is arbitrary: a draw moves the seed on by one step whatever range it is asked
    // for, and only the number of draws counts.
    foundation::InitRandomStreams(seed);
    for (int i = 0; i < draws; ++i) foundation::RandStream(stream, 100);
    return foundation::RandomState.RandomStreams[stream];
  }
};

TEST_F(RandomFaces, SameSeedsGiveTheSameFace) {
  std::vector<std::string> faces;
  for (uint32_t seed : {11u, 11u}) {
    foundation::InitRandomStreams(seed);
    faces.push_back(Summary(*random_face(1, 1, kSoldier, 0x0000FF, false, 1)));
  }
  EXPECT_EQ(faces[0], faces[1]);
  // 14 component draws and 11 colour draws on the face stream, one clothes draw on 21.
  foundation::InitRandomStreams(11);
  random_face(1, 1, kSoldier, 0x0000FF, false, 1);
  // Both seeds are copied before SeedAfter overwrites the streams. The face stream must have moved
  // by 14 + 11 = 25 draws; one draw more or less would change whatever is drawn on it next.
  const int32_t faceSeed = foundation::RandomState.RandomStreams[13];
  const int32_t clothesSeed = foundation::RandomState.RandomStreams[21];
  EXPECT_EQ(faceSeed, SeedAfter(11, 13, 25));
  EXPECT_EQ(clothesSeed, SeedAfter(11, 21, 1));
}

TEST_F(RandomFaces, ClothesCarryTheSideColourAndBackgroundFollowsTheInterface) {
  TXichtKompKontejner& backgrounds = *male().slots[kBackgroundSlot];
  auto important = std::make_unique<TXichtKomp>();
  important->name = "us-pozadibr";
  important->owner = &backgrounds;
  important->slot = kBackgroundSlot;
  // Frame 0 of a component is the component itself. The loader is not involved here, so owner,
  // slot and this pointer are set by hand. The pointer stays valid after push_back because moving
  // the unique_ptr does not move the component.
  important->frames[0] = important.get();
  backgrounds.components.push_back(std::move(important));
  foundation::InitRandomStreams(3);
  const auto face = random_face(1, 1, kSoldier, 0x00FF00, true, 4);
  EXPECT_EQ(face->components[kBackgroundSlot]->name, "us-pozadibr");
  EXPECT_EQ(face->components[kClothesSlot]->name, "shirt-sol");
  // Entry 3 of the clothes takes the colour passed in, unchanged.
  EXPECT_EQ(face->colourEntries[kClothesSlot][3].colour, 0x00FF00u);
  // chosen stays in the colour kind after the draw and counts from 1, hence the - 1: with chosen 2
  // the face has colours[1].
  EXPECT_EQ(face->colourEntries[3][0].colour, male().colourKinds[1]->colours[male().colourKinds[1]->chosen - 1].colour);
  // An alien interface chooses no background.
  foundation::InitRandomStreams(3);
  EXPECT_NE(random_face(1, 1, kSoldier, 0, true, 0)->components[kBackgroundSlot]->name, "us-pozadibr");
}

TEST_F(RandomFaces, NationWeightsExcludeComponentsWithoutTheTrait) {
  // hair2 is by far the most frequent, but has no Arabian trait.
  male().slots[kHairSlot]->Component(2)->traits[2] = 0;
  TXichtPortret portrait(&male());
  portrait.SetNationWeights(2);
  EXPECT_EQ(portrait.weights, (std::array<int32_t, 6>{0, 0, 100, 0, 50, 50}));
  foundation::InitRandomStreams(5);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(portrait.PickComponentWeighted(kHairSlot), 1);
  // A zero trait for the chosen nation brings the weight to 0 however high the frequency is, so
  // none of the 50 draws could take hair2.
  EXPECT_EQ(male().slots[kHairSlot]->Component(2)->weight, 0);
}

TEST_F(RandomFaces, ZeroWeightsFallBackWithOneDraw) {
  // With frequency 0 throughout, no hair has any weight to be drawn by. The pick must still be a
  // valid position, 1 or 2, and not 0.
  for (auto& k : male().slots[kHairSlot]->components) k->CETNOST = 0;
  TXichtPortret portrait(&male());
  foundation::InitRandomStreams(9);
  const int picked = portrait.PickComponentWeighted(kHairSlot);
  EXPECT_GE(picked, 1);
  EXPECT_LE(picked, 2);
  EXPECT_EQ(foundation::RandomState.RandomStreams[13], SeedAfter(9, 13, 1));
  // A colour kind without colours takes one draw too, and its entries the default grey.
  foundation::InitRandomStreams(9);
  portrait.PickColour(7);
  EXPECT_EQ(foundation::RandomState.RandomStreams[13], SeedAfter(9, 13, 1));
}

TEST_F(RandomFaces, NoblesGetTheNobleHairInBlack) {
  TXichtKompKontejner& hair = *male().slots[kHairSlot];
  auto noble = std::make_unique<TXichtKomp>();
  noble->name = "noble1";
  noble->owner = &hair;
  noble->slot = kHairSlot;
  noble->frames[0] = noble.get();
  hair.components.push_back(std::move(noble));
  // The noble class gets the same class_type as the soldier, so the special hair does not hang on
  // the type.
  simulation::Definitions.def_people.classes[kNoble].class_type = 1;
  foundation::InitRandomStreams(4);
  const auto face = random_face(1, 1, kNoble, 0x123456, false, 1);
  EXPECT_EQ(face->components[kHairSlot]->name, "noble1");
  // Entry 0 is the hair colour, forced to black, while entry 3 carries the side colour as it does
  // on clothes.
  EXPECT_EQ(face->colourEntries[kHairSlot][0].colour, 0u);
  EXPECT_EQ(face->colourEntries[kHairSlot][3].colour, 0x123456u);
  // Sex 4 is refused by an assertion before any face is returned.
  EXPECT_THROW(random_face(4, 1, kSoldier, 0, false, 1), foundation::EAssertionFailed);
}

TEST_F(RandomFaces, GalleryFacesAreDressedCopies) {
  TXichtPortret stored(&male());
  for (int slot = 1; slot <= kFaceSlotCount; ++slot) stored.components[slot] = male().slots[slot]->Component(1);
  stored.name = "Eva Mala";
  auto gallery = std::make_unique<TXichtGallery>("Gallery\\g.xgl", "g");
  foundation::tsoubor f;
  foundation::soubor_open_text(f, WriteGalleryFile({&stored}), "g");
  gallery->Read(f);
  // gallery_face searches this list by the short name "g", not by the path, so the gallery must be
  // added before the calls below.
  FaceDataState.galleries.push_back(std::move(gallery));
  // Faces count from 1: with one portrait stored, face 2 gives null and face 1 gives portraits[0].
  EXPECT_EQ(gallery_face("g", 2, 1, kSoldier, 0, false, 1), nullptr);
  const auto face = gallery_face("g", 1, 1, kSoldier, 0xABCDEF, false, 1);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->name, "Eva Mala");
  EXPECT_EQ(face->colourEntries[kClothesSlot][3].colour, 0xABCDEFu);
  // The result must be a separate object: dressing it in a side colour would otherwise recolour
  // the stored portrait for later callers.
  EXPECT_NE(face.get(), find_gallery("g")->portraits[0].get());
}

TEST(PersonNames, ShortNamesKeepTheLastWord) {
  // The name is scanned from its end. In "Ing. Jan Novak" the blank before Novak follows a letter,
  // so Jan shrinks to "J."; the next blank follows a full stop, so "Ing." is dropped. In "Jan
  // "Kos" Novak" the blank before Novak follows a quote: the nickname is skipped and all before it
  // is kept whole.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Aaa Bbb Ccc", "A. B. Ccc"}, {"Aaa", "Aaa"},           {"Aaa Bbb", "A. Bbb"},
      {"  Aaa Bbb  ", "A. Bbb"},    {"Jan \"Kos\" Novak", "Jan Novak"}, {"Ing. Jan Novak", "J. Novak"},
      {"", ""},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(ShortPersonName(name), expected) << name;
}

// Name tables: nationality 1 with male first names, a surname and no female
// names; nationality 28 of its own; names are put in bucket order.
class PersonNameTables : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& def_name_ends = simulation::Definitions.def_name_ends;
    struct Bucket {
      int n, k, b;
      std::vector<std::string> names;
    };
    // Must be sorted by n, k and b. The loops below wait for the bucket at next, so one out of
    // order would never match and would block those after it.
    const std::vector<Bucket> buckets{{1, 1, 1, {"Ccc"}},        {1, 2, 1, {"Aaa"}},
                                      {1, 2, 2, {"Bbb", "Ddd"}}, {28, 1, 1, {"Zzz"}},
                                      {28, 2, 1, {"Own Yyy"}}};
    // Both are raised before use, so names start at position 1, the lowest position a bucket can
    // begin at.
    int32_t position = 0, text = 0;
    size_t next = 0;
    for (int n = 1; n <= simulation::kMaxNationalities; ++n)
      for (int k = 1; k <= 3; ++k)
        for (int b = 1; b <= 5; ++b) {
          if (next < buckets.size() && buckets[next].n == n && buckets[next].k == k && buckets[next].b == b) {
            for (const std::string& name : buckets[next].names) {
              simulation::Definitions.def_name_texts[++text] = name;
              simulation::Definitions.def_name_list[++position] = static_cast<uint16_t>(text);
            }
            ++next;
          }
          // Written for empty buckets too: an end equal to the one before means size 0. Here Ccc
          // is at 1, Aaa at 2, Bbb and Ddd at 3 and 4; bucket (1, 2, 2) starts after end 2 and
          // ends at 4, so it has two names.
          def_name_ends[n][k][b] = position;
        }
    // Weights are running totals over the nationalities. The total stays at 10 from the first on,
    // so a draw of 1 to 10 always stops at nationality 1.
    simulation::Definitions.def_nationalities[1].weights = {0, 10, 10, 10, 10};
    for (int n = 2; n <= simulation::kMaxNationalities; ++n) simulation::Definitions.def_nationalities[n].weights = {0, 10, 10, 10, 10};
    // Running totals again: draws 1 to 50 give band 1, 51 to 100 give band 2, and bands 3 and 4
    // have no weight.
    simulation::Definitions.def_band_weights = {0, 50, 100, 100, 100};
  }
  void TearDown() override { engine::ResetEngineParts({"definitions"}); }
};

TEST_F(PersonNameTables, NamesComeFromTheTables) {
  std::set<std::string> seen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    foundation::InitRandomStreams(seed);
    int nationality = 0;
    std::string name;
    RandomPersonName(1, 1, nationality, name);
    EXPECT_EQ(nationality, 1);
    seen.insert(name);
  }
  // Aaa comes from band 1, Bbb and Ddd from band 2. Surnames exist in band 1 alone, so a draw of
  // band 2 is repeated until band 1 comes up.
  EXPECT_EQ(seen, (std::set<std::string>{"Aaa Ccc", "Bbb Ccc", "Ddd Ccc"}));
  // No female names of nationality 1 at all: the surname alone.
  int nationality = 0;
  std::string name;
  RandomPersonName(1, 2, nationality, name);
  EXPECT_EQ(name, "Ccc");
  // Nationality 28 keeps it, and its names lose their first word.
  nationality = 28;
  RandomPersonName(1, 1, nationality, name);
  EXPECT_EQ(nationality, 28);
  // The parts join to "Own Yyy Zzz "; all up to the first blank goes, then the blank at the end.
  EXPECT_EQ(name, "Yyy Zzz");
  EXPECT_THROW(RandomPersonName(5, 1, nationality, name), foundation::EAssertionFailed);
}

TEST_F(PersonNameTables, ZeroBandWeightsEndWithADefinedName) {
  simulation::Definitions.def_band_weights = {0, 0, 0, 0, 0};
  int nationality = 0;
  std::string name;
  // No seed is needed: the first band with names is taken without a draw, and band 1 holds one
  // name for each part.
  RandomPersonName(1, 1, nationality, name);
  EXPECT_EQ(name, "Aaa Ccc");
}

}  // namespace
}  // namespace screens
