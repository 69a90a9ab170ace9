/*
 * Gives a person a portrait, with the colours, colour code and voice derived from it, and frees a
 * unit's face data again. The portrait is built and painted completely before the person receives
 * any of it, so a failed load leaves no half-made face behind.
 */
#include "screens/person_faces.h"

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "graphics/layers/sets/side_palettes.h"
#include "graphics/opengl/surfaces.h"
#include "screens/faces/face_data.h"
#include "screens/face_images.h"

namespace screens {

namespace {

constexpr int kPartShadeLevel = 50;
constexpr int kKindShadeLevel = 35;
constexpr size_t kColourCodeLength = 8;

}  // namespace

void initialize_human_face(simulation::TQMHuman& person) {
  QUEL_ASSERT(person.face_kind != 0 || (person.sex >= 1 && person.sex <= 3),
              "UUnits.initialize_human_face: bad sex", "UUnits");
  const uint32_t sideColour = graphics::SideColour(person.side);
  const bool important = person.importance > 0;
  std::unique_ptr<TXichtPortret> portrait;
  try {
    if (person.face_kind == 0) {
      portrait = random_face(person.sex, person.nation, person.class_, sideColour, important, graphics::DisplayState.UIType);
      // Marks the random face as drawn. A later call finds kind 2, builds no portrait and returns
      // below, so the person's face is not drawn anew.
      person.face_kind = 2;
    } else if (person.face_kind == 1) {
      portrait = gallery_face(person.galery, person.face, person.nation, person.class_, sideColour, important,
                              graphics::DisplayState.UIType);
    }
    if (!portrait) return;
    portrait->LoadPictures();
    portrait->GenerujPortret();
    // In multiplayer only persons of the player's own side get the animation pictures.
    const bool foreign = foundation::GameTables.multiplayer_flag != 0 && person.side != foundation::GameTables.PlayerSide;
    if (!foreign) portrait->LoadAnimationPictures();
  } catch (const foundation::EQuelError& e) {
    // Without face data the person stays faceless and is drawn with the first
    // face kind's colours (its palettes need one); the game goes on.
    foundation::WriteLog(1, std::string("Face of ") + person.name + ": " + e.what());
    if (person.color_digit == 0) {
      person.color_code = "1";
      person.color_digit = 1;
    }
    return;
  }
  person.color1 = static_cast<int32_t>(portrait->PartColourShade(kPartShadeLevel));
  person.color2 = static_cast<int32_t>(portrait->KindColourShade(kKindShadeLevel));
  // The code is the key's first eight characters without the second one: "12345678" becomes
  // "1345678", with colour digit 1.
  std::string code = portrait->spriteKey.substr(0, kColourCodeLength);
  if (code.size() >= 2) code.erase(1, 1);
  person.color_code = code;
  person.color_digit = code.empty() ? 0 : static_cast<uint8_t>(code[0] - '0');
  // A portrait without a voice does not erase one the person has: 4 stays 4 when the portrait has
  // 0, but becomes 7 when it has 7.
  if (person.voice == 0 || portrait->voice != 0) person.voice = portrait->voice;
  // Ownership passes to the person only here; FreeObjectFaces deletes the portrait.
  person.portrait = portrait.release();
}

void FreeObjectFaces(simulation::PQMUnit object) {
  if (!object) return;
  if (object->kind == simulation::kKindPerson) {
    auto& person = *static_cast<simulation::TQMHuman*>(object);
    delete person.portrait;
    person.portrait = nullptr;
  }
  if (tfaceimage* record = UnitFace(object->cislo)) free_face_image(*record);
}

}  // namespace screens
