// What the debugger's views share: the view's own state and the parts each file draws.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "chip_views.h"
#include "debugger.h"
#include "debugger_view.h"
#include "watch_list.h"

enum class DebugTab : int { Memory, Trace, Video, Sprites, Sound, Breakpoints, Count };

// The memories of the editor; Cartridge is the cartridge file's bytes, read-only.
enum class EditorMemory : int { Cpu, ConsoleRam, ModuleRam, Cartridge, Video, Count };

struct DebuggerViewState {
    Console* Attached = nullptr;
    // The breakpoints and watches, set by a click on the disassembly or in the Breakpoints tab.
    WatchList Watches;
    // The Breakpoints tab's entry line.
    int WatchKindChosen = 0;
    char WatchWhere[64] = {};
    char WatchCondition[64] = {};
    std::string WatchError;
    // The disassembly: its first line, whether it follows PC, the line clicked last.
    uint16_t DisassemblyTop = 0;
    bool FollowPc = true;
    uint16_t LastPc = 0;
    uint16_t Selected = 0;
    bool SelectedValid = false;
    char DisassemblyGoto[64] = {};
    bool FocusGoto = false;
    std::string GotoError;
    // The register being typed into, and its text.
    int EditingRegister = -1;
    // The memory editor.
    EditorMemory Memory = EditorMemory::Cpu;
    uint32_t MemoryCursor = 0;
    bool ScrollToCursor = false;
    int PendingNibble = -1;  // the first digit typed of the cursor's byte
    char MemoryGoto[64] = {};
    char Search[96] = {};
    std::string MemoryNote;
    // The tab asked for by a key, once.
    int AskedTab = -1;
    int SpriteShown = 0;
    ViewImage Image;  // reused for each picture
    ViewImage SecondImage;
};

// cpu_views.cpp
void DrawRegisters(DebuggerView& view, Console& console);
void DrawDisassembly(DebuggerView& view, Console& console);
void ToggleBreakpoint(DebuggerView& view, Console& console, uint16_t address);
// breakpoints_tab.cpp
void DrawBreakpointsTab(DebuggerView& view, Console& console);
// memory_view.cpp
void DrawMemoryEditor(DebuggerView& view, Console& console);
// A character typed at the memory editor's cursor: a hex digit first kept as the byte's high half
// (in pending, -1 when none), the second completing it; true with the byte once it is whole.
// Anything else forgets a half typed.
bool TypeHexDigit(int& pending, char ch, uint8_t& byte);
// chip_tabs.cpp
void DrawTrace(DebuggerView& view, Console& console);
void DrawVideoTab(DebuggerView& view, Console& console, const DebugTextures& textures);
void DrawSpritesTab(DebuggerView& view, Console& console, const DebugTextures& textures);
void DrawSoundTab(DebuggerView& view, Console& console);

// An instruction's text at an address of the processor's space, read as the debugger reads it.
struct Disassembly;
Disassembly DisassembleAt(const Console& console, uint16_t address, const SymbolTable* symbols);
