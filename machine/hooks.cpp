// The log hook the console calls in the program around it.
#include "machine.h"

void MachineLog(const Console& c, const char* text)
{
    if (c.Log.Write != nullptr) {
        c.Log.Write(c.Log.Context, text);
    }
}
