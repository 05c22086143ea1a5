// The platform layer: which backend carries out the OS/2 calls, and the host hooks the program
// needs beyond OS/2.
//
// Models: the choice between the headless backend (deterministic: a virtual clock, input from a
// script released at frame boundaries, captured blits, a waveaudio device that plays on the
// virtual clock and can write a WAV file) and the desktop backend (a real window, keyboard,
// sound and sticks); a sub-millisecond monotonic clock and a sleep-until for the frame pacer; the
// per-frame hook; the stick positions a script or the host sets; the screenshot hook; how the
// host shows the picture (its filter, the screen filled or a window).
//
// Deliberately not: anything of the emulated console. The platform knows no ScreenImage; a
// script's screenshot request is handed to the handler the tool installs.
//
// How the program calls it: a tool or main sets PlatformOptions and calls PlatformStart before
// the program's entry and PlatformStop after it; the front end calls PlatformFrameBoundary once
// per frame at the start of FramePoll, and paces frames with PlatformMicroseconds and
// PlatformSleepUntil while PlatformPacing is true. Resources (bitmaps, menu, dialog) are
// registered through resources.h before the window is made.
#pragma once

#include <cstdint>
#include <string>

#include "os2.h"
#include "resources.h"

enum class PlatformBackend {
    Headless,
    Desktop,
};

struct PlatformOptions {
    PlatformBackend Backend = PlatformBackend::Headless;

    // Headless: the run ends after this many frames, as the Esc key would end it (key down and
    // up at the start of the last frame); 0 runs until the program ends by itself.
    int64_t Frames = 600;
    std::string ScriptPath;  // input script, empty for none
    std::string WavPath;     // where the waveaudio device's output goes, empty for nowhere
    // No pacing. Headless sleeps never wait for real anyway, so a headless bench run emulates
    // exactly the frames a normal run does; the desktop backend skips its real waits.
    bool Bench = false;

    // What WinQuerySysValue reports.
    LONG ScreenWidth = 1024;
    LONG ScreenHeight = 768;
    LONG SizeBorder = 4;  // SV_CXSIZEBORDER and SV_CYSIZEBORDER
    LONG TitleBarHeight = 20;
    LONG MenuHeight = 37;  // the frame's bar of 32 x 32 bitmap items
};

// Reads and checks everything the backend needs (the script); false with a message naming the
// problem (a bad script line as "FILE:LINE: what is wrong"), and then nothing runs.
bool PlatformStart(const PlatformOptions& options, std::string& error);
// Ends the run: stops the audio device, finishes the WAV file. False with a message when
// something the run had to produce could not be written (WAV file, a scripted screenshot).
bool PlatformStop(std::string& error);
const PlatformOptions& PlatformCurrentOptions();

// Once per emulated frame, at the start of FramePoll: the headless backend counts the frame and
// queues that frame's scripted input; the desktop backend draws its tool window here.
void PlatformFrameBoundary();
// For a wait of the program's own on something beside PM messages (the debugger's stop): host
// events taken in and the windows drawn, returning after at most a tenth of a second.
void PlatformWaitEvents();

// Monotonic microseconds (headless: the virtual clock, which only sleeps advance).
uint64_t PlatformMicroseconds();
void PlatformSleepMicroseconds(uint64_t microseconds);
// Sleeps until the clock reaches the deadline; returns at once when it already has.
void PlatformSleepUntil(uint64_t deadlineMicroseconds);
// False when the frame pacer must not sleep (desktop bench runs).
bool PlatformPacing();

// A script's "shot FILE" line calls this at its frame; the tool installs it (it knows the
// picture). It answers false with a message when the file could not be written.
typedef bool (*PlatformShotHandler)(const std::string& path, std::string& error);
void PlatformSetShotHandler(PlatformShotHandler handler);

// A script's "save FILE", "load FILE" and "rewind N" lines call this at their frame (from within
// the frame's FramePoll); the tool installs it (it knows the machine). path is empty for a
// rewind, frames 0 for the others. Debug carries a debugger line (break, watch, vwatch, until,
// regs, dump, trace, expect) whole in path. It answers false with a message when it could not.
// Controller: path names the kind, frames the port (1, 2); Spin: path is "PORT DX [DY]"; Press
// and Release: path names the button, frames the port.
enum class PlatformStateAction { Save, Load, Rewind, Debug, Controller, Spin, Press, Release };
typedef bool (*PlatformStateHandler)(PlatformStateAction action, const std::string& path, int64_t frames,
                                     std::string& error);
void PlatformSetStateHandler(PlatformStateHandler handler);

// ---------------------------------------------------------------------------------------------
// The picture on the host: the desktop scales DIVE's picture on the graphics card with this
// filter and can fill the screen with the window; the headless backend only keeps both values
// (its blits stay the exact ones on the processor), so that the front end's use of them can be
// tested.

enum class PictureFilter {
    Sharp,   // nearest pixel
    Smooth,  // linear between pixels
    Crt,     // sharp, with scanlines and a slight aperture mask over it
};
void PlatformSetPictureFilter(PictureFilter filter);
PictureFilter PlatformPictureFilter();
// The main window fills its screen (true) or is a window again; the menu and status bar are
// hidden meanwhile, and shown while the mouse is at the top of the screen.
void PlatformSetFullscreen(bool fullscreen);
bool PlatformFullscreen();
// What the program keeps on its way out (its settings), for when the host ends it without that
// way: the display's connection lost. Called at most once, from the thread that saw the loss,
// with no window left to use; null for nothing.
void PlatformSetLastWords(void (*save)());
// The backend's side: runs the program's last words, once.
void PlatformSayLastWords();

// ---------------------------------------------------------------------------------------------
// Sticks: where the host (desktop: joysticks) or a script (headless) has put the two analog
// sticks; the virtual game port reads them.

struct HostStick {
    bool Present = false;
    double X = 0.0;        // -1.0 left .. 1.0 right, 0 the centre
    double Y = 0.0;        // -1.0 up .. 1.0 down
    uint32_t Buttons = 0;  // bit 0 button 1, bit 1 button 2
    // Every button of the pad, bit b for button b: a game controller's in the standard layout
    // (A, B, X, Y, Back, Guide, Start, left and right stick, left and right shoulder, pad up,
    // down, left, right), another device's in its own numbering.
    uint32_t PadButtons = 0;
    // A game controller's second (right) stick, as X and Y; 0 for a device without one. The game
    // port has no wires for it: the front end reads it for the Super Action Controller's roller.
    double SecondX = 0.0;
    double SecondY = 0.0;
};

constexpr int HostStickCount = 2;  // stick A, stick B
extern HostStick HostSticks[HostStickCount];

// ---------------------------------------------------------------------------------------------
// What a run did (headless figures for tools and tests).

struct PlatformRunReport {
    uint64_t Frames = 0;  // PlatformFrameBoundary calls and frames waited through
    uint64_t Blits = 0;   // DiveBlitImage calls that drew
    uint64_t MessageBoxes = 0;
    uint64_t FileDialogs = 0;
    uint64_t Sessions = 0;    // DosStartSession calls
    uint64_t WavSamples = 0;  // samples written to the WAV file so far
};
const PlatformRunReport& PlatformReport();

// The client window's pixels as the program last drew them: Width x Height values 0x00RRGGBB,
// rows top to bottom. Null for a window without a surface.
struct ClientSurface {
    LONG Width = 0;
    LONG Height = 0;
    uint32_t* Pixels = nullptr;
};
bool PlatformQuerySurface(HWND hwnd, ClientSurface& surface);
