// ScrambleText: the keyed character shift between the game and its services.
//
// The master server scrambles its game lists with the SEED the request names,
// and the clan-league login scrambles the password's code list with a number the
// service gives. The key is the decimal digits of the number's multiplicative
// hash (number x 2654435761, 32 bits); character i of the text moves through the
// 95 printable characters (32..126) by its key digit + 1 + (i mod 7), forwards
// to scramble, backwards to unscramble. Other bytes stay as they are, so the
// text keeps its length and unscrambling the scrambled text gives it back. It
// keeps a list from being read in passing; it is no protection of a secret.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace multiplayer {

enum class TScrambleDirection { kScramble, kUnscramble };

std::string ScrambleText(std::string_view text, int64_t number, TScrambleDirection direction);

}  // namespace multiplayer
