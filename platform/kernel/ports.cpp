// Port input and output: the game port at 0x201, an open bus everywhere else.
#include "gameport.h"
#include "kernel.h"

uint8_t KernelInByte(uint16_t port)
{
    switch (port) {
    case GamePortNumber: return GamePortRead();
    default: return OpenBusByte;
    }
}

void KernelOutByte(uint16_t port, uint8_t value)
{
    switch (port) {
    case GamePortNumber: GamePortWrite(value); return;
    default: return;
    }
}
