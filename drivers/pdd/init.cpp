// Initialisation: banner, defaults, calibration, the timer, the detection line, the entry for the
// virtual driver.
#include <cstring>
#include <string_view>

#include "dravik.h"

namespace {

constexpr std::string_view Banner = "\nOrvane Joystick Device Driver Version 1.0\n\r";
constexpr std::string_view NoSticks = "WARNING: No joysticks detected\n\r\n";
constexpr std::string_view StickBOnly = "Joystick B detected and calibrated\n\r\n";
constexpr std::string_view StickAOnly = "Joystick A detected and calibrated\n\r\n";
constexpr std::string_view BothSticks = "Joysticks A and B detected and calibrated\n\r\n";

// The whole code segment stays resident: nothing of the driver is needed only at start-up.
constexpr uint16_t ResidentCodeEnd = 0xFFFF;

void Print(std::string_view text)
{
    KernelConsoleWrite(ConsoleHandle, text.data(), text.size());
}

// Runs before the timer handler is installed, so the first tick finds a complete configuration.
// StickFlags and Thresholds are not set here.
void SetDefaults()
{
    using dravik::StoreWord;
    GameState& game = Dravik.Game;
    // SetConfig refuses a record without these two words, so a client can read the configuration,
    // change it and write it back.
    StoreWord(game.Config.Mode, GameModeWord);
    StoreWord(game.Config.Check, GameCheckWord);
    StoreWord(game.Config.SampleTicks, DefaultSampleTicks);
    StoreWord(game.Config.Reserved[1], 0);
    StoreWord(game.Config.Reserved[2], 0);
    StoreWord(Dravik.SampleEvent, 0);
    StoreWord(Dravik.ButtonEvent, 0);
    // Starts equal to SampleTicks, the same pairing SetConfig keeps.
    StoreWord(Dravik.TickCountdown, DefaultSampleTicks);
    // Low must not be 0: SetDigital refuses such an axis too.
    for (GameAxisWords& axis : game.DigitalValues.Axis) {
        StoreWord(axis.Low, DigitalLowDefault);
        StoreWord(axis.Centre, DigitalCentreDefault);
        StoreWord(axis.High, DigitalHighDefault);
    }
}

// Any nonzero flag word counts as a detected stick, so this has to follow Calibrate.
std::string_view Detection()
{
    const bool a = dravik::LoadWord(Dravik.Game.Config.StickFlags[0]) != 0;
    const bool b = dravik::LoadWord(Dravik.Game.Config.StickFlags[1]) != 0;
    if (a && b) return BothSticks;
    if (a) return StickAOnly;
    if (b) return StickBOnly;
    return NoSticks;
}

}  // namespace

namespace dravik {

uint16_t Init(RequestPacket& packet)
{
    // Saved first because the DevHlp calls below and in the other commands pass it on.
    Dravik.DevHlp = PacketDword(packet, InitDevHlp);
    SetPacketWord(packet, InitCodeEnd, ResidentCodeEnd);
    SetPacketWord(packet, InitDataEnd, static_cast<uint16_t>(sizeof(DravikData)));
    StoreWord(Dravik.PortOwner, PortFree);
    StoreWord(Dravik.SamplingUsers, 0);
    StoreWord(Dravik.OpenCount, 0);

    Print(Banner);
    // EventId adds a word's offset to this base. With base 0 the identifiers are bare offsets,
    // still distinct within the segment.
    if (!DevHlpLinear(Dravik.DevHlp, DravikDataSelector, 0, Dravik.DataLinear)) Dravik.DataLinear = 0;
    SetDefaults();
    Calibrate();
    // Ticks may arrive from here on, so the defaults, DataLinear and calibration must already be
    // in place.
    if (!DevHlpSetTimerHandler(Dravik.DevHlp, TimerEntry)) return StatusGeneralError;
    Print(Detection());

    // The header's name fills its field with no terminator, so it is copied and ended here,
    // trailing spaces kept.
    char name[DeviceNameLength + 1];
    std::memcpy(name, Dravik.Header.Name, DeviceNameLength);
    name[DeviceNameLength] = '\0';
    if (!DevHlpRegisterPddEntry(Dravik.DevHlp, name, PddEntry)) return StatusGeneralError;
    return StatusDone;
}

}  // namespace dravik
