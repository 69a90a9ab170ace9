/*
 * Cuts one line into tokens in a single left-to-right pass over a copy, so the stored line stays
 * as it was set. Mode 0 settles the prefix token before the shared loop runs; the other modes go
 * straight to the loop.
 */
#include "multiplayer/online/irc_token.h"

namespace multiplayer {

void TIrcToken::SetLine(std::string line, uint8_t mode) {
  line_ = std::move(line);
  mode_ = mode;
  Tokenize();
}

void TIrcToken::Tokenize() {
  tokens_.clear();
  std::string text = line_;
  if (mode_ == 2) text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
  size_t at = 0;
  const auto skip_blanks = [&] {
    while (at < text.size() && text[at] == ' ') ++at;
  };
  const auto add = [&](std::string token) {
    if (token.size() > kTokenLimit) token.resize(kTokenLimit);
    tokens_.push_back(std::move(token));
  };
  if (mode_ == 0) {
    if (!text.empty() && text[0] == ':') {
      const size_t end = text.find(' ');
      add(text.substr(1, end == std::string::npos ? std::string::npos : end - 1));
      at = end == std::string::npos ? text.size() : end;
    } else {
      // The empty token keeps the command at index 1: "PING :abc" gives "", "PING" and "abc".
      add(std::string());
    }
  }
  while (true) {
    skip_blanks();
    if (at >= text.size()) break;
    // With 31 tokens stored, the remaining text becomes the 32nd, which add then cuts to 512
    // characters.
    if (tokens_.size() + 1 >= kMaxTokens) {  // the last room takes the rest
      add(text.substr(at));
      break;
    }
    if (mode_ == 0 && text[at] == ':' && tokens_.size() >= 2) {
      add(text.substr(at + 1));
      break;
    }
    // Without a closing mark the token runs to the end of the line; the marks themselves stay in
    // the token.
    if (text[at] == '\x01') {
      const size_t close = text.find('\x01', at + 1);
      const size_t end = close == std::string::npos ? text.size() : close + 1;
      add(text.substr(at, end - at));
      at = end;
      continue;
    }
    const size_t end = text.find(' ', at);
    add(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? text.size() : end;
  }
}

std::string TIrcToken::GetToken(size_t index) const { return index < tokens_.size() ? tokens_[index] : std::string(); }

std::string TIrcToken::JoinTokens(size_t from) const {
  std::string out;
  for (size_t i = from; i < tokens_.size(); ++i) {
    if (i > from) out += ' ';
    out += tokens_[i];
  }
  return out;
}

}  // namespace multiplayer
