// Register writes: the screen mode and the table positions are decoded here, once, so that the
// line refreshers only index memory.
#include <cstring>

#include "video.h"

const ScreenMode ScreenModeTable[ScreenModeCount] = {
    // refresher               ChrTab ColTab ChrGen SprTab
    {RefreshTextLine, 0x7F, 0x00, 0x3F, 0x00},
    {RefreshGraphics1Line, 0x7F, 0xFF, 0x3F, 0xFF},
    {RefreshGraphics2Line, 0x7F, 0x80, 0x3C, 0xFF},
    {RefreshMulticolourLine, 0x7F, 0x00, 0x3F, 0xFF},
};

namespace {

// Size of one step of each table register.
constexpr uint32_t ChrTabUnit = 0x400;
constexpr uint32_t ColTabUnit = 0x40;
constexpr uint32_t ChrGenUnit = 0x800;
constexpr uint32_t SprTabUnit = 0x80;
constexpr uint32_t SprGenUnit = 0x800;

// Bits the chip keeps of each register; the simplified picture keeps them all.
constexpr uint8_t RegisterBits[VdpRegisterCount] = {0x03, 0xFB, 0x0F, 0xFF, 0x07, 0x7F, 0x07, 0xFF};

// Mode bits gathered as (M3, R0 bit 2, R0 bit 3, M2, M1) in bits 0-4.
constexpr int ModeBitsNone = 0x00;
constexpr int ModeBitsM3 = 0x01;
constexpr int ModeBitsM2 = 0x08;
constexpr int ModeBitsM1 = 0x10;

int ModeBits(uint8_t reg0, uint8_t reg1)
{
    return ((reg0 & Reg0ModeBits) >> 1) | (reg1 & Reg1ModeBits);
}

// Mode for a combination of mode bits; mixed combinations keep the mode that was set.
uint8_t ModeFromBits(int bits, uint8_t current)
{
    switch (bits) {
    case ModeBitsNone: return ModeGraphics1;
    case ModeBitsM3: return ModeGraphics2;
    case ModeBitsM2: return ModeMulticolour;
    case ModeBitsM1: return ModeText;
    default: return current;
    }
}

void SetChrTab(VdpState& vdp, uint8_t value)
{
    vdp.ChrTab = (value & ScreenModeTable[vdp.ScrMode].ChrTabMask) * ChrTabUnit;
}
void SetColTab(VdpState& vdp, uint8_t value)
{
    vdp.ColTab = (value & ScreenModeTable[vdp.ScrMode].ColTabMask) * ColTabUnit;
}
void SetChrGen(VdpState& vdp, uint8_t value)
{
    vdp.ChrGen = (value & ScreenModeTable[vdp.ScrMode].ChrGenMask) * ChrGenUnit;
}
void SetSprTab(VdpState& vdp, uint8_t value)
{
    vdp.SprTab = (value & ScreenModeTable[vdp.ScrMode].SprTabMask) * SprTabUnit;
}
void SetSprGen(VdpState& vdp, uint8_t value)
{
    vdp.SprGen = (value & Reg6Mask) * SprGenUnit;
}

void SelectMode(VdpState& vdp, int bits)
{
    const uint8_t mode = ModeFromBits(bits, vdp.ScrMode);
    if (mode == vdp.ScrMode) {
        return;
    }
    vdp.ScrMode = mode;
    SetChrTab(vdp, vdp.Regs[2]);
    SetColTab(vdp, vdp.Regs[3]);
    SetChrGen(vdp, vdp.Regs[4]);
    SetSprTab(vdp, vdp.Regs[5]);
    SetSprGen(vdp, vdp.Regs[6]);
}

}  // namespace

void VdpWriteRegister(VideoChip& video, int reg, uint8_t value)
{
    VdpState& vdp = video.Vdp;
    reg &= VdpRegisterCount - 1;
    if (video.Accurate) {
        value &= RegisterBits[reg];
    }
    switch (reg) {
    case 0: SelectMode(vdp, ModeBits(value, vdp.Regs[1])); break;
    case 1: SelectMode(vdp, ModeBits(vdp.Regs[0], value)); break;
    case 2: SetChrTab(vdp, value); break;
    case 3: SetColTab(vdp, value); break;
    case 4: SetChrGen(vdp, value); break;
    case 5: SetSprTab(vdp, value); break;
    case 6:
        value &= Reg6Mask;
        SetSprGen(vdp, value);
        break;
    case 7:
        vdp.FgColour = value >> 4;
        vdp.BgColour = value & 0x0F;
        RebuildShownColours(video);
        break;
    }
    vdp.Regs[reg] = value;
}

const char* VdpStateProblem(const VdpState& vdp)
{
    // Regs[0-5] and Regs[7], Status, LatchByte and ReadAhead: every byte is one the chip can hold
    // (the simplified picture keeps every register bit).
    if ((vdp.Regs[6] & ~Reg6Mask) != 0) {
        return "Regs[6] holds bits the chip does not keep";
    }
    uint8_t latch;
    std::memcpy(&latch, &vdp.LatchEmpty, 1);
    if (latch > 1) {
        return "LatchEmpty is neither true nor false";
    }
    if (vdp.ReadAddress >= VideoRamSize || vdp.WriteAddress >= VideoRamSize) {
        return "ReadAddress or WriteAddress is past 16 KB";
    }
    if (vdp.ScrMode >= ScreenModeCount) {
        return "ScrMode is past the four screen modes";
    }
    // A mixed combination of mode bits keeps whichever mode was set; a plain one sets its own.
    constexpr uint8_t NoMode = 0xFF;
    if (ModeFromBits(ModeBits(vdp.Regs[0], vdp.Regs[1]), NoMode) != NoMode &&
        ModeFromBits(ModeBits(vdp.Regs[0], vdp.Regs[1]), NoMode) != vdp.ScrMode) {
        return "ScrMode is not the mode registers 0 and 1 select";
    }
    const ScreenMode& mode = ScreenModeTable[vdp.ScrMode];
    if (vdp.ChrTab != (vdp.Regs[2] & mode.ChrTabMask) * ChrTabUnit) {
        return "ChrTab is not where register 2 puts it";
    }
    if (vdp.ColTab != (vdp.Regs[3] & mode.ColTabMask) * ColTabUnit) {
        return "ColTab is not where register 3 puts it";
    }
    if (vdp.ChrGen != (vdp.Regs[4] & mode.ChrGenMask) * ChrGenUnit) {
        return "ChrGen is not where register 4 puts it";
    }
    if (vdp.SprTab != (vdp.Regs[5] & mode.SprTabMask) * SprTabUnit) {
        return "SprTab is not where register 5 puts it";
    }
    if (vdp.SprGen != (vdp.Regs[6] & Reg6Mask) * SprGenUnit) {
        return "SprGen is not where register 6 puts it";
    }
    if (vdp.FgColour != (vdp.Regs[7] >> 4) || vdp.BgColour != (vdp.Regs[7] & 0x0F)) {
        return "FgColour or BgColour is not register 7's";
    }
    return nullptr;
}
