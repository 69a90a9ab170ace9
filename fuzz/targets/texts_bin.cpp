// texts.bin, the language texts: the table read from any bytes, every text
// looked up and formatted with arguments, and the round trip: the texts read are
// written again with the texts.bin writer, read back and compared.
#include <cstdio>
#include <cstdlib>

#include "engine/engine_modules.h"
#include "foundation/text/language_texts.h"
#include "foundation/text/texts_bin_writer.h"
#include "fuzz/fuzz_target.h"
#include "test_support/fixture_writers.h"

namespace {

// At most this many texts are looked up, so that a count in the millions costs
// no more than the bytes that hold it.
constexpr int32_t kMostTexts = 4096;

std::vector<std::u16string> ReadAll() {
  std::vector<std::u16string> texts;
  const int32_t count = std::min(foundation::TextCount(), kMostTexts);
  for (int32_t k = 1; k <= count; ++k) texts.push_back(foundation::GetText(k, false));
  return texts;
}

void Run(std::span<const uint8_t> input) {
  engine::ResetEngineParts({"language texts"});
  if (foundation::SetTextsBin(std::vector<uint8_t>(input.begin(), input.end())) ==
      foundation::TextsBinState::Corrupted) {
    return;
  }
  const std::vector<std::u16string> texts = ReadAll();
  for (size_t k = 0; k < texts.size() && k < 64; ++k)
    foundation::FormatTextString(texts[k], {int64_t{-42}, std::string("name"), std::u16string(u"wide")});
  if (static_cast<int32_t>(texts.size()) < foundation::TextCount()) return;  // not every text was read
  engine::ResetEngineParts({"language texts"});
  if (foundation::SetTextsBin(foundation::BuildTextsBin(foundation::kIdentListVersion, texts)) !=
          foundation::TextsBinState::Ok ||
      ReadAll() != texts) {
    std::fprintf(stderr, "texts.bin: the texts written again read back differently\n");
    std::abort();
  }
}

std::vector<fuzz::Seed> Seeds() {
  std::vector<std::u16string> many(300, u"-");
  many[9] = u"Data one * with ~ marks";
  many[41] = u"%d units of %s (%s)";
  many[299] = u"\u010Ce\u0161tina";
  return {
      {"small.bin", test_support::TextsBin({{1, u"One"}, {2, u""}, {5, u"Five %d%%"}})},
      {"many.bin", foundation::BuildTextsBin(foundation::kIdentListVersion, many)},
      {"older.bin", test_support::TextsBin({{1, u"Old"}}, "0000000000000000")},
      {"empty.bin", test_support::TextsBin({})},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(texts_bin, &Run, &Seeds);
