// The interface's message loop: the game's main loop and every modal loop.
//
// Each pass raises, in the main thread, the first error a worker thread or the
// window procedure left in its mailbox, and shows the replies of remote services
// that were posted (not fatal); then dispatches every waiting window
// message (through the main window's accelerators first); and when none waits,
// runs one frame through the main window's frame hook followed by the per-frame
// ticks of the forms, the modal form's pass hook and the freeing of hidden
// auto-free controls. The frame hook reports a frame every time, so the loop runs
// one frame per pass, paced only by vertical sync and by the simulation's sleeps.
//
// Quitting is sticky: the loop that takes the quit message ends and records the
// request, and every loop (the outer ones, and any started later) then returns
// at its next pass, so a quit taken inside a modal dialog still ends the program.
#pragma once

#include <string>
#include <vector>

namespace toolkit {

class TDXControl;
class TDXForm;

// A reply of a remote service (a league or statistics server) that is not "OK":
// never a fatal error of the program. Any thread may post it; the loop logs it
// and shows it in a message box at its next pass, and goes on.
void PostServiceMessage(std::string text);
// The posted replies not shown yet, in order, leaving none (the loop's step).
std::vector<std::string> TakeServiceMessages();

void ResetQuitRequest();

// Runs until the form's ModalResult is not 0 (never for nil) or the program is
// asked to quit. A mailbox text leaves the loop as an EQuelError with the
// mailbox's prefix ("WndProc: ", "Sound thread error:  ", ...); the mailbox keeps
// its text.
void RunMessageLoop(TDXForm* form);

// The forms' per-frame work after every frame: each visible desktop child that is
// enabled (or is the game screen, or every one with the mod's NewMainMenu) runs
// its TickTree; the ticks-per-second figure keeps measuring while no game screen
// shows; then the hidden auto-free controls are freed.
void TickVisibleForms();

// Frees the hidden auto-free children of the control, searching its visible
// children (hidden ones without the flag are not searched).
void FreeHiddenAutoFree(TDXControl* control);

}  // namespace toolkit
