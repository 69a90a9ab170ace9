// The real-window tests' trace: what a test driving the game's window with
// synthetic input needs to aim its clicks and to check what they did.
//
// QUEL_TEST_TRACE=1 in the environment makes every frame of a running session
// print, each line only when what it says changed since the last frame:
//   "QuelOGL: person <n> at <x>,<y> drawn at <vx>,<vy>" for every person of the
//     player's side on the map (its hex from the world, its picture's anchor in
//     map-window pixels, where a click picks it);
//   "QuelOGL: pointer at <vx>,<vy> over hex <x>,<y> free|taken" (the pointer in
//     map-window pixels: a test relates them to its window's pixels);
//   "QuelOGL: selected <n>,<n>,..." (the selected objects in table order);
//   "QuelOGL: objectives shown|hidden" (the scripts' objectives popup, from its
//     first showing on);
//   "QuelOGL: at tick <t>" whenever the session's tick passed a multiple of
//     ten (a test measures its waits for the world in the game's own time);
//   "QuelOGL: macros <kind> <number> ..., ..." (the computer players' live
//     macros: a registry with how many enemies it sees, an attack "roaming" or
//     "fighting", a move with its front waypoint, a patrol with its walkers);
//   "QuelOGL: view at <x>,<y>" (the map view's origin in map pixels);
//   "QuelOGL: view glides|still" (whether the view glides by itself towards a
//     script's or a group's aim, which the player's scrolling waits for; from
//     the first glide on);
//   "QuelOGL: cursor <kind> variant <v>" (the cursor the hover pass chose, which
//     the frame draws into the mouse layer; only while that layer exists).
// With QUEL_TEST_TRACE every frame of the program, in and out of sessions, also
// prints, each after the frame is drawn and only when it changed:
//   "QuelOGL: form <name> focus <name>" (the active form and the focused
//     control: a test waits for it before it clicks into or types at a window
//     it opened; a form without a name of its own is named by its first
//     control, no form or focus is "-");
//   "QuelOGL: mouse <x>,<y>" (the pointer where the interface last took it, in
//     screen pixels: a test waits for it before it presses a button there);
//   "QuelOGL: shell ..." (the shell's windows: shell_trace.h);
//   "QuelOGL: victory ...", "team ...", "skills ..." (the screens between
//     campaign missions), "review ..." (the review of the player's units):
//     campaign_trace.h;
//   "QuelOGL: multi debriefing <result> | <playing time>" (the multiplayer
//     debriefing's labels while it shows; "multi debriefing hidden" after).
//   "QuelOGL: options overlap none|<switch> and <switch>" (while the options
//     are the active form: two of its switches whose box or caption meet;
//     "options overlap -" once they close).
// QUEL_TEST_DIGESTS=<n> makes the end of every tick print "QuelOGL: tick <t>
// digest <world digest, 16 hex> <sync checksum, 8 hex>" and closes the window
// once tick n has run (the replay test compares them tick by tick).
// The hexes come from the world the session steps, so a line saying a person
// stands on a hex is the session's own state. Nothing here changes the world.
#pragma once

namespace game {

// Adds the trace to the session's frame when the environment asks for it.
void InstallTestTraceIfAsked();
// Adds the form and focus lines to the program's frame step when the
// environment asks for it (once, after the game window opened).
void InstallShellTraceIfAsked();

}  // namespace game
