// The UTF-16 text files: the Lang<LNG>.wri override tables (every number they
// hold looked up through the overrides and formatted with arguments) and the
// wide string lists (.wri lines, and the same bytes as an 8-bit text file), with
// the round trip: the lines of a .wri list written again with the UTF-16 file
// writer, one carriage return after each, load as the same lines.
#include <cstdio>
#include <cstdlib>

#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "foundation/text/language_texts.h"
#include "foundation/text/texts_bin_writer.h"
#include "foundation/text/unicode_string_list.h"
#include "fuzz/fuzz_target.h"

namespace {

// At most this many numbers are looked up, so that a huge table costs no more
// than the bytes that hold it.
constexpr size_t kMaxLookups = 64;

void Run(std::span<const uint8_t> input) {
  struct Cleanup {
    ~Cleanup() { engine::ResetEngineParts({"language texts"}); }
  } cleanup;
  foundation::LoadLangTableBytes(foundation::LanguageTexts.langTable, input);
  foundation::LoadLangTableBytes(foundation::LanguageTexts.langTableEngGame,
                                 input.size() > 2 ? input.subspan(2) : input);
  const std::vector<foundation::TextArg> args = {int64_t{-42}, std::string("eight"), std::u16string(u"wide")};
  for (size_t k = 0; k < foundation::LanguageTexts.langTable.items.size() && k < kMaxLookups; ++k) {
    const int32_t number = foundation::LanguageTexts.langTable.items[k].number;
    foundation::GetText(number + 1);
    // Placeholders that do not fit the arguments are refused; the rest still runs.
    try {
      std::u16string text;
      foundation::FormatText(number, args, text);
    } catch (const foundation::EQuelError&) {
    }
  }

  foundation::TUnicodeStringList eight;
  eight.LoadFromBytes("fuzz.txt", input);
  foundation::TUnicodeStringList list;
  list.LoadFromBytes("fuzz.wri", input);
  std::u16string text;
  for (int i = 0; i < list.Count(); ++i) text += list.Get(i) + u"\r";
  foundation::TUnicodeStringList back;
  back.LoadFromBytes("again.wri", foundation::BuildUtf16File(text));
  bool same = back.Count() == list.Count();
  for (int i = 0; same && i < list.Count(); ++i) same = back.Get(i) == list.Get(i);
  if (!same) {
    std::fprintf(stderr, "wide texts: the lines written again load differently\n");
    std::abort();
  }
}

std::vector<fuzz::Seed> Seeds() {
  return {{"lang.wri", foundation::BuildUtf16File(u"{overrides} 12=Twelve %d of %s\r\n18 = \"quoted = text\" more\r\n"
                                                  u"x=not a number 700=%s and %d %%\r\n5=%d\r\n")},
          {"list.wri", foundation::BuildUtf16File(u"one\r\ntwo\rthree\nfour\r\nlast line")},
          {"eight.txt", foundation::BuildUtf16File(u"plain\r\nlines\n")}};
}

}  // namespace

QUEL_FUZZ_TARGET(wide_texts, &Run, &Seeds);
