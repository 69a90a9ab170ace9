// The keyword stream in each form: the first byte picks text, .bin or .bin2, the
// rest is read as keywords each followed by one value whose kind the keyword's
// number picks, until the end or an error. What was read is written again in
// the same form, read back the same way and compared (text reals only within the
// precision of their text).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "foundation/errors.h"
#include "fuzz/fuzz_target.h"
#include "session/synchronised/keyword_stream.h"

namespace {

using session::kw;
using session::savestream;

constexpr const char* kNames[3] = {"fuzz.txt", "fuzz.bin", "fuzz.bin2"};
// At most this many keywords are taken from one input.
constexpr int kMostKeywords = 20000;

struct Item {
  int keyword = 0;
  std::variant<int32_t, double, bool, std::string, std::vector<int>> value;
};

// Reads keywords and their values into items; stops at the end, at an unknown
// keyword (the readers' error) or at the first error.
std::vector<Item> ReadItems(savestream& s) {
  std::vector<Item> items;
  try {
    for (int i = 0; i < kMostKeywords; ++i) {
      const int k = s.sl_read_keyword();
      if (k == session::kKeywordEnd) break;
      if (k == 0 || k > session::kKeywordCount) s.sl_error_unexpected_keyword(k);
      Item item{k, 0};
      switch (k % 6) {
        case 0: item.value = s.sl_read_int(); break;
        case 1: item.value = s.sl_read_hex(); break;
        case 2: item.value = s.sl_read_real(); break;
        case 3: item.value = s.sl_read_bool(); break;
        case 4: item.value = s.sl_read_token(); break;
        default: {
          s.sl_digits_read();
          std::vector<int> digits;
          while (!s.sl_digits_at_end()) digits.push_back(s.sl_digits_next());
          item.value = digits;
        }
      }
      items.push_back(std::move(item));
    }
  } catch (const foundation::EQuelError&) {
  }
  return items;
}

void Run(std::span<const uint8_t> input) {
  if (input.empty()) return;
  const int form = input[0] % 3;
  savestream s;
  s.set_binary(form != 0);
  s.sl_open_read_bytes(std::vector<uint8_t>(input.begin() + 1, input.end()), kNames[form]);
  const std::vector<Item> items = ReadItems(s);
  s.sl_close_read();

  savestream w;
  w.set_binary(form != 0);
  w.sl_open_write_memory(kNames[form]);
  for (const Item& item : items) {
    w.sl_write_keyword(static_cast<kw>(item.keyword));
    switch (item.keyword % 6) {
      case 0: w.sl_write_int(std::get<int32_t>(item.value)); break;
      case 1: w.sl_write_hex(std::get<int32_t>(item.value), 8); break;
      case 2: w.sl_write_real(std::get<double>(item.value)); break;
      case 3: w.sl_write_bool(std::get<bool>(item.value)); break;
      case 4: w.sl_write_string(std::get<std::string>(item.value)); break;
      default:
        w.sl_digits_clear();
        for (int v : std::get<std::vector<int>>(item.value)) w.sl_digits_add_value(v);
        w.sl_digits_write();
    }
    w.sl_write_eoln();
  }
  w.sl_close_write();

  savestream r;
  r.set_binary(form != 0);
  r.sl_open_read_bytes(w.take_written(), kNames[form]);
  const std::vector<Item> back = ReadItems(r);
  // A real near the limits of a double may not survive its 15 digits of text:
  // the text form then reads back up to it.
  bool same = back.size() == items.size() ||
              (form == 0 && back.size() < items.size() && items[back.size()].value.index() == 1);
  for (size_t i = 0; same && i < back.size(); ++i) {
    same = back[i].keyword == items[i].keyword;
    if (!same) break;
    const auto* a = std::get_if<double>(&items[i].value);
    const auto* b = std::get_if<double>(&back[i].value);
    if (a && b && form == 0) {
      same = (std::isnan(*a) && std::isnan(*b)) || *a == *b || std::fabs(*a - *b) <= std::fabs(*a) * 1e-14;
    } else if (a && b) {
      same = std::memcmp(a, b, sizeof(double)) == 0;
    } else if (items[i].value.index() == 4) {
      // A digit string keeps 200 characters; one cut inside a "#" form reads short.
      const auto& x = std::get<std::vector<int>>(items[i].value);
      const auto& y = std::get<std::vector<int>>(back[i].value);
      same = y.size() <= x.size() && std::equal(y.begin(), y.end(), x.begin());
    } else if (form == 0 && items[i].value.index() == 3) {
      // The text writer puts a blank before the closing quote of a quoted text
      // that ends with "&" (the tokenizer's one change).
      const auto& x = std::get<std::string>(items[i].value);
      const auto& y = std::get<std::string>(back[i].value);
      same = y == x || (!x.empty() && x.back() == '&' && y == x + " ");
    } else {
      same = back[i].value == items[i].value;
    }
  }
  if (!same) {
    std::fprintf(stderr, "keyword_stream: what was written again reads back differently\n");
    std::abort();
  }
}

// A stream written by the stream's own writer with every kind of value.
fuzz::Bytes Written(int form) {
  savestream w;
  w.set_binary(form != 0);
  w.sl_open_write_memory(kNames[form]);
  w.sl_write_keyword_ln(kw::MAIN_DEFINITIONS);
  w.sl_indent();
  w.sl_write_keyword(kw::TICK);             // 4: 4 % 6 = 4, a string
  w.sl_write_string("quoted \"value\"");
  w.sl_write_keyword(kw::HEXES);            // 5: digits
  w.sl_digits_clear();
  for (int v : {0, 9, 35, 61, 62, 255}) w.sl_digits_add_value(v);
  w.sl_digits_write();
  w.sl_write_keyword(kw::END_OF_HEXES);     // 6: int
  w.sl_write_int(-123456);
  w.sl_write_keyword(kw::LINE);             // 7: hex
  w.sl_write_hex(0xBEEF, 4);
  w.sl_write_keyword(kw::NODES);            // 8: real
  w.sl_write_real(2.5);
  w.sl_write_keyword(kw::END_OF_NODES);     // 9: bool
  w.sl_write_bool(true);
  w.sl_write_eoln();
  w.sl_unindent();
  w.sl_close_write();
  fuzz::Bytes bytes = w.take_written();
  bytes.insert(bytes.begin(), static_cast<uint8_t>(form));
  return bytes;
}

std::vector<fuzz::Seed> Seeds() {
  return {{"text.txt", Written(0)}, {"bin.bin", Written(1)}, {"bin2.bin2", Written(2)}};
}

}  // namespace

QUEL_FUZZ_TARGET(keyword_stream, &Run, &Seeds);
