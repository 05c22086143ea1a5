// The hooks the machine calls in the program around it.
#include "machine.h"

namespace {

MachineHooks Hooks = {};

}  // namespace

void SetMachineHooks(const MachineHooks& hooks)
{
    Hooks = hooks;
}

void CallFramePoll()
{
    if (Hooks.FramePoll != nullptr) {
        Hooks.FramePoll(Hooks.Context);
    }
}

void CallDisplayFrame()
{
    if (Hooks.DisplayFrame != nullptr) {
        Hooks.DisplayFrame(Hooks.Context);
    }
}

void MachineLog(const char* text)
{
    if (Hooks.Log != nullptr) {
        Hooks.Log(Hooks.Context, text);
    }
}
