// What the session hands the main window (graphics::GraphicsHooks.window_session):
// whether a replay plays, the tick counter, the in-game archive prompt and the order
// code's cursor layer; and what the toolkit's modal forms ask of it
// (toolkit::ToolkitHooks): the pause around a modal form; and the world's request
// to draw the whole view anew. InitWindowLinks, the session's module start, sets
// them; the end empties them.
#pragma once

namespace session {

void InitWindowLinks();

}  // namespace session
