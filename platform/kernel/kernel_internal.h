// What the kernel's parts share among themselves; drivers and the platform use kernel.h only.
#pragma once

#include "kernel.h"

namespace kernelcore {

// The kernel's own code selector; the DevHlp entry drivers get lives in it.
constexpr Selector KernelCodeSelector = 0x0400;
constexpr DevHlpEntry KernelDevHlpEntry = MakeFarPointer(KernelCodeSelector, 0x0000);

// Selectors (selectors.cpp): checks for the calling thread's process.
bool VerifyAccess(Selector selector, uint16_t offset, uint16_t length, uint8_t accessType);
bool VirtToLin(Selector selector, uint32_t offset, uint32_t& linear);
void ResetSelectors();

// Task time (scheduler.cpp): the kernel lock, taken again freely by the thread that holds it.
void EnterTask();
void LeaveTask();
// ProcBlock and ProcRun.
bool Block(uint32_t eventId);
uint16_t Run(uint32_t eventId);
// Ends every wait at shutdown.
void InterruptAll();

// The timer (timer.cpp).
bool AddTimerHandler(TimerHandler handler);
void StartTimer(KernelTimerSource source, uint32_t tickMicroseconds);
// The console sink of the boot (null: standard output).
void SetConsole(KernelConsoleSink sink, void* context);
void StopTimer();
KernelTimerSource TimerSource();
// Virtual clock: the next tick now.
void RunNextVirtualTick();

// Inter-driver entries (idc.cpp).
bool RegisterPdd(const char* name, IdcEntry entry);
void ResetIdc();

// Device names: up to 8 characters, blanks at the end not part of the name.
bool SameDeviceName(const char* a, const char* b);

}  // namespace kernelcore
