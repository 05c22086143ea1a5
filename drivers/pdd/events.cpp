// Waiting for an event and waking its waiters. An event word is 1 while somebody waits on it.
#include "dravik.h"

namespace dravik {

uint32_t EventId(const uint16_t& word)
{
    const auto offset = reinterpret_cast<const uint8_t*>(&word) - reinterpret_cast<const uint8_t*>(&Dravik);
    return Dravik.DataLinear + static_cast<uint32_t>(offset);
}

bool Wait(uint16_t& word)
{
    // Setting the word and blocking are one step for the timer: it cannot wake in between.
    KernelDisableInterrupts();
    StoreWord(word, 1);
    while (LoadWord(word) == 1) {
        // Returns with interrupts enabled.
        if (!DevHlpBlock(Dravik.DevHlp, EventId(word))) return false;
        KernelDisableInterrupts();
    }
    KernelEnableInterrupts();
    return true;
}

void Wake(uint16_t& word)
{
    if (LoadWord(word) == 0) return;
    DevHlpRun(Dravik.DevHlp, EventId(word));
    StoreWord(word, 0);
}

}  // namespace dravik
