// The program's loop around the console: one RunFrame after another, the front end's frame work
// between them, until the front end asks to quit.
//
// Models: the desktop's way of driving a console. StartMachine builds the console from the images
// and the settings (emulation_settings.h) and makes it the RunningConsole; each turn runs one
// frame, then calls the front end's FramePoll (input, window work, saving and loading states,
// going back), hands the console the controller words FramePoll left in JoyState for the next
// frame, and calls DisplayFrame (the picture and the frame's sound); after the DisplayFrame of
// the frame in which the front end set QuitRequested, the loop ends and the console is taken down.
//
// Deliberately not: anything a frame needs. The console runs the frame; a front end that wants
// control every frame (a test, a tool) builds its own console and calls RunFrame itself.
//
// How it is called: SetMachineHooks once, then StartMachine per cartridge (the images must stay
// alive during the call: the console keeps views of them).
#pragma once

#include "console.h"
#include "emulation_settings.h"

// What the loop calls in the program around it. Context is passed back to each function; a null
// function is skipped (a null Log drops the text).
struct MachineHooks {
    void* Context;
    void (*FramePoll)(void* context);              // each vertical blank, first: input and window work
    void (*DisplayFrame)(void* context);           // each vertical blank, after the poll: picture and sound
    void (*Log)(void* context, const char* text);  // start-up progress, processor reports
    // The console the loop runs from now on, then null once it has ended: the sound stream
    // follows it.
    void (*ConsoleChanged)(void* context, Console* console);
};

// Keeps the hooks for every run from now on; all null before the first call.
void SetMachineHooks(const MachineHooks& hooks);

// The debugger's look at the console (debugger.h): after each stop, before the frame goes on
// (ending false; the hook may arm what comes next), and once when the run ends, before the
// console is taken down (ending true). A stop in a frame goes on within the same turn of the
// loop, so FramePoll and DisplayFrame see whole frames only. Null (the start): stops go on at once.
typedef void (*MachineDebugHook)(void* context, Console& console, bool ending);
void SetMachineDebugHook(MachineDebugHook hook, void* context);

// Set by the front end; the loop ends once the frame it was set in has been shown.
extern bool QuitRequested;
// The words the front end hands the console for its next frame (FrameInput's layout).
extern uint16_t JoyState[ControllerCount];

// The last console's picture as it stood when its loop ended (for a screenshot after the run).
struct PictureCopy {
    bool Valid = false;
    uint8_t Image[ScreenImageWidth * ScreenImageHeight];
    std::array<RgbColour, PaletteSize> Palette;
};
extern PictureCopy LastPicture;

// Why the last StartMachine could not start, and the file it concerns (null after a start).
extern ConsoleFailure StartFailure;

// Builds a console from the images and runs frames until QuitRequested. False, having run
// nothing, when the console could not be built (StartFailure says why).
bool StartMachine(const RomImage& bios, const RomImage& cartridge);
