/*
 * Writes the form fields sent to the online services and reads their text replies. AddFormField
 * builds a form through UrlEncodeField; the reply functions sort an answer by its first
 * characters, and ReplyStatus combines them into one line for display. SplitList and NumberOr take
 * lists and numbers apart without throwing on malformed text.
 */
#include "multiplayer/online/service_form.h"

#include <cctype>
#include <charconv>
#include <cstdint>

namespace multiplayer {

std::string UrlEncodeField(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (const char c : text) {
    // Unsigned, so that bytes of 128 and more, as in UTF-8 text, give a valid index into kHex.
    const auto b = static_cast<unsigned char>(c);
    if (b == ' ') {
      out += '+';
    } else if (b == '-' || b == '.' || b == '_' || b == '~' || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') ||
               (b >= 'a' && b <= 'z')) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

void AddFormField(std::string& form, std::string_view name, std::string_view value) {
  if (!form.empty()) form += '&';
  form += UrlEncodeField(name);
  form += '=';
  form += UrlEncodeField(value);
}

bool IsOkReply(std::string_view reply) { return reply.substr(0, 3) == "OK:"; }

std::string OkPayload(std::string_view reply) { return IsOkReply(reply) ? std::string(reply.substr(3)) : std::string(); }

bool IsUnauthorisedReply(std::string_view reply) { return reply.substr(0, 6) == "ERR401"; }

// ERR401 is kept apart, so ReplyStatus treats it as neither OK nor an error code and shows it
// through UnexpectedReplyText.
bool IsErrorReply(std::string_view reply) { return reply.substr(0, 3) == "ERR" && !IsUnauthorisedReply(reply); }

// "ERR503+12" gives "Service Unavailable On Line: 12". Without a plus the line is -1, and the code
// must match an entry in full, or the text is "Unknown Error".
std::string ErrorReplyText(std::string_view reply) {
  std::string code(reply), line = "-1";
  if (const size_t plus = reply.find('+'); plus != std::string_view::npos) {
    code = std::string(reply.substr(0, plus));
    line = std::string(reply.substr(plus + 1));
  }
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  struct TCode {
    const char* code;
    const char* text;
  };
  static constexpr TCode kCodes[] = {{"err400", "Bad Request"},           {"err401", "Unauthorised"},
                                     {"err402", "Incompatible Version"},  {"err403", "Unsupported Mod"},
                                     {"err404", "Incorrect Mod Version"}, {"err500", "Internal Server Error"},
                                     {"err503", "Service Unavailable"}};
  std::string text = "Unknown Error";
  for (const TCode& c : kCodes)
    if (code == c.code) text = c.text;
  return text + " On Line: " + line;
}

std::string StripTags(std::string_view reply) {
  std::string text(reply);
  for (;;) {
    const size_t open = text.find('<');
    if (open == std::string::npos) break;
    const size_t close = text.find('>', open);
    // A "<" that is never closed ends the loop and stays in the text; without this exit the loop
    // would not end.
    if (close == std::string::npos) break;
    text.erase(open, close - open + 1);
  }
  return text;
}

std::string UnexpectedReplyText(std::string_view reply) { return "Error \"" + StripTags(reply) + "\""; }

std::string ReplyStatus(std::string_view reply) {
  if (IsOkReply(reply)) return "OK";
  if (IsErrorReply(reply)) return ErrorReplyText(reply);
  return UnexpectedReplyText(reply);
}

// An empty text has no entries, but a closing separator adds an empty one: "a;" gives "a" and "".
std::vector<std::string> SplitList(std::string_view text, char separator) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(separator, from);
    if (at == std::string_view::npos) {
      out.emplace_back(text.substr(from));
      return out;
    }
    out.emplace_back(text.substr(from, at - from));
    from = at + 1;
  }
}

std::string BoolToStr(bool value) { return value ? "-1" : "0"; }

int64_t NumberOr(std::string_view text, int64_t fallback) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // The whole text must be a number: " 12 " gives 12, while "12x", "+5", an empty text and a value
  // beyond 64 bits give the fallback.
  return error == std::errc() && at == end && !text.empty() ? value : fallback;
}

}  // namespace multiplayer
