// The face data loader: definition files, part pictures, portrait blocks and
// galleries, made by the face data writer and read back, and the damaged files
// it refuses.
#include "graphics/layers/graphics_state.h"
#include "screens/faces/face_data.h"

#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "foundation/random_streams.h"
#include "foundation/text/tokenizer.h"
#include "graphics/layers/layers.h"
#include "screens/faces/face_data_writer.h"
#include "test_support/face_fixtures.h"

namespace screens {
namespace {

using Files = std::map<std::string, std::string>;

// The texts loaded into a new face type of the name.
std::unique_ptr<TXichtTyp> LoadType(const Files& files, const std::string& name = "male") {
  // The name becomes part of the error texts, as in "male\cmp", so cases that check messages
  // depend on it.
  auto type = std::make_unique<TXichtTyp>(name);
  type->LoadTexts(files);
  return type;
}

TEST(FaceData, WrittenFaceTypeReadsBackWhole) {
  const std::unique_ptr<TXichtTyp> original = test_support::MakeTestFaceType("male");
  const Files files = WriteFaceTypeFiles(*original);
  const std::unique_ptr<TXichtTyp> loaded = LoadType(files);

  // Stops the test on a mismatch, because the entries are indexed next.
  ASSERT_EQ(loaded->drawOrder.size(), original->drawOrder.size());
  EXPECT_EQ(loaded->drawOrder[1].command, 'M');
  EXPECT_EQ(loaded->drawOrder[1].slot, kHairSlot);
  // A dependency is kept at both ends: the eyes name slot 3 as their master, and slot 3 lists the
  // eyes among its dependents. Both have to agree after loading.
  EXPECT_EQ(loaded->slots[kEyesSlot]->masterSlot, 3);
  EXPECT_EQ(loaded->slots[3]->dependents, std::vector<int32_t>{kEyesSlot});
  const TXichtKompKontejner& faces = *loaded->slots[3];
  // Snapping points are numbered from 1 in the order the BODY line names them. "BODY 2 OCI PUSY"
  // announces two points, and the mouth has the second.
  EXPECT_EQ(faces.snappingIndex[kMouthSlot], 2);
  const TXichtKomp& face = *faces.Component(1);
  EXPECT_EQ(face.snappingPoints, original->slots[3]->Component(1)->snappingPoints);
  EXPECT_EQ(face.traits, original->slots[3]->Component(1)->traits);
  ASSERT_TRUE(face.pictures[1]);
  EXPECT_TRUE(face.pictures[1]->crop);
  // A negative reference point must keep its sign through the text.
  EXPECT_EQ(face.pictures[1]->refX, -3);
  // The eyes' talking frame refers to the frame component of the same slot.
  TXichtKomp* eyes = loaded->slots[kEyesSlot]->Component(1);
  EXPECT_EQ(eyes->AnimationFrame(1), loaded->slots[kEyesSlot]->Component(2));
  // Frame 2 has no entry in the animation text, so the component stands in for its own frame.
  // Callers get a usable component for frames that are not defined.
  EXPECT_EQ(eyes->AnimationFrame(2), eyes);
  EXPECT_TRUE(loaded->slots[kEyesSlot]->Component(2)->animationFrame);
  EXPECT_EQ(loaded->colourKinds[1]->colours.size(), 2u);
  EXPECT_EQ(loaded->colourKinds[1]->colours[1].colour, 0x3050A0u);
  EXPECT_EQ(loaded->colourKinds[1]->colours[1].traits[4], 80);
  // A slot the component file leaves empty gets the placeholder.
  const TXichtKompKontejner& glasses = *loaded->slots[13];
  ASSERT_EQ(glasses.components.size(), 1u);
  EXPECT_EQ(glasses.Component(1)->name, "NONE! check color depth");
  EXPECT_EQ(glasses.Component(1)->CETNOST, 100);
  // The placeholder replaces just the components; the slot keeps the path read for it.
  EXPECT_EQ(glasses.path, "bry");
  // Once the placeholders are in, the texts are a fixed point of read and write.
  const Files again = WriteFaceTypeFiles(*loaded);
  // The first written texts cannot serve for this comparison, since they lack the placeholders
  // that loading adds. From the second writing on nothing may change, which also covers fields not
  // checked one by one above.
  EXPECT_EQ(WriteFaceTypeFiles(*LoadType(again)), again);
}

TEST(FaceData, FaceTypeWithoutAnimationFileHasNoFrames) {
  Files files = WriteFaceTypeFiles(*test_support::MakeTestFaceType("male"));
  // The animation text is optional: without it loading succeeds, and frames 0 to 4 all fall back
  // to the component.
  files.erase("ani");
  const std::unique_ptr<TXichtTyp> loaded = LoadType(files);
  TXichtKomp* eyes = loaded->slots[kEyesSlot]->Component(1);
  for (int n = 0; n <= 4; ++n) EXPECT_EQ(eyes->AnimationFrame(n), eyes);
}

TEST(FaceData, DrawOrderSlotThatIsNoKeywordDrawsSlotOne) {
  Files files = WriteFaceTypeFiles(*test_support::MakeTestFaceType("male"));
  // KLOBOUK is no slot keyword. The draw order accepts it as slot 1, whereas an unknown slot in
  // the dependencies is refused with an error. The command is kept as the first letter of its
  // word, "Normal" giving 'N'.
  files["dro"] = "DRAWORDER Normal KLOBOUK 2 END_OF_DRAWORDER";
  const std::unique_ptr<TXichtTyp> loaded = LoadType(files);
  ASSERT_EQ(loaded->drawOrder.size(), 1u);
  EXPECT_EQ(loaded->drawOrder[0].slot, 1);
  EXPECT_EQ(loaded->drawOrder[0].command, 'N');
  EXPECT_EQ(loaded->drawOrder[0].picture, 2);
}

// Replaces the first occurrence of from in text by to.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The first occurrence matters to the callers: replacing "GALLERY" hits the opening word and
  // leaves END_OF_GALLERY alone. A text that is not found is reported and returned unchanged, so a
  // case whose damage no longer applies does not pass unnoticed. EXPECT is used because ASSERT
  // cannot leave a function that returns a value.
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string Repeated(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

TEST(FaceData, DamagedFilesAreRefusedNamingTheFile) {
  const Files good = WriteFaceTypeFiles(*test_support::MakeTestFaceType("male"));
  // One damage to one text: file is its key, damage turns the good text into the bad one, and
  // expected is the beginning of the error message.
  struct Case {
    const char* file;
    std::function<std::string(const std::string&)> damage;
    const char* expected;
  };
  // Limits are tried just past their edge: 51 dependents against 50, 201 colours against 200, BODY
  // counts 0 and 11 against 1..10. The 200 added draw order entries exceed the limit together with
  // those already there. An expected text that ends in "instead of " belongs to an input that
  // stops early, where the token read is empty.
  const std::vector<Case> cases{
      {"cmp", [](const std::string& t) { return Replaced(t, "COMPONENTS", "KOMPONENTY"); },
       "TXichtTyp.NactiKomp: no components in male\\cmp, giving up"},
      {"col", [](const std::string&) { return std::string("COLOURS"); }, "TXichtTyp.NactiBarvy: not colors male\\col"},
      {"dro", [](const std::string& t) { return Replaced(t, "END_OF_DRAWORDER", "X OCI 1 END_OF_DRAWORDER"); },
       "Xicht ERROR: END_OF_DRAWORDER expected instead of X"},
      {"dep", [](const std::string& t) { return Replaced(t, "OBLICEJE", "HLAVY"); },
       "Xicht ERROR: Unknown DEPENDENCY HLAVY:OCI"},
      {"dep", [](const std::string& t) { return Replaced(t, "END_OF_DEPENDENCIES", Repeated("VLASY OCI ", 51) + "END_OF_DEPENDENCIES"); },
       "Xicht ERROR: more than 50 dependents of VLASY"},
      {"dro", [](const std::string& t) { return Replaced(t, "END_OF_DRAWORDER", Repeated("C OCI 1 ", 200) + "END_OF_DRAWORDER"); },
       "Xicht ERROR: more than 200 draw order entries"},
      {"ani", [](const std::string& t) { return Replaced(t, "ANIM 1", "ANIM 5"); },
       "TXichtKompKontejner: NactiAnimace: too many anims"},
      {"ani", [](const std::string& t) { return Replaced(t, "ANIM 1", "ANIM 0"); },
       "Xicht ERROR: ANIM frame 0 below 1 in eyes1"},
      {"ani", [](const std::string& t) { return Replaced(t, "eyes1b", "eyes9"); },
       "TXichtKompKontejner: NactiAnimace: no kompbyname eyes9"},
      {"cmp", [](const std::string& t) { return Replaced(t, "BODY 2\r\n", "BODY 1\r\n"); },
       "Xicht ERROR: Wrong number of snapping points in face1"},
      {"cmp", [](const std::string& t) { return Replaced(t, "BODY 2 OCI PUSY", "BODY 11 OCI PUSY"); },
       "Xicht ERROR: BODY count 11 outside 1..10"},
      {"cmp", [](const std::string& t) { return Replaced(t, "BODY 2 OCI PUSY", "BODY 0"); },
       "Xicht ERROR: BODY count 0 outside 1..10"},
      {"cmp", [](const std::string& t) { return Replaced(t, "BARVY 1 0 0 0", "BARVY 1 12 0 0"); },
       "Xicht ERROR: TYP: Unknown COLOR type 12"},
      {"cmp", [](const std::string& t) { return Replaced(t, "OREZAT 1", "OREZAT 3"); },
       "Xicht ERROR: OREZAT of picture 3 before its PICFILE in face1"},
      {"cmp", [](const std::string& t) { return Replaced(t, "CETNOST 10", "CETNOST ten"); },
       "Xicht ERROR: 'ten' is not a valid integer value"},
      {"cmp",
       [](const std::string& t) {
         // The 201 components go in front of the existing ones, directly behind the slot's
         // keyword, so the count is exceeded before the slot's real components are reached.
         return Replaced(t, "TYP VLASY", "TYP VLASY " + Repeated("COMP h END_OF_COMP ", 201));
       },
       "Xicht ERROR: more than 200 components in VLASY"},
      {"cmp", [](const std::string& t) { return t.substr(0, t.find("END_OF_COMP")); },
       "Xicht ERROR: END_OF_COMP expected instead of "},
      {"col", [](const std::string& t) { return Replaced(t, "COLOR_TYPE 1 ", "COLOR_TYPE 12 "); },
       "Xicht ERROR: COLORS: Unknown COLOR type12"},
      {"col", [](const std::string& t) { return Replaced(t, "COUNT 2", "COUNT 201"); },
       "Xicht ERROR: COUNT of colours 201 outside 0..200"},
      {"col", [](const std::string& t) { return Replaced(t, "KONT", "KONTRAST"); },
       "END_OF_COLOR expected instead of KONTRAST"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that damages do not add up and the other texts stay good.
    Files files = good;
    files[c.file] = c.damage(good.at(c.file));
    try {
      LoadType(files);
      // Reached when loading did not throw. An exception of another type is not caught here and
      // fails the test by itself.
      ADD_FAILURE() << "loaded: " << c.expected;
    } catch (const foundation::EReadException& e) {
      const std::string text = e.what();
      // rfind from position 0 tests for a prefix. The message goes on with the place, whose text
      // and opening words are checked next; the line number itself is left open so that changes to
      // the test face type do not break the cases.
      EXPECT_EQ(text.rfind(c.expected, 0), 0u) << text;
      EXPECT_NE(text.find(std::string("(male\\") + c.file + ", line "), std::string::npos) << text;
    }
  }
}

TEST(FaceData, FaceTypeNamesAreExact) {
  // An unavailable type is no exception here: the caller gets null and the reason is left in
  // lastFaceTypeError.
  EXPECT_EQ(GetFaceType("Male"), nullptr);
  EXPECT_EQ(FaceDataState.lastFaceTypeError, "XichtPortret: Unavailable facetype Male");
  EXPECT_EQ(SlotByName("OCI"), kEyesSlot);
  // Slot keywords are case-sensitive, and -1 stands for no such slot.
  EXPECT_EQ(SlotByName("oci"), -1);
}

TEST(FaceData, PicturesAreCheckedAgainstTheirFile) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* error;  // nullptr: loads
  };
  // A picture of 3 by 2 pixels at 16 bits has 12 bytes of pixels behind a header of 5; taking one
  // away leaves the last pixel half there.
  std::vector<uint8_t> cut = WriteFacePicture(16, 3, 2, std::vector<uint16_t>(6, 0x1234));
  cut.pop_back();
  std::vector<uint8_t> badDepth = WriteFacePicture(8, 1, 1, {5});
  // Byte 0 of the header is the depth.
  badDepth[0] = 24;
  // The size limit is tried from both sides: 400 x 320 = 128000 pixels load, 401 x 320 = 128320
  // are refused, and the message names that count. The three bytes of the last case end inside the
  // header.
  const std::vector<Case> cases{
      {WriteFacePicture(8, 2, 2, {0, 32, 63, 255}), nullptr},
      {WriteFacePicture(8, 400, 320, std::vector<uint16_t>(128000, 1)), nullptr},
      {WriteFacePicture(8, 401, 320, std::vector<uint16_t>(128320, 1)),
       "Picture 4x bigger than size of the window: male\\poz\\p.pic 128320"},
      {cut, "Xicht ERROR: picture pixels cut short: male\\poz\\p.pic"},
      {badDepth, "Xicht ERROR: picture depth 24 not 8 or 16: male\\poz\\p.pic"},
      {{8, 1, 0}, "Xicht ERROR: picture header cut short: male\\poz\\p.pic"},
  };
  for (const Case& c : cases) {
    TXichtSubKomp picture;
    if (!c.error) {
      DecodeFacePicture(c.bytes, "male\\poz\\p.pic", picture);
      // The pictures that load here have 8 bits per pixel, and their bytes are taken over as they
      // are from behind the 5-byte header.
      EXPECT_EQ(picture.pixels.size(), c.bytes.size() - 5);
      EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), c.bytes.begin() + 5));
      continue;
    }
    try {
      DecodeFacePicture(c.bytes, "male\\poz\\p.pic", picture);
      ADD_FAILURE() << "loaded: " << c.error;
    } catch (const foundation::EReadException& e) {
      // Picture errors carry no line number, so the whole message can be compared.
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

TEST(FaceData, SixteenBitPicturesFollowThePixelFormat) {
  // The first pixel has full red and blue, the second full green, so a shifted or mixed-up channel
  // shows at once.
  const std::vector<uint8_t> bytes = WriteFacePicture(16, 2, 1, {0xF81F, 0x07E0});
  const bool saved = graphics::GraphicsState.use565;
  TXichtSubKomp as565, as555;
  graphics::GraphicsState.use565 = true;
  DecodeFacePicture(bytes, "p", as565);
  graphics::GraphicsState.use565 = false;
  DecodeFacePicture(bytes, "p", as555);
  // The setting is global and is put back before the checks.
  graphics::GraphicsState.use565 = saved;
  EXPECT_EQ(as565.pixels, std::vector<uint8_t>(bytes.begin() + 5, bytes.end()));
  // Red and blue keep their five bits, green loses its lowest.
  EXPECT_EQ(as555.pixels, (std::vector<uint8_t>{0x1F, 0x7C, 0xE0, 0x03}));
}

// A face type installed in the cache for the portrait readers.
class FaceGallery : public ::testing::Test {
 protected:
  // Portraits name their face type in the text and the reader looks it up in this cache, so it has
  // to be filled before Read is called.
  void SetUp() override { FaceDataState.faceTypes["male"] = LoadType(WriteFaceTypeFiles(*test_support::MakeTestFaceType("male"))); }
  void TearDown() override { FreeFaceTypes(); }
  TXichtTyp& male() { return *FaceDataState.faceTypes["male"]; }

  static std::unique_ptr<TXichtGallery> Read(const std::string& text) {
    auto gallery = std::make_unique<TXichtGallery>("Gallery\\test.xgl", "test");
    foundation::tsoubor f;
    // The path is passed along as the text's name, which is how it gets into the error messages
    // that the damaged cases look for.
    foundation::soubor_open_text(f, text, gallery->filePath);
    gallery->Read(f);
    return gallery;
  }
};

TEST_F(FaceGallery, WrittenPortraitsReadBack) {
  TXichtPortret first(&male());
  // The portrait gets a component in all its slots before it is written.
  for (int slot = 1; slot <= kFaceSlotCount; ++slot) first.components[slot] = male().slots[slot]->Component(1);
  first.name = "Jan Novak";
  first.voice = 3;
  first.colourEntries[kHairSlot][2].colour = 0x102030;
  first.colourEntries[kHairSlot][2].KONT = 40;
  first.offsets[kEyesSlot] = {2, -1};
  first.spreads[kEyesSlot] = {5, 0};
  TXichtPortret second(&male());
  second.components[kEyesSlot] = male().slots[kEyesSlot]->Component(2);
  // Fills the slots still empty and leaves the eyes set above, so the two portraits differ in one
  // known component.
  for (int slot = 1; slot <= kFaceSlotCount; ++slot)
    if (!second.components[slot]) second.components[slot] = male().slots[slot]->Component(1);

  const std::string text = WriteGalleryFile({&first, &second});
  auto gallery = Read(text);
  ASSERT_TRUE(gallery->loaded);
  EXPECT_FALSE(gallery->failed);
  ASSERT_EQ(gallery->portraits.size(), 2u);
  const TXichtPortret& back = *gallery->portraits[0];
  // Compared by address: the portrait refers to the cached type and does not own a copy, so the
  // cache must outlive it.
  EXPECT_EQ(back.faceType, &male());
  EXPECT_FALSE(back.isNew);
  EXPECT_EQ(back.name, "Jan Novak");
  EXPECT_EQ(back.voice, 3);
  EXPECT_EQ(back.colourEntries[kHairSlot][2].colour, 0x102030u);
  EXPECT_EQ(back.colourEntries[kHairSlot][2].KONT, 40);
  EXPECT_EQ(back.offsets[kEyesSlot].x, 2);
  EXPECT_EQ(back.offsets[kEyesSlot].y, -1);
  EXPECT_EQ(back.spreads[kEyesSlot].x, 5);
  EXPECT_EQ(gallery->portraits[1]->components[kEyesSlot], male().slots[kEyesSlot]->Component(2));
  // Writing the portraits again must give the same text, which also covers written fields without
  // a check of their own.
  EXPECT_EQ(WriteGalleryFile({gallery->portraits[0].get(), gallery->portraits[1].get()}), text);
}

TEST_F(FaceGallery, UnknownComponentTakesTheSameRandomPickForTheSameSeed) {
  TXichtPortret portrait(&male());
  for (int slot = 1; slot <= kFaceSlotCount; ++slot) portrait.components[slot] = male().slots[slot]->Component(1);
  std::string text = WriteGalleryFile({&portrait});
  // Both names have ten characters with "COMP ", and no hair is called hair9, so the reader has to
  // choose a replacement.
  text.replace(text.find("COMP hair1"), 10, "COMP hair9");
  std::vector<const TXichtKomp*> picks;
  for (uint32_t seed : {7u, 7u, 8u}) {
    foundation::InitRandomStreams(seed);
    auto gallery = Read(text);
    ASSERT_EQ(gallery->portraits.size(), 1u);
    picks.push_back(gallery->portraits[0]->components[kHairSlot]);
    // The replacement must come from the same slot. Seed 8 is held to this alone, since another
    // seed may well pick the same hair.
    EXPECT_EQ(picks.back()->owner, male().slots[kHairSlot].get());
  }
  EXPECT_EQ(picks[0], picks[1]);
}

TEST_F(FaceGallery, PortraitOfAnUnavailableFaceTypeStopsTheGallery) {
  TXichtPortret portrait(&male());
  for (int slot = 1; slot <= kFaceSlotCount; ++slot) portrait.components[slot] = male().slots[slot]->Component(1);
  std::string text = WriteGalleryFile({&portrait, &portrait});
  // Changes the first of the two portraits; the second still names the good type. The error names
  // "robot" without its folder, so the path is cut off before the lookup.
  text.replace(text.find("PAK male"), 8, "PAK faces\\robot");
  const auto gallery = Read(text);
  // An unavailable face type is reported through failed and errorText, while damaged text throws.
  // Reading stops at the first portrait, so the good second one is not kept either.
  EXPECT_TRUE(gallery->failed);
  EXPECT_FALSE(gallery->loaded);
  EXPECT_EQ(gallery->errorText, "XichtPortret: Unavailable facetype robot");
  EXPECT_TRUE(gallery->portraits.empty());
}

TEST_F(FaceGallery, DamagedGalleriesAreRefused) {
  TXichtPortret portrait(&male());
  for (int slot = 1; slot <= kFaceSlotCount; ++slot) portrait.components[slot] = male().slots[slot]->Component(1);
  const std::string good = WriteGalleryFile({&portrait});
  // The text of one whole portrait, from its keyword up to the end of the gallery, for repeating
  // below.
  const std::string block = good.substr(good.find("PORTRET"), good.find("END_OF_GALLERY") - good.find("PORTRET"));
  // 200 copies of the block in front of the original make 201 portraits, one over the limit. The
  // last case cuts the text before END_OF_TYP, so the message ends with an empty token.
  const std::vector<std::pair<std::string, std::string>> cases{
      {Replaced(good, "GALLERY", "GALERIE"), "Xicht ERROR: END expected instead of GALERIE"},
      {Replaced(good, "END_OF_GALLERY", "KONEC"), "Xicht ERROR: END_OF_GALLERY expected instead of KONEC"},
      {Replaced(good, "PAK", "PAKET"), "Xicht ERROR: XichtPortret: PAK expected, expect a crash ;) "},
      {Replaced(good, "PORT_COMPONENTS", "SLOZKY"), "Xicht ERROR: XichtPortret: PORT_COMPONENTS expected instead of SLOZKY"},
      {Replaced(good, "POSUN", "POSUNUTI"), "Xicht ERROR: XichtPortret: END_OF_TYP expected instead of POSUNUTI"},
      {Replaced(good, "END_OF_PORTRET", "KONEC"), "Xicht ERROR: XichtPortret: END_OF_PORTRET expected, expect a crash !"},
      {Replaced(good, "PORTRET", Repeated(block, 200) + "PORTRET"), "Xicht ERROR: more than 200 portraits in test"},
      {good.substr(0, good.find("END_OF_TYP")), "Xicht ERROR: XichtPortret: END_OF_TYP expected instead of "},
  };
  for (const auto& [text, expected] : cases) {
    try {
      Read(text);
      ADD_FAILURE() << "read: " << expected;
    } catch (const foundation::EReadException& e) {
      const std::string message = e.what();
      // As with the face type texts, the start of the message and its place are checked, and the
      // line number is left open.
      EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
      EXPECT_NE(message.find("(Gallery\\test.xgl, line "), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace screens
