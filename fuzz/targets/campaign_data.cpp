// The campaign data file: variables and character sets from a player's profile.
// What reads is written again and read once more: the two texts must agree.
#include <cstdio>
#include <cstdlib>

#include "engine/engine_modules.h"
#include "fuzz/fuzz_target.h"
#include "session/campaign_data.h"

namespace {

void Run(std::span<const uint8_t> input) {
  engine::ResetEngineParts({"campaign data"});
  session::ReadCampaignDataText(std::string(input.begin(), input.end()), "fuzz.txt", 0);
  const std::string first = session::CampaignDataText(0);
  session::ReadCampaignDataText(first, "written", 1);
  const std::string second = session::CampaignDataText(1);
  engine::ResetEngineParts({"campaign data"});
  if (first != second) {
    std::fprintf(stderr, "campaign data: the store written again reads back differently\n");
    std::abort();
  }
}

// Stores made by the store itself: values of every kind and a character set
// with a gallery face, a DEAD entry and a portrait block.
std::vector<fuzz::Seed> Seeds() {
  engine::ResetEngineParts({"campaign data"});
  duza::TDuzaVar number;
  number.SetInt(-42);
  duza::TDuzaVar list = duza::TDuzaVar::EmptyList();
  list.MutableItems() = {number, duza::TDuzaVar::Real(0.5), duza::TDuzaVar::String("a \"b\" c"), duza::TDuzaVar{}};
  duza::TDuzaVar nested = duza::TDuzaVar::EmptyList();
  nested.MutableItems() = {list, list};
  session::save_variable("Plain", number, 0);
  session::save_variable("Nested", nested, 0);
  session::tcharacterlist hero;
  hero.human.name = "Ann Lee";
  hero.human.face_kind = session::kFaceGallery;
  hero.human.galery = "G";
  hero.human.galery_number = 3;
  hero.human.speaker = 'A';
  session::tcharacterlist dead;
  dead.defined = 0;
  session::tcharacterlist painted = hero;
  painted.human.face_kind = session::kFacePortrait;
  painted.portrait = {"PORTRET", "PAK", "x", "END_OF_PORTRET"};
  session::CampaignData.stores[0].characters["Vela"] = {hero, dead, painted};
  const std::string text = session::CampaignDataText(0);
  engine::ResetEngineParts({"campaign data"});
  return {{"store.txt", fuzz::Bytes(text.begin(), text.end())}, {"empty.txt", fuzz::Bytes{'E', 'N', 'D'}}};
}

}  // namespace

QUEL_FUZZ_TARGET(campaign_data, &Run, &Seeds);
