// The interface's message loop: the game's main loop and every modal loop.
//
// Each pass raises, in the main thread, the first error a worker thread or the
// window procedure left in its mailbox; then dispatches every waiting window
// message (through the main window's accelerators first); and when none waits,
// runs one frame through the main window's frame hook followed by the per-frame
// work of the forms. The frame hook reports a frame every time, so the loop runs
// one frame per pass, paced only by vertical sync and by the simulation's sleeps.
#pragma once

namespace toolkit {

class TDXForm;

// Runs until the form's ModalResult is not 0 (never for nil) or a quit message
// arrives. A mailbox text leaves the loop as an EQuelError with the mailbox's
// prefix ("WndProc: ", "Sound thread error:  ", ...); the mailbox keeps its text.
void RunMessageLoop(TDXForm* form);

// The forms' per-frame work after every frame. Until the forms exist it only keeps
// the ticks-per-second figure measuring, without counting a tick.
void TickVisibleForms();

}  // namespace toolkit
