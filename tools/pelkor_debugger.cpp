// The debugger window's owner: where the console stands, the window's commands carried out
// there, the symbols beside the cartridge, and the stop's wait.
#include "pelkor_debugger.h"

#include <imgui.h>

#include <cstdio>
#include <string>

#include "chip_views.h"
#include "debugger.h"
#include "debugger_view.h"
#include "desktop.h"
#include "frontend.h"
#include "machine_loop.h"

namespace {

// The trace size handed to SetDebugTrace while the view wants a trace; otherwise 0 is handed over.
constexpr uint32_t TraceEntries = 512;
constexpr int WindowWidth = 1000;
constexpr int WindowHeight = 740;

// State shared by the window's hooks and the stop hook. Carry and Closed set the flags, Draw and
// Resumed read them.
struct DebuggerWindow {
    DebuggerView View;
    // Null while no console is shown; Attach compares it to tell a new console from the one
    // already set up.
    Console* Attached = nullptr;
    bool Resume = false;          // the stop in a frame is over
    bool BackAfterFrame = false;  // once the frame is finished, back to its start
    bool TraceArmed = false;      // the attached console keeps its trace
    std::string Title;
};

DebuggerWindow& Window()
{
    static DebuggerWindow window;
    return window;
}

void* Texture(void*, int slot, const ViewImage& image)
{
    return ToolWindowTexture(slot, image.Width, image.Height, image.Rgba.data());
}

// The old table goes first, so a cartridge without symbols shows none of the previous one's. A dot
// counts only after the last slash: "games/a.rom" gives "games/a.sym", but "v1.2/game" keeps its
// whole name and gives "v1.2/game.sym". ".noi" is tried only when ".sym" fails, and failing both
// is no error.
void LoadSymbolsBeside(SymbolTable& symbols, const char* cartridge)
{
    symbols = SymbolTable{};
    const std::string path = cartridge;
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    const std::string stem =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    for (const char* extension : {".sym", ".noi"}) {
        std::string ignored;
        if (LoadSymbols(stem + extension, symbols, ignored)) return;
    }
}

// Called at every drawing and every stop, so it returns at once for a console already attached. A
// null console detaches the view.
void Attach(Console* console)
{
    DebuggerWindow& w = Window();
    if (w.Attached == console) return;
    w.Attached = console;
    AttachDebuggerView(w.View, console);
    w.View.Place = DebugPlace::Running;
    // A step back still pending belonged to the former console.
    w.BackAfterFrame = false;
    if (console != nullptr) {
        LoadSymbolsBeside(w.View.Symbols, RunningCartridge);
        SetDebugTrace(*console, w.View.TraceOn ? TraceEntries : 0);
        w.TraceArmed = w.View.TraceOn;
    }
}

// The unfinished frame is tested first because a hold can be set while the console is still inside
// a frame; it counts as Held only once that frame is done.
DebugPlace PlaceNow(const Console& console)
{
    if (DebugFrameUnfinished(console)) return DebugPlace::StoppedInFrame;
    return HeldForDebugger() ? DebugPlace::Held : DebugPlace::Running;
}

// Only arms the step. The caller must then end the hold or set Resume, or the console stays where
// it is.
void ArmStep(Console& console, DebugCommand command)
{
    switch (command) {
    case DebugCommand::Step: DebugStep(console); return;
    case DebugCommand::StepOver: DebugStepOver(console); return;
    case DebugCommand::StepOut: DebugStepOut(console); return;
    default: return;
    }
}

// The window's command where the console stands.
void Carry(Console& console)
{
    DebuggerWindow& w = Window();
    const DebugCommand command = w.View.Command;
    // Taken before it is acted on, so a command is carried out once although both Draw and Key
    // come here.
    w.View.Command = DebugCommand::None;
    if (command == DebugCommand::None) return;
    w.View.Note.clear();
    switch (PlaceNow(console)) {
    case DebugPlace::Running:
        switch (command) {
        case DebugCommand::Stop:
        case DebugCommand::Step:
        case DebugCommand::StepOver:
        // A running console has no current instruction to step over or out of, so all four
        // commands arm a plain step.
        case DebugCommand::StepOut: DebugStep(console); return;
        case DebugCommand::RunFrame: HoldForDebugger(true); return;
        default: return;
        }
    case DebugPlace::Held:
        switch (command) {
        case DebugCommand::Run: HoldForDebugger(false); return;
        case DebugCommand::Step:
        case DebugCommand::StepOver:
        case DebugCommand::StepOut:
            // Armed before the hold ends, so the next frame starts with the step in place.
            ArmStep(console, command);
            HoldForDebugger(false);
            return;
        case DebugCommand::RunFrame:
            // A frame whole, as from a stop: its breakpoints are passed over.
            DebugRunFrame(console);
            // The hold stays on; one frame is let through it.
            LetDebuggerFrames(1);
            return;
        // With frames 1 to 10 done, two back leaves 8 done, and running one shows frame 9. Fewer
        // than two kept frames leaves the console untouched and puts up a note.
        case DebugCommand::BackFrame:
            // Two back and one on, as the front end's rewind goes: the frame run again is shown.
            if (RewindAvailable(console) >= 2 && RewindFrames(console, 2)) {
                DebugRunFrame(console);
                LetDebuggerFrames(1);
            } else {
                w.View.Note = "no frame to go back to";
            }
            return;
        default: return;
        }
    case DebugPlace::StoppedInFrame:
        switch (command) {
        case DebugCommand::Run: w.Resume = true; return;
        case DebugCommand::Step:
        case DebugCommand::StepOver:
        case DebugCommand::StepOut:
            ArmStep(console, command);
            w.Resume = true;
            return;
        case DebugCommand::RunFrame:
        case DebugCommand::BackFrame:
            // The rest of the frame first: a console inside one cannot go back.
            DebugRunFrame(console);
            HoldForDebugger(true);
            // Draw does the going back once the frame is finished. Plain RunFrame clears the flag
            // here.
            w.BackAfterFrame = command == DebugCommand::BackFrame;
            w.Resume = true;
            return;
        default: return;
        }
    }
}

void UpdateTitle(const Console* console)
{
    DebuggerWindow& w = Window();
    const std::string title = DebuggerViewTitle(w.View, console);
    if (title == w.Title) return;
    w.Title = title;
    SetToolWindowTitle(title.c_str());
}

// The place is worked out before drawing, so the view shows where the console stands, and again
// after Carry, since a command may have moved it.
void Draw(void*)
{
    DebuggerWindow& w = Window();
    Attach(RunningConsole);
    if (RunningConsole == nullptr) {
        const ImGuiIO& io = ImGui::GetIO();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("##none", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::TextUnformatted("No cartridge is running.");
        ImGui::End();
        UpdateTitle(nullptr);
        return;
    }
    Console& console = *RunningConsole;
    w.View.Place = PlaceNow(console);
    // Drawings made while the frame is still unfinished leave the flag set. One frame back is
    // enough here, as it leads to the start of the frame just finished.
    if (w.BackAfterFrame && w.View.Place == DebugPlace::Held) {
        w.BackAfterFrame = false;
        if (!RewindFrames(console, 1)) w.View.Note = "no frame to go back to";
    }
    w.View.Symbols.SetBank(ConsoleShownBank(console));
    DrawDebuggerView(w.View, console, {nullptr, Texture});
    // Drawing may have switched the trace; SetDebugTrace is called only on a change.
    if (w.View.TraceOn != w.TraceArmed) {
        SetDebugTrace(console, w.View.TraceOn ? TraceEntries : 0);
        w.TraceArmed = w.View.TraceOn;
    }
    Carry(console);
    w.View.Place = PlaceNow(console);
    UpdateTitle(&console);
}

// A command from a key is carried out at once, without waiting for the next drawing.
bool Key(void*, const HostKey& key)
{
    DebuggerWindow& w = Window();
    const bool taken = DebuggerViewKey(w.View, key.Name, key.Down, key.Shift, key.Ctrl);
    if (taken && RunningConsole != nullptr) Carry(*RunningConsole);
    return taken;
}

// The window closed: the console runs as if it had never been looked at.
void Closed(void*)
{
    DebuggerWindow& w = Window();
    if (w.Attached != nullptr) {
        ClearBreakpoints(*w.Attached);
        SetDebugTrace(*w.Attached, 0);
    }
    HoldForDebugger(false);
    // Ends a wait inside a frame, which no command could end once the window is gone.
    w.Resume = true;
    w.Attached = nullptr;
    AttachDebuggerView(w.View, nullptr);
    // Forgotten so that a reopened window gets its title set even if the text is the same.
    w.Title.clear();
}

void Open(void*)
{
    std::string error;
    const ToolWindowHooks hooks{nullptr, Draw, Key, Closed};
    if (!OpenToolWindow("Pelkor debugger", WindowWidth, WindowHeight, hooks, error)) {
        std::fprintf(stderr, "pelkor: cannot open the debugger's window: %s\n", error.c_str());
    }
}

bool Resumed(void*)
{
    return Window().Resume;
}

void Stopped(void*, Console& console, bool ending)
{
    DebuggerWindow& w = Window();
    if (ending) {
        if (w.Attached == &console) {
            // Forgetting the pointer also makes Attach set up afresh a later console that happens
            // to get the same address.
            w.Attached = nullptr;
            AttachDebuggerView(w.View, nullptr);
        }
        HoldForDebugger(false);
        return;
    }
    // With no window nobody could resume the console, so its breakpoints are dropped and it runs
    // on.
    if (!ToolWindowOpen()) {
        ClearBreakpoints(console);
        return;
    }
    Attach(&console);
    w.View.Symbols.SetBank(ConsoleShownBank(console));
    if (!DebugFrameUnfinished(console)) {
        NoteDebuggerStop(w.View, DebugLastStop(console));
        // A watch hit by the frame's last instruction: the frame is done, the hold is between.
        HoldForDebugger(true);
        return;
    }
    NoteDebuggerStop(w.View, DebugLastStop(console));
    // Cleared before the wait: left over from an earlier stop or a closing, it would end this one
    // immediately.
    w.Resume = false;
    w.View.Place = DebugPlace::StoppedInFrame;
    UpdateTitle(&console);
    WaitInsideFrame(Resumed, nullptr);
    if (QuitRequested) {
        // The frame is finished so that the program can end after it.
        ClearBreakpoints(console);
        DebugRunFrame(console);
        HoldForDebugger(false);
    }
    w.View.Place = PlaceNow(console);
}

}  // namespace

// Only registers the two hooks; the window opens when the opener is called.
void UseDebuggerWindow()
{
    SetDebuggerOpener(Open, nullptr);
    SetMachineDebugHook(Stopped, nullptr);
}
