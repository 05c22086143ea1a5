// The log hook the machine calls in the program around it.
#include "machine.h"

namespace {

MachineLogHook Hook = {};

}  // namespace

void SetMachineLog(const MachineLogHook& hook)
{
    Hook = hook;
}

void MachineLog(const char* text)
{
    if (Hook.Log != nullptr) {
        Hook.Log(Hook.Context, text);
    }
}
