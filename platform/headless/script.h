// Headless input scripts: "FRAME VERB ARGS" lines acted on in that frame's FramePoll.
//
// Models: the verbs key down/up NAME (SDL key names, Ctrl+ / Shift+ / Alt+ prefixes), stick A|B
// X Y BUTTONS, stick A|B absent, focus lost/gained, menu N, drop PATH, close, shot FILE, and our
// additions filedialog PATH|cancel and messagebox N (answers to the next file dialog or message
// box), click ID and slide ID POS (the dialog that has the focus), save FILE and load FILE (the
// console's state to and from a file), rewind N (the console N frames back), controller PORT
// KIND and spin PORT DX [DY] (a port's controller kind; spinner steps a frame, held), press PORT
// BUTTON and release PORT BUTTON (a console button by name, held until released: the keypad's
// 0-9, * or star, and hash (a '#' would start a comment), the Super Action Controller's yellow, orange, purple and blue, the wheel's
// pedal), mouse DX DY (the host pointer moved, in pixels, y downwards as a screen's), and the
// debugger's lines break ADDR [CONDITION], watch ADDR [r|w|rw] [CONDITION], vwatch ADDR [r|w|rw],
// until ADDR, regs, dump ram|vram|module FILE, trace FILE N and expect ADDR VALUE (their
// addresses and values, which may be symbols, are read by the tool that acts on them). '#' at the start of a line or
// after a blank starts a comment. Stick lines of frame 0 above every other line take effect in
// PlatformStart, before the drivers load; answers of frame 0 can answer dialogs before frame 0.
//
// Deliberately not: expressions, repeats, relative frames.
//
// How it is used: the headless backend parses the script in PlatformStart; a bad line is an
// error "NAME:LINE: what is wrong" and nothing runs. Tests parse texts directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os2_types.h"

enum class ScriptVerb {
    KeyDown,
    KeyUp,
    Stick,
    StickAbsent,
    FocusLost,
    FocusGained,
    Menu,
    Drop,
    Close,
    Shot,
    FileDialog,
    FileDialogCancel,
    MessageBoxAnswer,
    Click,
    Slide,
    SaveState,
    LoadState,
    Rewind,
    Controller,  // Number: the port (1, 2); Text: the kind's name
    Spin,        // Text: "PORT DX" or "PORT DX DY" (DY for the other port), steps a frame
    Press,       // Number: the port; Text: the button's name
    Release,
    Mouse,       // X, Y: pixels
    Debug,  // break, watch, vwatch, until, regs, dump, trace, expect: Text holds the line
};

struct ScriptEvent {
    int64_t Frame = 0;
    ScriptVerb Verb = ScriptVerb::Close;
    int Line = 0;
    std::string Text;  // key name, path or file name
    int Stick = 0;     // 0 stick A, 1 stick B
    double X = 0.0;
    double Y = 0.0;
    uint32_t Buttons = 0;
    LONG Number = 0;           // menu command, message box answer, control id, frames to rewind
    LONG Position = 0;         // slider position
    bool BeforeStart = false;  // a frame-0 stick line above every other line: in force before the run
};

constexpr int64_t ScriptMaxFrame = int64_t{1} << 40;

// Events come back sorted by frame, lines of one frame in script order.
bool ParseScript(std::string_view text, const std::string& name, std::vector<ScriptEvent>& events, std::string& error);
bool LoadScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error);
