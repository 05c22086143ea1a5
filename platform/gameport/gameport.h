// The PC game port at I/O address 0x201, moved by the host's sticks.
//
// Models: four one-shot timers, one per axis (stick A X, A Y, B X, B Y in bits 0-3), started
// together by any write to the port. After the write an axis bit reads 1 for a number of reads
// that grows with the axis's deflection, then 0: GamePortRestReads at the centre, fewer towards
// left or up, more towards right or down. An absent stick's axes never time out, as no
// potentiometer closes the circuit. The four buttons read in bits 4-7, active low: A button 1,
// A button 2, B button 1, B button 2; an absent stick's buttons read released. A stick's
// position is taken when the one-shots start.
//
// Deliberately not: real time. A one-shot's length is counted in port reads, so a measurement by
// polling gives the same count however fast the host is, and runs stay deterministic. No noise,
// no drift, no second game port.
//
// How it is called: the platform copies HostSticks into the port (GamePortSetSticks) when it
// starts and at every frame boundary, after the script or the host has moved them; the desktop
// backend calls PlatformSetHostStick from its joystick events, which moves HostSticks and the
// port at once. The kernel routes port 0x201 to GamePortRead and GamePortWrite. Any thread may
// call them; each word of the port's state is a relaxed atomic, as the hardware's lines are.
#pragma once

#include <cstdint>

#include "platform.h"

constexpr uint32_t GamePortRestReads = 240;   // an axis at its centre
constexpr uint32_t GamePortSwingReads = 200;  // taken at full left or up, added at full right or down
constexpr uint8_t GamePortAxisBits = 0x0F;
constexpr uint8_t GamePortButtonBits = 0xF0;

// How many reads an axis at this position (-1.0 .. 1.0, 0 the centre) keeps its bit at 1.
uint32_t GamePortAxisReads(double position);

void GamePortSetStick(int stick, const HostStick& position);
// One axis (0 A-X, 1 A-Y, 2 B-X, 3 B-Y) given a length in reads directly, as a potentiometer of
// any value would: counts that positions from -1 to 1 do not reach (a worn or odd stick).
void GamePortSetAxisReads(int axis, uint32_t reads);
void GamePortSetSticks(const HostStick (&sticks)[HostStickCount]);
// Both sticks absent, the one-shots idle (every axis bit 0).
void GamePortReset();

// Any value starts the four one-shots.
void GamePortWrite(uint8_t value);
uint8_t GamePortRead();

// The host (desktop joystick events) moves stick 0 (A) or 1 (B): HostSticks and the port.
// Other indices are ignored.
void PlatformSetHostStick(int stick, const HostStick& position);
