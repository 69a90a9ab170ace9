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
//     first showing on).
// QUEL_TEST_DIGESTS=<n> makes the end of every tick print "QuelOGL: tick <t>
// digest <world digest, 16 hex> <sync checksum, 8 hex>" and closes the window
// once tick n has run (the replay test compares them tick by tick).
// The hexes come from the world the session steps, so a line saying a person
// stands on a hex is the session's own state. Nothing here changes the world.
#pragma once

namespace game {

// Adds the trace to the session's frame when the environment asks for it.
void InstallTestTraceIfAsked();

}  // namespace game
