// Request packet fields: little-endian words and double words at byte offsets. An offset that
// would pass the packet's end reads 0 and writes nothing.
#include "kernel.h"

namespace {

// The sign test comes first because a negative offset could still pass the sum: offset -1 with
// size 1 gives 0.
bool Fits(int offset, int size)
{
    return offset >= 0 && offset + size <= RequestPacketSize;
}

}  // namespace

uint8_t PacketByte(const RequestPacket& packet, int offset)
{
    return Fits(offset, 1) ? packet.Bytes[offset] : 0;
}

uint16_t PacketWord(const RequestPacket& packet, int offset)
{
    if (!Fits(offset, 2)) return 0;
    // The bytes widen to int before the shift, so the high one keeps its bits: 0x34 followed by
    // 0x12 reads as 0x1234.
    return static_cast<uint16_t>(packet.Bytes[offset] | packet.Bytes[offset + 1] << 8);
}

uint32_t PacketDword(const RequestPacket& packet, int offset)
{
    // All four bytes are tested at once. Left to PacketWord alone, a double word straddling the
    // end would come back as its low half instead of 0.
    if (!Fits(offset, 4)) return 0;
    return static_cast<uint32_t>(PacketWord(packet, offset)) | static_cast<uint32_t>(PacketWord(packet, offset + 2))
                                                                   << 16;
}

void SetPacketByte(RequestPacket& packet, int offset, uint8_t value)
{
    if (Fits(offset, 1)) packet.Bytes[offset] = value;
}

void SetPacketWord(RequestPacket& packet, int offset, uint16_t value)
{
    if (!Fits(offset, 2)) return;
    packet.Bytes[offset] = static_cast<uint8_t>(value);
    packet.Bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void SetPacketDword(RequestPacket& packet, int offset, uint32_t value)
{
    // Without this test a value straddling the end would be half written, its low word stored and
    // its high word dropped.
    if (!Fits(offset, 4)) return;
    SetPacketWord(packet, offset, static_cast<uint16_t>(value));
    SetPacketWord(packet, offset + 2, static_cast<uint16_t>(value >> 16));
}
