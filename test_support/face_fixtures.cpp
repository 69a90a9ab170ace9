/*
 * Builds one small face type in memory, filling slots, components, pictures and colour kinds
 * directly in code. AddComponent appends to a slot's container and hands back a reference, through
 * which MakeTestFaceType sets traits, pictures and frames. Links between parts are plain pointers
 * and slot numbers, so both ends of a link have to be kept in step by hand.
 */
#include "test_support/face_fixtures.h"

namespace test_support {

using namespace screens;

namespace {

// Each component sits on the heap behind a smart pointer, so the returned reference stays good
// when a later call appends to the same slot; the eyes below depend on this.
TXichtKomp& AddComponent(TXichtTyp& type, int slot, const std::string& name, int32_t frequency) {
  TXichtKompKontejner& c = *type.slots[slot];
  auto k = std::make_unique<TXichtKomp>();
  k->slot = slot;
  k->name = name;
  k->CETNOST = frequency;
  k->owner = &c;
  // Frame 0 is the component itself; a caller adds further frames after it.
  k->frames[0] = k.get();
  c.components.push_back(std::move(k));
  return *c.components.back();
}

void AddPicture(TXichtKomp& k, int number, const std::string& file, int32_t x, int32_t y) {
  k.pictures[number] = std::make_unique<TXichtSubKomp>();
  k.pictures[number]->fileName = file;
  k.pictures[number]->refX = x;
  k.pictures[number]->refY = y;
}

TFaceColour Colour(uint32_t value, int32_t highlight, int32_t frequency) {
  TFaceColour c;
  c.colour = value;
  c.KONT = highlight;
  c.CETN = frequency;
  return c;
}

}  // namespace

std::unique_ptr<TXichtTyp> MakeTestFaceType(const std::string& name) {
  auto type = std::make_unique<TXichtTyp>(name);
  type->drawOrder = {{kBackgroundSlot, 1, 'C'}, {kHairSlot, 1, 'M'}, {kEyesSlot, 2, 'O'}};
  constexpr int kFaceSlot = 3;
  // The link is stored in both directions: the face lists the eyes as dependents, and the eyes
  // name the face as their master.
  type->slots[kFaceSlot]->dependents = {kEyesSlot};
  type->slots[kEyesSlot]->masterSlot = kFaceSlot;

  type->slots[kBackgroundSlot]->path = "poz";
  AddPicture(AddComponent(*type, kBackgroundSlot, "us-pozadi", 10), 1, "back.pic", 0, 0);

  TXichtKompKontejner& faces = *type->slots[kFaceSlot];
  faces.path = "obl";
  // The numbers index the type's colourKinds, filled at the end: 1 is skin, 2 eyes, 3 hair.
  faces.colourKinds = {1, 0, 0, 0};
  faces.snappingSlots = {kEyesSlot, kMouthSlot};
  // The index is the position in snappingSlots counted from 1, so the eyes get 1 and the mouth 2;
  // the two snappingPoints entries follow the same order.
  faces.snappingIndex[kEyesSlot] = 1;
  faces.snappingIndex[kMouthSlot] = 2;
  TXichtKomp& face = AddComponent(*type, kFaceSlot, "face1", 10);
  face.traits = {0, 60, 40, 50, 70, 20};
  AddPicture(face, 1, "face1.pic", -3, 4);
  face.pictures[1]->crop = true;
  face.snappingPoints = {{10, 20, 0, 0, 0, 0, 6, 0, 2, 0}, {12, 40, 0, 0, 0, 0, 0, 0, 0, 0}};

  TXichtKompKontejner& eyes = *type->slots[kEyesSlot];
  eyes.path = "oci";
  eyes.spread = true;
  eyes.colourKinds = {2, 0, 0, 0};
  TXichtKomp& open = AddComponent(*type, kEyesSlot, "eyes1", 5);
  AddPicture(open, 1, "eyes1l.pic", 0, 0);
  AddPicture(open, 2, "eyes1r.pic", 8, 0);
  TXichtKomp& closed = AddComponent(*type, kEyesSlot, "eyes1b", 0);
  closed.animationFrame = true;
  AddPicture(closed, 1, "eyes1b.pic", 0, 0);
  // The closed eyes are owned by the slot's container like any other component; this is only a
  // pointer to them.
  open.frames[1] = &closed;

  type->slots[kHairSlot]->path = "vla";
  type->slots[kHairSlot]->colourKinds = {3, 3, 0, 0};
  AddComponent(*type, kHairSlot, "hair1", 10);
  AddComponent(*type, kHairSlot, "hair2", 30).traits[5] = 90;

  type->slots[kClothesSlot]->path = "sat";
  type->slots[kClothesSlot]->colourKinds = {4, 0, 0, kSideColourKind};
  AddComponent(*type, kClothesSlot, "shirt-sol", 10);

  type->colourKinds[1]->name = "skin";
  type->colourKinds[1]->colours = {Colour(0xA0C0E0, 85, 10), Colour(0x3050A0, 60, 20)};
  type->colourKinds[1]->colours[1].traits[4] = 80;
  type->colourKinds[1]->chosen = 1;
  type->colourKinds[2]->name = "eyes";
  type->colourKinds[2]->colours = {Colour(0x804020, 85, 10)};
  type->colourKinds[3]->name = "hair";
  type->colourKinds[3]->colours = {Colour(0x102030, 70, 10)};
  return type;
}

}  // namespace test_support
