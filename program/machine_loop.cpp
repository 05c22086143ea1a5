// The program's frame loop: the console runs a frame, the front end works between frames.
#include "machine_loop.h"

#include <cstdio>
#include <cstring>

#include "debugger.h"
#include "eeprom_file.h"

bool QuitRequested = false;
uint16_t JoyState[ControllerCount] = {JoyIdle, JoyIdle};
ConsoleFailure StartFailure;
PictureCopy LastPicture;

namespace {

MachineHooks Hooks = {};
MachineDebugHook DebugHook = nullptr;
void* DebugContext = nullptr;

constexpr size_t LogLineSize = 40;

void Report(const char* text)
{
    // Only the loop's own lines are held back by VerboseLevel. The console and EepromFileStart get
    // Hooks.Log directly, so this test does not filter their messages.
    if (VerboseLevel != 0 && Hooks.Log != nullptr) {
        Hooks.Log(Hooks.Context, text);
    }
}

}  // namespace

void SetMachineHooks(const MachineHooks& hooks)
{
    Hooks = hooks;
}

void SetMachineDebugHook(MachineDebugHook hook, void* context)
{
    DebugHook = hook;
    DebugContext = context;
}

bool StartMachine(const RomImage& bios, const RomImage& cartridge)
{
    // A request left over from the previous run would end this one after its first frame, and old
    // controller words would carry over into it.
    QuitRequested = false;
    JoyState[0] = JoyState[1] = JoyIdle;
    const ConsoleDescription description{bios, cartridge, CurrentConsoleOptions(), {Hooks.Context, Hooks.Log}};
    // The ConsolePtr owns the console until this function returns, so every pointer handed out
    // below must be withdrawn before then. On failure nothing has been handed out yet.
    ConsolePtr console(CreateConsole(description, StartFailure));
    if (console == nullptr) {
        return false;
    }
    TakeConsoleTiming(*console);
    EepromFileStart(*console, cartridge.Name, Hooks.Log, Hooks.Context);
    RunningConsole = console.get();
    if (Hooks.ConsoleChanged != nullptr) {
        Hooks.ConsoleChanged(Hooks.Context, RunningConsole);
    }
    Report("RUNNING ROM CODE...\n");
    // The first frame runs on FrameInput's defaults; JoyState is first copied after the first
    // poll.
    FrameInput input;
    for (;;) {
        SetConsoleVolume(*console, MasterVolume);
        RunFrame(*console, input);
        while (DebugStopped(*console)) {
            if (DebugHook != nullptr) {
                DebugHook(DebugContext, *console, false);
            }
            // A stop can coincide with the end of the frame. The hook has then had its look, and
            // another RunFrame here would start the next frame before the front end had its turn.
            if (!DebugFrameUnfinished(*console)) {
                break;
            }
            RunFrame(*console, input);
        }
        if (Hooks.FramePoll != nullptr) {
            Hooks.FramePoll(Hooks.Context);
        }
        input.Words[0] = JoyState[0];
        input.Words[1] = JoyState[1];
        if (Hooks.DisplayFrame != nullptr) {
            Hooks.DisplayFrame(Hooks.Context);
        }
        // Quitting is tested only after this, so the last frame is shown and its EEPROM writes are
        // handled like any other's.
        EepromFileFrame(*console);
        if (QuitRequested) {
            break;
        }
    }
    if (VerboseLevel != 0) {
        char line[LogLineSize];
        std::snprintf(line, sizeof line, "EXITED at PC = %04Xh.\n", static_cast<unsigned>(ConsoleProgramCounter(*console)));
        Report(line);
    }
    if (DebugHook != nullptr) {
        DebugHook(DebugContext, *console, true);
    }
    // The picture belongs to the console and has to be copied while it still exists.
    std::memcpy(LastPicture.Image, ConsolePicture(*console), sizeof LastPicture.Image);
    LastPicture.Palette = ConsolePalette(*console);
    LastPicture.Valid = true;
    EepromFileEnd(*console);
    if (Hooks.ConsoleChanged != nullptr) {
        // The console is still alive during this call, so the receiver can let go of it before the
        // ConsolePtr destroys it on return.
        Hooks.ConsoleChanged(Hooks.Context, nullptr);
    }
    RunningConsole = nullptr;
    return true;
}
