// The debugger's window as views drawn with Dear ImGui: registers and flags, the disassembly
// following PC with its breakpoints, a memory editor, the trace, the video chip's registers,
// tables and sprites, the sound chips' channels, and the buttons and keys that run, stop and step.
//
// Models: one console looked at through machine/debugger.h and debug/chip_views.h. The views
// read the console whenever they are drawn (every frame while it runs); what the user asks of
// the run (Run, Stop, a step, a frame on or back) is left in Command for the view's owner, which
// alone knows where the console stands (Place) and carries it out. Registers and memory are
// written at once where the console allows it (registers only while it does not run; the
// cartridge's bytes are shown, never written). An execution breakpoint is set or cleared by a
// click on its line.
//
// Breakpoints and watches of every kind the console has, each with a condition, are added in the
// Breakpoints tab; the title names what a watch's stop touched.
//
// Deliberately not: the run itself, windows, textures, files (the owner loads the symbols and
// hands pictures to the host through Textures).
//
// How it is called: Attach when the console changes (or is gone), DrawDebuggerView inside an
// ImGui frame that fills the host window, DebuggerViewKey with the window's keys; then the owner
// takes Command and sets Place and Note.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "symbols.h"

struct Console;
struct ViewImage;

enum class DebugCommand : uint8_t { None, Run, Stop, Step, StepOver, StepOut, RunFrame, BackFrame };
// Where the console stands, as the owner says: running frame after frame, held between frames,
// stopped inside one.
enum class DebugPlace : uint8_t { Running, Held, StoppedInFrame };

// The host's picture for ImGui::Image from a chip view's image (a slot per picture), or null.
struct DebugTextures {
    void* Context = nullptr;
    void* (*Texture)(void* context, int slot, const ViewImage& image) = nullptr;
};

struct DebuggerViewState;
struct DebuggerView {
    DebuggerView();
    ~DebuggerView();
    DebugPlace Place = DebugPlace::Running;
    std::string Note;  // the owner's last word (a refusal, what a stop was)
    DebugCommand Command = DebugCommand::None;
    bool TraceOn = true;  // the owner keeps the console's trace while this is set
    SymbolTable Symbols;
    std::unique_ptr<DebuggerViewState> State;
};

// A new console (null: none): the view forgets the old one's breakpoints and places.
void AttachDebuggerView(DebuggerView& view, Console* console);
void DrawDebuggerView(DebuggerView& view, Console& console, const DebugTextures& textures);
// F5 run, Shift+F5 stop, F11 step, F10 step over, Shift+F11 step out, F8 one frame, Shift+F8 a
// frame back, F9 a breakpoint at the selected line, Ctrl+G the disassembly's go-to, Ctrl+1 to
// Ctrl+6 the tabs. True when the key is one of these (pressed or released).
bool DebuggerViewKey(DebuggerView& view, std::string_view name, bool down, bool shift, bool ctrl);
// One line for a title: where the console stands, with the stop's address and symbol, what a
// watch's stop touched ("- watch #2: write 7010 Checksum = 3F by 8067 StirNext+7"), and Note.
std::string DebuggerViewTitle(const DebuggerView& view, const Console* console);
// A stop of the console, told by the owner: counted to the breakpoint's entry in the list.
struct DebugStop;
void NoteDebuggerStop(DebuggerView& view, const DebugStop& stop);
// An address as the debugger writes it, with the symbol at or just before it when there is one
// ("8123 StirNext", "8125 StirNext+2").
std::string DescribeAddress(const SymbolTable& symbols, uint16_t address);
// A hex number or a symbol of the table; false when it is neither or above `limit`.
bool ParseAddress(const SymbolTable& symbols, std::string_view text, uint32_t limit, uint32_t& address);
