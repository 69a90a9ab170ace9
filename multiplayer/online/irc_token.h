// TIrcToken: one line from an IRC server cut into its tokens.
//
// Token 0 is the prefix without its ":" (empty when the line has none), token 1
// the command, then the parameters. A parameter that begins with ":" holds the
// rest of the line without the ":" and is the last token; a part enclosed in
// code 1 characters (a CTCP text) is one token. Mode 2 first strips the line's
// first and last character (a CTCP text without its code 1 marks).
//
// The line comes from the network: at most kMaxTokens tokens are kept (the rest
// of the line goes into the last one) and every token is cut to kTokenLimit
// characters, so a hostile line costs no more than a normal one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace multiplayer {

class TIrcToken {
 public:
  static constexpr size_t kMaxTokens = 32;
  static constexpr size_t kTokenLimit = 512;

  void SetLine(std::string line, uint8_t mode = 0);
  void Tokenize();
  // The token, empty beyond the count.
  std::string GetToken(size_t index) const;
  size_t Count() const { return tokens_.size(); }
  const std::string& line() const { return line_; }
  // The tokens from index from to the end joined by single blanks.
  std::string JoinTokens(size_t from) const;

 private:
  std::string line_;
  uint8_t mode_ = 0;
  std::vector<std::string> tokens_;
};

}  // namespace multiplayer
