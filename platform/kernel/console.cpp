// The console: what drivers write to handle 1 while they initialise goes to standard output,
// through the same stream as the program's own lines so that the two keep their order.
#include <cstdio>

#include "kernel.h"

bool KernelConsoleWrite(HFILE handle, const char* text, size_t length)
{
    if (handle != ConsoleHandle || (text == nullptr && length != 0)) return false;
    if (length > 0) std::fwrite(text, 1, length, stdout);
    std::fflush(stdout);
    return true;
}
