/*
 * Backs the processor with plain arrays in one global Bus, which the helpers below share. CpuRun
 * calls back into it for memory, ports and budget ends, while the helpers load bytes, run a step
 * and hand back the log. ResetBus has to come before the first run, since it installs the lineTick
 * that LineTick calls; an empty std::function would throw.
 */
#include "test_bus.h"

#include <cstdio>
#include <cstring>

#include "cpu_run.h"

TestBus Bus;

uint8_t TestBus::BusRead(uint16_t address)
{
    if (logging) log.push_back({BusOp::Read, address, memory[address]});
    return memory[address];
}

void TestBus::BusWrite(uint16_t address, uint8_t value)
{
    if (logging) log.push_back({BusOp::Write, address, value});
    memory[address] = value;
}

uint8_t TestBus::PortIn(uint8_t port)
{
    if (logging) log.push_back({BusOp::In, port, portValue[port]});
    return portValue[port];
}

void TestBus::PortOut(uint8_t port, uint8_t value)
{
    // The value goes to the log alone: portValue is untouched, so a later PortIn still reads what
    // the test set.
    if (logging) log.push_back({BusOp::Out, port, value});
}

uint16_t TestBus::LineTick(CpuState& cpu)
{
    ++lineTicks;
    return lineTick(cpu);
}

void TestBus::Log(const char* line)
{
    std::fputs(line, stdout);
}

template uint16_t CpuRun<TestBus>(CpuState&, TestBus&);
template void CpuInterrupt<TestBus>(CpuState&, TestBus&, uint16_t);

void ResetBus()
{
    std::memset(Bus.memory, 0, sizeof Bus.memory);
    std::memset(Bus.portValue, 0xFF, sizeof Bus.portValue);
    Bus.log.clear();
    Bus.logging = false;
    Bus.lineTick = [](CpuState&) { return IntQuit; };
    Bus.lineTicks = 0;
    Bus.ForgetReports();
}

void Load(uint16_t address, std::initializer_list<uint8_t> bytes)
{
    // The address is 16 bits wide, so bytes loaded past 0xFFFF go on at 0x0000.
    for (uint8_t b : bytes) Bus.memory[address++] = b;
}

CpuState MakeCpu()
{
    CpuState cpu{};
    cpu.CyclePeriod = 100000;
    CpuReset(cpu);
    return cpu;
}

int Step(CpuState& cpu, int32_t budget)
{
    int32_t left = 0;
    auto saved = Bus.lineTick;
    // Notes the count at the budget's end, overshoot included: a budget of 1 and a 4-cycle
    // instruction leave -3, and 1 - (-3) gives 4. The lambda holds a reference to a local, so the
    // saved tick must be back before Step returns.
    Bus.lineTick = [&left](CpuState& c) {
        left = c.CycleCount;
        return IntQuit;
    };
    cpu.CycleCount = budget;
    CpuRun(cpu, Bus);
    Bus.lineTick = saved;
    return budget - left;
}

std::vector<BusEvent> StepLogged(CpuState& cpu)
{
    Bus.log.clear();
    Bus.logging = true;
    Step(cpu);
    Bus.logging = false;
    return Bus.log;
}

std::string Describe(const std::vector<BusEvent>& log)
{
    // Indexed by BusOp, so the names keep the enum's order.
    static const char* names[] = {"read", "write", "in", "out"};
    std::string text;
    for (const BusEvent& e : log) {
        char line[48];
        std::snprintf(line, sizeof line, "%s %04X %02X; ", names[static_cast<int>(e.op)], e.address, e.value);
        text += line;
    }
    return text;
}
