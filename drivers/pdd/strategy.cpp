// The strategy routine: the dispatcher and the command table.
#include <iterator>

#include "dravik.h"

namespace {

// The printer category's activate-font request reaches every character device; it is refused
// before the command code is looked at.
constexpr uint8_t PrinterCategory = 5;
constexpr uint8_t ActivateFont = 0x48;

typedef uint16_t (*CommandHandler)(RequestPacket& packet);

uint16_t Done(RequestPacket&)
{
    return StatusDone;
}

uint16_t NotSupported(RequestPacket&)
{
    return StatusUnknownCommand;
}

// Indexed by command code.
constexpr CommandHandler CommandTable[] = {
    dravik::Init,          // 0 initialise
    NotSupported,          // 1 media check
    NotSupported,          // 2 build parameter block
    Done,                  // 3 reserved
    Done,                  // 4 read: nothing is transferred, the count stays as it came
    Done,                  // 5 non-destructive read
    Done,                  // 6 input status
    Done,                  // 7 input flush
    Done,                  // 8 write: nothing is transferred
    NotSupported,          // 9 write with verify
    Done,                  // 10 output status
    Done,                  // 11 output flush
    Done,                  // 12 reserved
    dravik::Open,          // 13 open
    dravik::Close,         // 14 close
    NotSupported,          // 15 removable media
    dravik::GenericIoctl,  // 16 generic IOCtl
};
constexpr uint8_t CommandCount = 17;
static_assert(std::size(CommandTable) == CommandCount);

uint16_t Dispatch(RequestPacket& packet)
{
    if (PacketByte(packet, IoctlCategory) == PrinterCategory && PacketByte(packet, IoctlFunction) == ActivateFont) {
        return StatusUnknownCommand;
    }
    const uint8_t command = PacketByte(packet, PacketCommand);
    if (command >= CommandCount) return StatusUnknownCommand;
    return CommandTable[command](packet);
}

}  // namespace

void DravikStrategy(RequestPacket& packet)
{
    SetPacketWord(packet, PacketStatus, Dispatch(packet));
}
