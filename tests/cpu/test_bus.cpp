#include "test_bus.h"

#include <cstdio>
#include <cstring>

TestBus Bus;

uint8_t BusRead(uint16_t address) {
    if (Bus.logging) Bus.log.push_back({BusOp::Read, address, Bus.memory[address]});
    return Bus.memory[address];
}

void BusWrite(uint16_t address, uint8_t value) {
    if (Bus.logging) Bus.log.push_back({BusOp::Write, address, value});
    Bus.memory[address] = value;
}

uint8_t PortIn(uint8_t port) {
    if (Bus.logging) Bus.log.push_back({BusOp::In, port, Bus.portValue[port]});
    return Bus.portValue[port];
}

void PortOut(uint8_t port, uint8_t value) {
    if (Bus.logging) Bus.log.push_back({BusOp::Out, port, value});
}

uint16_t LineTick(CpuState& cpu) {
    ++Bus.lineTicks;
    return Bus.lineTick(cpu);
}

void ResetBus() {
    std::memset(Bus.memory, 0, sizeof Bus.memory);
    std::memset(Bus.portValue, 0xFF, sizeof Bus.portValue);
    Bus.log.clear();
    Bus.logging = false;
    Bus.lineTick = [](CpuState&) { return IntQuit; };
    Bus.lineTicks = 0;
}

void Load(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) Bus.memory[address++] = b;
}

CpuState MakeCpu() {
    CpuState cpu{};
    cpu.CyclePeriod = 100000;
    CpuReset(cpu);
    return cpu;
}

int Step(CpuState& cpu, int32_t budget) {
    int32_t left = 0;
    auto saved = Bus.lineTick;
    Bus.lineTick = [&left](CpuState& c) {
        left = c.CycleCount;
        return IntQuit;
    };
    cpu.CycleCount = budget;
    CpuRun(cpu);
    Bus.lineTick = saved;
    return budget - left;
}

std::vector<BusEvent> StepLogged(CpuState& cpu) {
    Bus.log.clear();
    Bus.logging = true;
    Step(cpu);
    Bus.logging = false;
    return Bus.log;
}

std::string Describe(const std::vector<BusEvent>& log) {
    static const char* names[] = {"read", "write", "in", "out"};
    std::string text;
    for (const BusEvent& e : log) {
        char line[48];
        std::snprintf(line, sizeof line, "%s %04X %02X; ", names[static_cast<int>(e.op)], e.address, e.value);
        text += line;
    }
    return text;
}
