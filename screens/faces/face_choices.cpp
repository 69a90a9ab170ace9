// What a portrait shows: weighted random components and colours steered by the
// person's nation, clothes by class, backgrounds by interface nation, and
// portraits taken from galleries.
//
// Draws: components and colours on the face stream (13), clothes on stream 21.
// Every draw advances its stream even when its range is 0, and replays depend
// on their number and order: random_face makes 14 component draws, one clothes
// draw (on the face stream instead when no clothes weigh anything) and 11 colour
// draws.
#include <cmath>

#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/random_streams.h"
#include "screens/faces/face_data.h"
#include "simulation/definitions/def_people.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"

namespace screens {

namespace {

constexpr int kFaceStream = 13;
constexpr int kClothesStream = 21;

// The factor of a trait value against a portrait's trait weight.
double TraitFactor(int32_t value, int32_t weight) {
  // Trait values are expected in 0..100. Value 25 at weight 50 gives 0.25 to the power 0.5, which
  // is 0.5; a negative weight favours low values, so 75 at -50 gives 0.5 too. Value 0 at a
  // positive weight gives 0 and rules the entry out.
  if (weight == 0) return 1;
  if (weight > 0) return std::pow(value / 100.0, weight / 100.0);
  return std::pow(1 - value / 100.0, -weight / 100.0);
}

// One weighted choice over entries 1..count: eligible(i), traits(i), frequency(i)
// and the entry's scratch weight. Returns 0 when the weights add up to 0.
template <class Eligible, class Traits, class Frequency, class Weight>
int WeightedChoice(size_t count, const std::array<int32_t, kTraitCount + 1>& weights, int stream,
                   Eligible eligible, Traits traits, Frequency frequency, Weight weightOf) {
  double sum = 0;
  int last = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!eligible(i)) continue;
    double& w = weightOf(i);
    w = 1;
    // The factors multiply, so one zero outweighs all the others. Factors 0.8 and 0.5 with the
    // rest at 1 and a frequency of 10 give a weight of 4.
    for (int t = 1; t <= kTraitCount; ++t) w *= TraitFactor(traits(i)[t], weights[t]);
    w *= frequency(i);
    sum += w;
    last = static_cast<int>(i) + 1;
  }
  // Returns before drawing, so the caller's fallback makes the one draw of this choice.
  if (sum == 0) return 0;
  const double scale = 1000000 / sum;
  int64_t r = foundation::RandStream(stream, 1000000) + 1;
  for (size_t i = 0; i < count; ++i) {
    if (!eligible(i)) continue;
    r -= foundation::Round(weightOf(i) * scale);
    if (r <= 0) return static_cast<int>(i) + 1;
  }
  // Reached when rounding loses a little: three equal weights become 333333 each, so a draw of
  // 1000000 still leaves 1 after the third, and the last eligible entry is taken.
  return last;
}

int ComponentChoice(TXichtPortret& p, int slot, int stream, std::string_view nameHolds) {
  auto& list = p.faceType->slots[slot]->components;
  return WeightedChoice(
      list.size(), p.weights, stream,
      [&](size_t i) {
        // Animation frames share the list with the ordinary components but must not be chosen for
        // a still face.
        if (list[i]->animationFrame) return false;
        if (nameHolds.empty()) return true;
        // Only the component's name is lowered here, so nameHolds must arrive in lower case, as
        // PickClothes passes it.
        return foundation::LowerCase(list[i]->name).find(nameHolds) != std::string::npos;
      },
      [&](size_t i) { return list[i]->traits; }, [&](size_t i) { return static_cast<double>(list[i]->CETNOST); },
      [&](size_t i) -> double& { return list[i]->weight; });
}

// The interface nation of an interface type: 1 American, 2 Russian, 3 Arabian, 0 alien.
int InterfaceNation(int uiType) { return uiType >= 1 && uiType <= 9 ? (uiType - 1) % 3 + 1 : 0; }

// Type 0 stands for classes out of range and matches none of the type tests in random_face.
int ClassType(int humanClass) {
  return humanClass >= 1 && humanClass <= simulation::kMaxClasses
             ? simulation::Definitions.def_people.classes[static_cast<size_t>(humanClass)].class_type
             : 0;
}

// Releases the old pictures of slot, sets its component by name, loads the new.
void ReplaceByName(TXichtPortret& p, int slot, const std::string& name, bool reload) {
  // The release must come before the selection, which may put another component in the slot. An
  // unknown name keeps the old component, and its pictures are then loaded again.
  if (reload && p.components[slot]) p.components[slot]->ReleasePictures();
  p.SelectComponentByName(slot, name);
  if (reload && p.components[slot]) p.components[slot]->LoadPictures();
}

}  // namespace

// Trait weights, the still and the animation frames are not copied here, so weights must be set on
// the copy before a weighted pick, as gallery_face does.
std::unique_ptr<TXichtPortret> TXichtPortret::Clone() const {
  auto copy = std::make_unique<TXichtPortret>(faceType);
  copy->components = components;
  copy->positions = positions;
  copy->offsets = offsets;
  copy->spreads = spreads;
  copy->colourEntries = colourEntries;
  copy->grey = grey;
  copy->name = name;
  copy->voice = voice;
  copy->sideColour = sideColour;
  copy->isNew = isNew;
  copy->MakeSpriteKey();
  return copy;
}

// Stored twice: ApplyColours reads sideColour, while the direct write to the clothes serves
// callers that never run ApplyColours, such as gallery_face. The highlights stay as they are.
void TXichtPortret::SetSideColour(uint32_t colour) {
  sideColour.colour = colour;
  colourEntries[kClothesSlot][3].colour = colour;
}

void TXichtPortret::SetColourEntry(uint32_t colour, int32_t highlight, int k) {
  TFaceColour* entry = nullptr;
  if (k == 21) entry = &sideColour;
  // Numbers run four to a slot from the hair slot on: 1 is hair entry 0, 4 is hair entry 3, 5 is
  // entry 0 of the next slot. Number 21 is the side colour, and others out of range change
  // nothing.
  const int slot = kHairSlot + (k - 1) / 4;
  if (k >= 1 && k <= 20 && slot <= kFaceSlotCount) entry = &colourEntries[slot][(k - 1) % 4];
  if (!entry) return;
  entry->colour = colour;
  entry->KONT = highlight;
}

// Index 0 is unused; traits count from 1.
void TXichtPortret::ResetWeights() { weights = {0, 50, 50, 50, 50, 50}; }

void TXichtPortret::SetNationWeights(int nation) {
  ResetWeights();
  if (nation < simulation::kNationAmerican || nation > simulation::kNationRussian) return;
  // Traits 1..3 belong to the nations, so only the person's own one counts, in full: value 80
  // gives factor 0.8. Traits 4 and 5 keep weight 50. A nation out of range leaves all five at 50.
  weights[1] = weights[2] = weights[3] = 0;
  weights[nation] = 100;
}

int TXichtPortret::PickComponentPlain(int slot) {
  const auto& list = faceType->slots[slot]->components;
  int64_t sum = 0;
  int32_t eligible = 0;
  for (const auto& k : list)
    if (!k->animationFrame) sum += k->CETNOST, ++eligible;
  if (sum > 0 && sum <= INT32_MAX) {
    // Traits play no part here, only frequencies. With 5, 3 and 2 a draw of 6 leaves 1 after the
    // first entry and falls below zero at the second, which is chosen. The range is an int32_t,
    // hence the limit on the sum.
    int64_t r = foundation::RandStream(kFaceStream, static_cast<int32_t>(sum)) + 1;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i]->animationFrame) continue;
      r -= list[i]->CETNOST;
      if (r <= 0) return static_cast<int>(i) + 1;
    }
  }
  return foundation::RandStream(kFaceStream, eligible) + 1;
}

int TXichtPortret::PickComponentWeighted(int slot) {
  const int n = ComponentChoice(*this, slot, kFaceStream, {});
  // Exactly one draw is made either way, since the weighted choice returns 0 only without having
  // drawn.
  return n > 0 ? n : PickComponentPlain(slot);
}

int TXichtPortret::PickClothes(std::string_view text) {
  const int n = ComponentChoice(*this, kClothesSlot, kClothesStream, foundation::LowerCase(text));
  // The fallback ignores the text as well as the traits, so a class whose abbreviation matches no
  // clothes still gets some.
  return n > 0 ? n : PickComponentPlain(kClothesSlot);
}

void TXichtPortret::SelectComponentByName(int slot, std::string_view wanted) {
  const int n = faceType->slots[slot]->FindByName(wanted);
  // An unknown name leaves the slot's current component in place.
  if (n > 0) components[slot] = faceType->slots[slot]->Component(n);
}

void TXichtPortret::RandomizeComponents() {
  // The slots are drawn in rising order on one stream, so changing the order changes which face a
  // given seed produces.
  for (int slot = 1; slot <= kFaceSlotCount; ++slot)
    components[slot] = faceType->slots[slot]->Component(PickComponentWeighted(slot));
}

void TXichtPortret::SetClothesForClass(std::string_view abbreviation) {
  components[kClothesSlot] = faceType->slots[kClothesSlot]->Component(PickClothes(abbreviation));
}

void TXichtPortret::PickColour(int kind) {
  TDruhBarvy& k = *faceType->colourKinds[kind];
  auto& list = k.colours;
  const int n = WeightedChoice(
      list.size(), weights, kFaceStream, [](size_t) { return true; }, [&](size_t i) { return list[i].traits; },
      [&](size_t i) { return static_cast<double>(list[i].CETN); }, [&](size_t i) -> double& { return list[i].weight; });
  // The choice is stored in the face type, which portraits share, so ApplyColours must run before
  // colours are picked for another portrait. With an empty list the draw is still made, and
  // ApplyColours then finds the number out of range.
  k.chosen = n > 0 ? n : foundation::RandStream(kFaceStream, static_cast<int32_t>(list.size())) + 1;
}

void TXichtPortret::ApplyColours() {
  for (int slot = 1; slot <= kFaceSlotCount; ++slot)
    for (int e = 0; e < 4; ++e) {
      const int kind = faceType->slots[slot]->colourKinds[e];
      TFaceColour& entry = colourEntries[slot][e];
      if (kind == kSideColourKind) {
        // Other slots with an entry of the side colour kind keep the colour they already have.
        if (slot == kClothesSlot) entry = sideColour;
        continue;
      }
      const TDruhBarvy* k = kind >= 1 && kind <= kFaceColourKindCount ? faceType->colourKinds[kind].get() : nullptr;
      // A kind without colours (or with no colour chosen) gives the default grey.
      if (!k || k->chosen < 1 || k->chosen > static_cast<int32_t>(k->colours.size()))
        entry = faceType->defaultColour;
      else
        entry = k->colours[static_cast<size_t>(k->chosen) - 1];
    }
}

void TXichtPortret::RandomizeColours() {
  // Entries that refer to the same kind get the same colour, because each kind is picked once
  // before any entry is filled.
  for (int kind = 1; kind <= kFaceColourKindCount; ++kind) PickColour(kind);
  ApplyColours();
}

// The name must match exactly, including case, and galleries that failed to load are found too.
TXichtGallery* find_gallery(std::string_view name) {
  for (const auto& g : FaceDataState.galleries)
    if (g->galleryName == name) return g.get();
  return nullptr;
}

TXichtGallery* GetFaceGallery(std::string_view name) {
  // A failed load throws only the first time; later calls with that name return the kept gallery
  // without another attempt.
  if (TXichtGallery* g = find_gallery(name)) return g;
  FaceDataState.galleries.push_back(
      std::make_unique<TXichtGallery>("Gallery\\" + std::string(name) + ".xgl", std::string(name)));
  TXichtGallery* g = FaceDataState.galleries.back().get();
  try {
    g->Load();
  } catch (const foundation::EQuelError& e) {
    // The gallery stays in the list, failed, with the error's text.
    g->failed = true;
    g->errorText = e.what();
    throw;
  }
  return g;
}

void SetFaceBackground(TXichtPortret* portrait, bool important, int uiType, bool reload) {
  if (!portrait) return;
  // These are interface numbers, where 2 is Russian and 3 Arabian, while the unit nation codes
  // have those two the other way round. That is why the test against kNationArabian below selects
  // the Russian name.
  const int nation = InterfaceNation(uiType);
  if (nation == simulation::kNationNature) return;
  const foundation::TModIni& ini = foundation::DataChain.modIni;
  std::string name = nation == simulation::kNationAmerican  ? ini.XichtBack_US
                     : nation == simulation::kNationArabian ? ini.XichtBack_RU
                                                            : ini.XichtBack_AR;
  if (important) name += "br";
  ReplaceByName(*portrait, kBackgroundSlot, name, reload);
}

void SetFaceForeground(TXichtPortret* portrait, int humanClass, int uiType, bool reload) {
  if (!portrait) return;
  const int nation = InterfaceNation(uiType);
  // The alien interface has no nation code: its foreground stays.
  if (nation == simulation::kNationNature) return;
  std::string prefix;
  // Class 14 under an American interface gives "tygr-us"; classes 19 and 20 share their pictures.
  switch (humanClass) {
    case 13: prefix = "vakm-"; break;
    case 14: prefix = "tygr-"; break;
    case 18: prefix = "phor-"; break;
    case 19:
    case 20: prefix = "ryba-"; break;
    case 21: prefix = "kun-"; break;
    default: break;
  }
  const std::string name = prefix.empty() ? std::string()
                                          : prefix + (nation == simulation::kNationAmerican  ? "us"
                                                      : nation == simulation::kNationArabian ? "ru"
                                                                                             : "ar");
  ReplaceByName(*portrait, kForegroundSlot, name, reload);
}

std::unique_ptr<TXichtPortret> random_face(int sex, int nation, int humanClass, uint32_t sideColour, bool important,
                                           int uiType) {
  QUEL_ASSERT(sex >= 1 && sex <= 3, "UXichty.random_face: invalid sex", "UXichty");
  const int classType = ClassType(humanClass);
  static constexpr const char* kTypeNames[] = {"", "male", "female", "ape"};
  // An ape class overrides the sex asked for.
  const char* typeName = classType >= 6 && classType <= 8 ? "ape" : kTypeNames[sex];
  TXichtTyp* type = GetFaceType(typeName);
  if (!type) throw foundation::EQuelError(FaceDataState.lastFaceTypeError);
  auto portrait = std::make_unique<TXichtPortret>(type);
  portrait->SetNationWeights(nation);
  // This fills every slot, including the background and clothes that are replaced below. Those
  // draws must stay, because they advance the face stream for everything that follows.
  portrait->RandomizeComponents();
  SetFaceBackground(portrait.get(), important, uiType, false);
  // Must precede RandomizeColours, which copies the side colour into the clothes entries that ask
  // for it.
  portrait->SetSideColour(sideColour);
  portrait->SetClothesForClass(foundation::GetClassAbbrev(humanClass));
  portrait->RandomizeColours();
  // Comes after the colours, since ApplyColours would overwrite these hair entries: the first
  // becomes black and the fourth the side colour, both with highlight 85.
  if (humanClass == simulation::kClassDesertWarrior) {
    portrait->SelectComponentByName(kHairSlot, "noble1");
    portrait->SetColourEntry(0, 85, 1);
    portrait->SetColourEntry(sideColour, 85, 4);
  }
  if (classType == 7 || classType == 8) SetFaceForeground(portrait.get(), humanClass, uiType, false);
  return portrait;
}

std::unique_ptr<TXichtPortret> gallery_face(std::string_view galleryName, int number, int nation, int humanClass,
                                            uint32_t sideColour, bool important, int uiType) {
  TXichtGallery* gallery = GetFaceGallery(galleryName);
  // Numbers count from 1, so 3 means portraits[2]. A bad number returns before any draw is made.
  if (number < 1 || number > static_cast<int>(gallery->portraits.size())) return nullptr;
  // Works on a copy so that the gallery's own portrait keeps its clothes and colours for the next
  // person. Only the clothes are drawn at random; the face and its other colours stay as stored.
  std::unique_ptr<TXichtPortret> portrait = gallery->portraits[static_cast<size_t>(number) - 1]->Clone();
  portrait->SetSideColour(sideColour);
  portrait->SetNationWeights(nation);
  portrait->SetClothesForClass(foundation::GetClassAbbrev(humanClass));
  SetFaceBackground(portrait.get(), important, uiType, false);
  return portrait;
}

}  // namespace screens
