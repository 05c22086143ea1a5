// The DevHlp entry: one call, the service chosen by its number.
#include "kernel_internal.h"

// Checks the entry, then hands the call to the kernelcore function for its service number; results
// come back in the same DevHlpCall. The wrappers below each fill in a fresh call with the fields
// their service reads, send it through here and unpack the answer. An unknown service fails just
// as a wrong entry does.
bool DevHlp(DevHlpEntry entry, DevHlpCall& call)
{
    // A call through anything but the entry the kernel handed out reaches no service.
    if (entry != kernelcore::KernelDevHlpEntry) return false;
    switch (call.Service) {
    case DevHlpProcBlock: call.Interrupted = !kernelcore::Block(call.EventId); return !call.Interrupted;
    case DevHlpProcRun: call.Count = kernelcore::Run(call.EventId); return true;
    case DevHlpSetTimer: return kernelcore::AddTimerHandler(call.Timer);
    case DevHlpVerifyAccess:
        // Refused before the cast, which would otherwise turn offset 0x10005 into 5 and check the
        // wrong range.
        if (call.Offset > UINT16_MAX) return false;
        return kernelcore::VerifyAccess(call.Sel, static_cast<uint16_t>(call.Offset), call.Length, call.AccessType);
    case DevHlpRegisterPDD: return kernelcore::RegisterPdd(call.Name, call.Entry);
    case DevHlpVirtToLin: return kernelcore::VirtToLin(call.Sel, call.Offset, call.Linear);
    default: return false;
    }
}

bool DevHlpSetTimerHandler(DevHlpEntry entry, TimerHandler handler)
{
    DevHlpCall call;
    call.Service = DevHlpSetTimer;
    call.Timer = handler;
    return DevHlp(entry, call);
}

bool DevHlpRegisterPddEntry(DevHlpEntry entry, const char* name, IdcEntry pddEntry)
{
    DevHlpCall call;
    call.Service = DevHlpRegisterPDD;
    call.Name = name;
    call.Entry = pddEntry;
    return DevHlp(entry, call);
}

bool DevHlpVerify(DevHlpEntry entry, Selector selector, uint16_t offset, uint16_t length, uint8_t accessType)
{
    DevHlpCall call;
    call.Service = DevHlpVerifyAccess;
    call.Sel = selector;
    call.Offset = offset;
    call.Length = length;
    call.AccessType = accessType;
    return DevHlp(entry, call);
}

bool DevHlpBlock(DevHlpEntry entry, uint32_t eventId)
{
    DevHlpCall call;
    call.Service = DevHlpProcBlock;
    call.EventId = eventId;
    // False covers an interrupted wait as well as a refused entry; enabling interrupts that are
    // already enabled does nothing.
    if (!DevHlp(entry, call)) {
        // A refused call still leaves interrupts enabled, as a finished block would.
        KernelEnableInterrupts();
        return false;
    }
    return true;
}

uint16_t DevHlpRun(DevHlpEntry entry, uint32_t eventId)
{
    DevHlpCall call;
    call.Service = DevHlpProcRun;
    call.EventId = eventId;
    // Zero can mean a refused call or that no thread was waiting.
    return DevHlp(entry, call) ? call.Count : 0;
}

bool DevHlpLinear(DevHlpEntry entry, Selector selector, uint32_t offset, uint32_t& linear)
{
    DevHlpCall call;
    call.Service = DevHlpVirtToLin;
    call.Sel = selector;
    call.Offset = offset;
    // On failure the caller's variable keeps its old value.
    if (!DevHlp(entry, call)) return false;
    linear = call.Linear;
    return true;
}
