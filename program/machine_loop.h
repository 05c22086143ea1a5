// The program's loop around the console: one RunFrame after another, the front end's frame work
// between them, until the front end asks to quit.
//
// Models: the desktop's way of driving the console. Each turn runs one frame, then calls the
// front end's FramePoll (input, window work, saving and loading states, going back), hands the
// console the controller words FramePoll left in JoyState for the next frame, and calls
// DisplayFrame (the picture and the frame's sound); after the DisplayFrame of the frame in which
// the front end set QuitRequested, the loop ends.
//
// Deliberately not: anything a frame needs. The console runs the frame; a front end that wants
// control every frame (a test, a tool) calls RunFrame itself instead.
//
// How it is called: SetMachineHooks once, then StartMachine per cartridge (the images are copied
// by the load); then SoundSilence and StopMachine.
#pragma once

#include "machine.h"

// What the loop calls in the program around it. Context is passed back to each function; a null
// function is skipped (a null Log drops the text).
struct MachineHooks {
    void* Context;
    void (*FramePoll)(void* context);              // each vertical blank, first: input and window work
    void (*DisplayFrame)(void* context);           // each vertical blank, after the poll: picture and sound
    void (*Log)(void* context, const char* text);  // start-up progress, processor reports
};

// Keeps the hooks for every run from now on (the Log one in the machine); all null before the
// first call.
void SetMachineHooks(const MachineHooks& hooks);

// Set by the front end; the loop ends once the frame it was set in has been shown.
extern bool QuitRequested;

// Loads the BIOS and the cartridge images (LoadMachine) and runs frames until QuitRequested.
// False, having run nothing, when the machine could not start.
bool StartMachine(const RomImage& bios, const RomImage& cartridge);
