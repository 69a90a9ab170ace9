// missions.dat: a campaign's UTF-16 keyword text read into the campaign record.
// Hostile numbers (missions, choice counts), map names and texts that end early
// must be refused as load errors.
#include "engine/engine_modules.h"
#include "foundation/text/uni_text_file.h"
#include "fuzz/fuzz_target.h"
#include "session/campaign_structure.h"

namespace {

void Run(std::span<const uint8_t> input) {
  engine::ResetEngineParts({"campaign structure"});
  foundation::TUniSoubor f;
  foundation::unisoubor_load_bytes(f, input);
  session::ReadCampaignMissions(f, true);
  // The second pass reads the same text over what the first kept.
  foundation::unisoubor_load_bytes(f, input);
  session::ReadCampaignMissions(f, false);
  engine::ResetEngineParts({"campaign structure"});
}

fuzz::Bytes Text(std::u16string_view text) {
  const std::vector<uint8_t> bytes = foundation::unisoubor_file_bytes(text);
  return fuzz::Bytes(bytes.begin(), bytes.end());
}

std::vector<fuzz::Seed> Seeds() {
  return {{"chain.dat", Text(u"CAMPAIGN \"A chain\" MISSION 0 NEXT 1 MISSION 1 NAME \"One\" MAP 01 NEXT 2 "
                             u"MISSION 2 MAP 02 FINISH END_OF_CAMPAIGN")},
          {"choices.dat", Text(u"{ choices } CAMPAIGN Q MISSION 1 MAP 01 NEXTQ \"Where?\" 3 A 2 B 3 C 4 "
                               u"MISSION 2 MAP 01a NEXTM 3 5 6 7 VIDEO 1 EMAIL 1 ASKSTAYLEAVE 1 VIDEONAME v "
                               u"MISSION 3 MAP 01b SEQNAME s FINISHSEQ f SUBCAMP 1 PREV 2 END_OF_CAMPAIGN")}};
}

}  // namespace

QUEL_FUZZ_TARGET(campaign_missions, &Run, &Seeds);
