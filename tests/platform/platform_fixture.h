// A headless platform per test, a client window procedure that records what it receives, and
// temporary files.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "os2.h"
#include "platform.h"
#include "test_hooks.h"

// Gives a test a freshly started platform and records the messages that reach its windows. Windows
// from MakeWindow use RecordingProcedure, which adds to Log, offers the message to React and
// otherwise falls back to the default procedure. Log and React are shared by the whole program, so
// SetUp resets both to keep tests apart. Start fills Hab and Hmq, which the window and queue calls
// need, and a test may call it again with its own options.
struct Received {
    HWND Window;
    ULONG Message;
    MPARAM Param1;
    MPARAM Param2;
};

// Everything the recording procedure saw, in order.
inline std::vector<Received> Log;
// Optional behaviour: return true with a result to answer instead of the default procedure.
inline std::function<bool(HWND, ULONG, MPARAM, MPARAM, MRESULT&)> React;

// Logs before asking React, so a message that React answers is recorded as well.
inline MRESULT RecordingProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Log.push_back({hwnd, msg, mp1, mp2});
    MRESULT result = nullptr;
    if (React && React(hwnd, msg, mp1, mp2, result)) return result;
    switch (msg) {
    // A null result lets the creation of the window go on.
    case WM_CREATE: return nullptr;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

inline std::vector<ULONG> MessagesOf(HWND hwnd)
{
    std::vector<ULONG> messages;
    for (const Received& entry : Log) {
        if (entry.Window == hwnd) messages.push_back(entry.Message);
    }
    return messages;
}

inline int CountOf(ULONG message)
{
    int count = 0;
    for (const Received& entry : Log) count += entry.Message == message ? 1 : 0;
    return count;
}

constexpr ULONG StandardFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST;

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log.clear();
        React = nullptr;
        PlatformClearResources();
        // A parameterized test has a slash in its name, which turns into a nested directory;
        // create_directories makes both levels.
        Directory = std::filesystem::temp_directory_path() /
                    ("pelkor-platform-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes what an interrupted run may have left, so old files cannot affect the test.
        std::filesystem::remove_all(Directory);
        std::filesystem::create_directories(Directory);
        Start(PlatformOptions{});
    }

    void TearDown() override
    {
        std::string error;
        // The result is ignored because a test may have stopped the platform itself.
        PlatformStop(error);
        // React may hold references to locals of the test that has just ended.
        React = nullptr;
        std::filesystem::remove_all(Directory);
    }

    // A failed assertion leaves only this function, not the test that called it.
    void Start(const PlatformOptions& options)
    {
        std::string error;
        ASSERT_TRUE(PlatformStart(options, error)) << error;
        Hab = WinInitialize(0);
        Hmq = WinCreateMsgQueue(Hab, 0);
        ASSERT_NE(Hmq, NULLHANDLE);
    }

    // A registered class and a standard window with that client; the frame is returned.
    HWND MakeWindow(HWND& client, ULONG flags = StandardFlags, ULONG resources = 0)
    {
        // Runs for each window, so registering the same class again has to succeed.
        EXPECT_TRUE(WinRegisterClass(Hab, "TestClient", RecordingProcedure, CS_SIZEREDRAW, 0));
        ULONG createFlags = flags;
        HWND frame =
            WinCreateStdWindow(HWND_DESKTOP, 0, &createFlags, "TestClient", nullptr, 0, NULLHANDLE, resources, &client);
        EXPECT_NE(frame, NULLHANDLE);
        return frame;
    }

    std::string PathOf(const std::string& name) const { return (Directory / name).string(); }

    static void WriteText(const std::string& path, const std::string& text)
    {
        // Binary mode keeps line ends as given, so tests can compare exact bytes.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

    static std::string ReadText(const std::string& path)
    {
        std::string text;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        // A missing file reads as empty text, not as a failure.
        if (file == nullptr) return text;
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
        std::fclose(file);
        return text;
    }

    // Removes and dispatches everything queued now (including WM_PAINT), without waiting.
    void Drain()
    {
        QMSG message{};
        // The guard ends the loop even if a window keeps asking to be painted.
        for (int guard = 0; guard < 1000 && WinPeekMsg(Hab, &message, NULLHANDLE, 0, 0, PM_REMOVE); ++guard) {
            WinDispatchMsg(Hab, &message);
        }
    }

    HAB Hab = NULLHANDLE;
    HMQ Hmq = NULLHANDLE;
    std::filesystem::path Directory;
};
