// What the pointer is over and what a click there would do: the cursor.
#pragma once

namespace session {

// Finds the object under the pointer and the action a click would give.
void hover_pass();
// Draws the cursor of that action into the cursor layer.
void draw_mouse_cursor();
// Back to the plain arrow.
void reset_mouse_cursor();

}  // namespace session
