// The desktop program's debugger window: the debugger's views (debugview/) in the desktop's tool
// window, opened by the front end's F10 and Debug menu item, and the run they control: a stop
// in a frame waits in the front end until the window says how to go on, a frame's hold pauses
// the front end between frames.
//
// How it is called: pelkor's main calls UseDebuggerWindow once, before the program runs.
#pragma once

void UseDebuggerWindow();
