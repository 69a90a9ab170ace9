// Random person names from the game data's name tables, and the short form
// shown under faces ("Aaa Bbb Ccc" becomes "A. B. Ccc").
#pragma once

#include <string>
#include <string_view>

namespace screens {

// A random full name of group 1..4 and sex 1..2, drawn on stream 15.
// nationality: 28 on entry keeps nationality 28 (its names lose their first
// word); otherwise it receives the nationality drawn.
void RandomPersonName(int group, int sex, int& nationality, std::string& name);

// The short form of a name: initials of all words but the last.
std::string ShortPersonName(std::string_view name);

}  // namespace screens
