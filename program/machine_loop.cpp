// The program's frame loop: the console runs a frame, the front end works between frames.
#include "machine_loop.h"

#include <cstdio>

bool QuitRequested = false;

namespace {

MachineHooks Hooks = {};

constexpr size_t LogLineSize = 40;

void Report(const char* text)
{
    if (VerboseLevel != 0) {
        MachineLog(text);
    }
}

}  // namespace

void SetMachineHooks(const MachineHooks& hooks)
{
    Hooks = hooks;
    SetMachineLog({hooks.Context, hooks.Log});
}

bool StartMachine(const RomImage& bios, const RomImage& cartridge)
{
    QuitRequested = false;
    if (!LoadMachine(bios, cartridge)) {
        return false;
    }
    Report("RUNNING ROM CODE...\n");
    FrameInput input;
    for (;;) {
        RunFrame(input);
        if (Hooks.FramePoll != nullptr) {
            Hooks.FramePoll(Hooks.Context);
        }
        input.Words[0] = JoyState[0];
        input.Words[1] = JoyState[1];
        if (Hooks.DisplayFrame != nullptr) {
            Hooks.DisplayFrame(Hooks.Context);
        }
        if (QuitRequested) {
            break;
        }
    }
    if (VerboseLevel != 0) {
        char line[LogLineSize];
        std::snprintf(line, sizeof line, "EXITED at PC = %04Xh.\n", static_cast<unsigned>(Cpu.PC));
        MachineLog(line);
    }
    return true;
}
