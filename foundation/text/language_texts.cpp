/*
 * Looks up numbered texts and prepares them for display. SetTextsBin and LoadLangTable fill the
 * shared LanguageTexts record; GetText then searches the overrides through FindLangText, falls
 * back to the offset table of texts.bin and converts stored characters on the way.
 * ApplyTextVariant swaps words in texts from texts.bin and in the result of FormatText, and
 * changes nothing until SetSubstitutionWords has supplied the words.
 */
#include "foundation/text/language_texts.h"

#include "foundation/byte_reader.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/text/uni_text_file.h"

namespace foundation {

TLanguageTexts LanguageTexts;

namespace {

void ConvertStoredCharacters(std::u16string& text) {
  for (char16_t& c : text) {
    if (c == u'*') c = u'|';
    else if (c == u'~') c = u'\r';
  }
}

// Upper-cases ASCII and the Latin-1 letters 0xE0 to 0xFE, whose capitals also lie 32 lower: 0xE9
// becomes 0xC9. 0xF7 is the division sign and stays.
char16_t FoldCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  return c;
}

size_t FindIgnoringCase(std::u16string_view text, std::u16string_view word) {
  // An empty word counts as not found. A match at 0 would make ApplyTextVariant rewrite the start
  // of texts while the words are unset.
  if (word.empty() || word.size() > text.size()) return std::u16string_view::npos;
  for (size_t i = 0; i + word.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < word.size() && FoldCase(text[i + k]) == FoldCase(word[k])) ++k;
    if (k == word.size()) return i;
  }
  return std::u16string_view::npos;
}

bool ContainsEquals(std::u16string_view s) { return s.find(u'=') != std::u16string_view::npos; }

std::u16string TrimWideBlanks(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= 32) ++b;
  while (e > b && s[e - 1] <= 32) --e;
  return std::u16string(s.substr(b, e - b));
}

// Turns one collected entry into a table item, split at its first equals sign: "12 = Iron ore"
// gives number 12 and "Iron ore". An entry without the sign, such as the empty one before the
// first token, or with an unreadable number is dropped.
void FlushEntry(TLang& lang, const std::u16string& pending) {
  const size_t eq = pending.find(u'=');
  if (eq == std::u16string::npos) return;
  std::u16string numberText = pending.substr(0, eq);
  while (!numberText.empty() && numberText.back() <= 32) numberText.pop_back();
  int32_t number;
  if (!TryStrToInt(WideToAnsi(numberText), number)) return;
  lang.items.push_back(TLangData{number, TrimWideBlanks(pending.substr(eq + 1))});
  lang.count = static_cast<int32_t>(lang.items.size());
}

}  // namespace

TextsBinState SetTextsBin(std::vector<uint8_t> bytes) {
  ByteReader r(bytes, "texts.bin");
  if (!r.Has(2)) return TextsBinState::Corrupted;
  const uint16_t n = r.U16();
  // An empty tag still takes one byte in the file. It sorts below the program's version and so
  // ends as Older.
  const uint64_t m = n == 0 ? 1 : n;
  if (!r.Has(m + 4)) return TextsBinState::Corrupted;
  const auto tagBytes = r.Bytes(m);
  const std::string tag = n == 0 ? std::string() : std::string(tagBytes.begin(), tagBytes.end());
  const uint32_t count = r.U32();
  const uint64_t offsets = r.position();
  // Each text ends where the next begins, so count texts need count + 1 offsets of 4 bytes: 2
  // texts need 12 bytes.
  if (static_cast<uint64_t>(count) + 1 > r.remaining() / 4 || count > 0x7FFFFFFF) {
    return TextsBinState::Corrupted;
  }
  // Stored only after the checks have passed. The reader must not be used past this point, because
  // its bytes are moved away.
  LanguageTexts.textsBin.bytes = std::move(bytes);
  LanguageTexts.textsBin.count = static_cast<int32_t>(count);
  LanguageTexts.textsBin.offsetTable = offsets;
  const int cmp = tag.compare(kIdentListVersion);
  if (cmp < 0) return TextsBinState::Older;
  if (cmp > 0) return TextsBinState::Newer;
  return TextsBinState::Ok;
}

int32_t TextCount() { return LanguageTexts.textsBin.count; }

void LoadLangTableBytes(TLang& lang, std::span<const uint8_t> bytes) {
  TUniSoubor f;
  unisoubor_load_bytes(f, bytes);
  LoadLangTable(lang, f);
}

void LoadLangTable(TLang& lang, TUniSoubor& f) {
  lang = TLang{};
  std::u16string pending, token;
  for (;;) {
    unisoubor_read_token(f, token);
    const bool eof = unisoubor_is_eof_token(token);
    // A token with an equals sign closes the previous entry and starts a new one; other tokens
    // join the current entry after one space, so "7=Good" and "morning" give "Good morning". The
    // end token closes the last entry.
    if (eof || ContainsEquals(token)) {
      FlushEntry(lang, pending);
      if (eof) break;
      pending = token;
    } else if (!pending.empty()) {
      pending += u' ';
      pending += token;
    }
  }
}

void FindLangText(int32_t number, bool& found, std::u16string& text) {
  for (const TLang* lang : {&LanguageTexts.langTable, &LanguageTexts.langTableGame, &LanguageTexts.langTableEng,
                            &LanguageTexts.langTableEngGame}) {
    for (const TLangData& item : lang->items) {
      if (item.number == number) {
        found = true;
        // An override left empty comes back as one space and still counts as found, so texts.bin
        // is not consulted.
        text = item.text.empty() ? std::u16string(u" ") : item.text;
        return;
      }
    }
  }
  found = false;
}

void GetText(int32_t number, bool useOverrides, std::u16string& text) {
  text.clear();
  if (useOverrides) {
    bool found = false;
    FindLangText(number, found, text);
    if (found) {
      ConvertStoredCharacters(text);
      return;
    }
    text.clear();
  }
  if (number < 1 || number > LanguageTexts.textsBin.count) return;
  // Offsets were checked against the file only as a table; each text's range
  // is checked here before it is read.
  ByteReader r(LanguageTexts.textsBin.bytes, "texts.bin");
  // Entry number - 1 holds the text's start and the next entry its end, both in bytes: 100 and 110
  // give five characters.
  r.Seek(LanguageTexts.textsBin.offsetTable + 4ull * static_cast<uint64_t>(number - 1));
  const uint32_t from = r.U32();
  const uint32_t to = r.U32();
  if (to < from || !RangeInside(from, to - from, LanguageTexts.textsBin.bytes.size())) return;
  const size_t chars = (to - from) / 2;
  text.resize(chars);
  r.Seek(from);
  for (char16_t& c : text) c = static_cast<char16_t>(r.U16());
  ConvertStoredCharacters(text);
  // Texts 996 and 997 are the substitution words themselves, and replacing inside them would
  // change what is searched for. Overrides have returned earlier and skip this step.
  if (!text.empty() && number != 996 && number != 997) ApplyTextVariant(text);
}

std::u16string GetText(int32_t number, bool useOverrides) {
  std::u16string text;
  GetText(number, useOverrides, text);
  return text;
}

void ApplyTextVariant(std::u16string& text) {
  if (CurrentCampaignNumber() != 3) return;
  // Each pass replaces one match; a text cannot hold more matches than characters,
  // so the pass count is bounded even for words whose replacement holds them again.
  for (size_t pass = 0; pass <= text.size(); ++pass) {
    size_t at = FindIgnoringCase(text, LanguageTexts.substitutionWords[0]);
    if (at == std::u16string::npos) at = FindIgnoringCase(text, LanguageTexts.substitutionWords[1]);
    if (at == std::u16string::npos) return;
    if (at > 0 && text[at - 1] == u'/') return;
    const std::u16string replacement = text[at] == u's' ? u"alask" : u"Alask";
    // Five characters are replaced whatever the word's length, or fewer at the end of the text.
    text.replace(at, std::min<size_t>(5, text.size() - at), replacement);
  }
}

std::u16string FormatTextString(std::u16string_view source, const std::vector<TextArg>& args) {
  std::u16string out;
  size_t next = 0;
  for (size_t i = 0; i < source.size(); ++i) {
    const char16_t c = source[i];
    if (c != u'%') {
      out.push_back(c);
      continue;
    }
    if (i + 1 >= source.size()) break;  // a trailing "%" is dropped
    const char16_t kind = source[++i];
    // Another character after the percent sign is dropped with it and uses up no argument.
    if (kind != u'd' && kind != u'D' && kind != u's' && kind != u'S') continue;
    if (next >= args.size()) {
      throw EConvertError("Unexpected %" + WideToUtf8(std::u16string(1, kind)) + " in \"" +
                          WideToUtf8(source) + "\"");
    }
    const TextArg& arg = args[next++];
    if (kind == u'd' || kind == u'D') {
      const int64_t* v = std::get_if<int64_t>(&arg);
      if (!v) throw EConvertError("Invalid format parameters");
      out += AnsiToWide(IntToStr(*v));
    } else if (const std::string* s = std::get_if<std::string>(&arg)) {
      out += AnsiToWide(*s);
    } else if (const std::u16string* w = std::get_if<std::u16string>(&arg)) {
      out += *w;
    } else {
      throw EConvertError("Invalid format parameters");
    }
  }
  return out;
}

void FormatText(int32_t number, const std::vector<TextArg>& args, std::u16string& text) {
  text = FormatTextString(GetText(number, true), args);
  // This pass also reaches override texts and words brought in by the arguments, which GetText did
  // not treat.
  if (!text.empty()) ApplyTextVariant(text);
}

void SetSubstitutionWords(std::u16string first, std::u16string second) {
  LanguageTexts.substitutionWords[0] = std::move(first);
  LanguageTexts.substitutionWords[1] = std::move(second);
}

void ResetLanguageTexts() {
  LanguageTexts.textsBin = TTextsBin{};
  LanguageTexts.langTable = LanguageTexts.langTableGame = LanguageTexts.langTableEng = LanguageTexts.langTableEngGame =
      TLang{};
  LanguageTexts.substitutionWords[0].clear();
  LanguageTexts.substitutionWords[1].clear();
}

void ShowTextMessage(uint8_t side, int32_t textNumber, int32_t a, int32_t b) {
  // With PlayerSide 0 the messages of every side pass; otherwise only those of the player's own
  // side.
  if (GameTables.PlayerSide != 0 && side != GameTables.PlayerSide) return;
  ShowSideMessage(side, GetText(textNumber), a, b);
}

}  // namespace foundation
