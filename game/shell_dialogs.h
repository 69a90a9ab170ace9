// The game shell's small modal windows: a message or question with up to three
// buttons, and the name editor of the profile window; and the shell's questions
// that go through the in-game query dialog.
//
// Both lay themselves out from the demo skin's templates ("<width>_Demo
// message" and "Add_or_Rename" / "Profile edit"). Tests and scripted runs put
// their own answers in place through GameShellState.answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// Shows the text with the buttons; the number (0-based) of the button chosen,
// -1 for Esc or a closed window.
int32_t AskPlayer(const std::u16string& text, const std::vector<std::u16string>& buttons);
// The shell's questions that the in-game query dialog asks (the interrupted
// game, erasing a profile, the Russian campaign): the query form with the
// answers, Esc closing it where allowed; the answer (0-based), -1 for Esc.
int32_t AskQuery(const std::u16string& text, const std::vector<std::u16string>& answers, bool escAllowed);
// Shows the text with an OK button.
void TellPlayer(const std::u16string& text);
// The name editor with the title and the starting text: the name typed (the
// edit refuses the characters a profile name may not hold and more than nine
// characters), or empty when the editor was left with Esc.
std::u16string AskProfileName(const std::u16string& title, const std::u16string& start);

}  // namespace game
