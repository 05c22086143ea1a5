// A flat 64 KB test bus for the processor: memory, a log of every bus and port call, and a LineTick
// that a test scripts. CpuRun and CpuInterrupt are built for it in test_bus.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "cpu.h"

enum class BusOp { Read, Write, In, Out };

struct BusEvent {
    BusOp op;
    uint16_t address;  // the port for In and Out
    uint8_t value;
    friend bool operator==(const BusEvent&, const BusEvent&) = default;
};

struct TestBus {
    uint8_t memory[0x10000];
    uint8_t portValue[256];
    std::vector<BusEvent> log;
    bool logging;
    // Called at every budget end; by default the run stops at the first one.
    std::function<uint16_t(CpuState&)> lineTick;
    int lineTicks;

    // The processor's view; reads, writes and port calls are logged while logging is set.
    uint8_t BusRead(uint16_t address);
    void BusWrite(uint16_t address, uint8_t value);
    uint8_t PortIn(uint8_t port);
    void PortOut(uint8_t port, uint8_t value);
    uint16_t LineTick(CpuState& cpu);
    // Reports go to standard output, where the tests capture them.
    void Log(const char* line);
    // FD ED is reported once per address until ForgetReports, as the console does until its reset.
    CpuReportMemory reports;
    CpuReportMemory* Reports() { return &reports; }
    void ForgetReports() { ForgetReportedInstructions(reports); }
};

extern TestBus Bus;

// Clears memory to 0 (NOP), ports to 0xFF, the log, and makes LineTick answer IntQuit.
void ResetBus();
void Load(uint16_t address, std::initializer_list<uint8_t> bytes);

// A processor just after reset with a large budget, PC at 0.
CpuState MakeCpu();

// Runs whole instructions until the budget is spent (by default until at least one cycle is), then
// stops; returns the cycles spent. An instruction that costs nothing is followed by the next one in
// the same step. A budget equal to an instruction's cost runs exactly that instruction.
int Step(CpuState& cpu, int32_t budget = 1);

// Runs Step with the bus log on and returns the log.
std::vector<BusEvent> StepLogged(CpuState& cpu);

std::string Describe(const std::vector<BusEvent>& log);
