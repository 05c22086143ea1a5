// The kernel booted with a manual timer and the drivers a test names, the DOS-session manager on
// top, and an observer that keeps what sessions did as transcript lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel.h"
#include "vdm.h"

// Adds a line to the transcript, as a test's own driver reports what it did.
void NoteEvent(std::string line);

class VddTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Boots again (the sticks stay as the port has them) and sets the observer.
    void Boot(std::vector<const DeviceDriverImage*> drivers);
    // A new session once its create hooks have run; 0 when it was not created.
    uint32_t Create();
    // Queues through the call and waits until the sessions have settled.
    template <typename Call>
    void Settled(Call call)
    {
        call();
        VdmSettle();
    }
    // The bytes of K reads of the port.
    std::vector<uint8_t> Read(uint32_t session, uint32_t count, uint16_t port = GamePortNumber);
    // Transcript lines since the last call: "read", "blocked", "done", "terminated", "not created",
    // "popup ALLOWED -> ANSWER", "request R -> RESULT", each after the session handle (requests
    // without one).
    std::vector<std::string> Events();
};
