// The console: what drivers write to handle 1 while they initialise goes to standard output,
// through the same stream as the program's own lines so that the two keep their order, unless
// the boot named a sink of its own (a tool that labels the lines).
#include <cstdio>

#include "kernel.h"
#include "kernel_internal.h"

namespace {

KernelConsoleSink Sink = nullptr;
void* SinkContext = nullptr;

}  // namespace

void kernelcore::SetConsole(KernelConsoleSink sink, void* context)
{
    Sink = sink;
    SinkContext = context;
}

bool KernelConsoleWrite(HFILE handle, const char* text, size_t length)
{
    if (handle != ConsoleHandle || (text == nullptr && length != 0)) return false;
    if (Sink != nullptr) {
        if (length > 0) Sink(SinkContext, text, length);
        return true;
    }
    if (length > 0) std::fwrite(text, 1, length, stdout);
    std::fflush(stdout);
    return true;
}
