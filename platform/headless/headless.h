// The headless backend: deterministic runs for tests, golden images and automation.
//
// Models: a virtual clock in microseconds that only sleeps advance (DosSleep, the frame pacer,
// and a wait for input, which lets one frame period pass); input from a script released at
// frame boundaries (PlatformFrameBoundary), the run's end as Esc pressed and released at the
// start of its last frame; message boxes logged on standard error as "messagebox: TITLE: TEXT"
// and answered from the script (OK by default); the file dialog answered from the script
// (cancel by default); sessions logged and never started; a waveaudio device that plays on the
// virtual clock and can append what it plays to a WAV file.
//
// Frames are numbered from 0, the first FramePoll. While the program waits for input (paused,
// or in a modal dialog) each wait counts as one frame, so a script can end a pause or drive a
// dialog. Once the run has ended and the program still waits, it gets WM_QUIT.
//
// Deliberately not: real time, a screen, sound output.
//
// How it is used: PlatformStart with PlatformBackend::Headless installs it; tests read the logs below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend.h"
#include "platform.h"

extern const BackendOps HeadlessBackend;

bool HeadlessStart(const PlatformOptions& options, std::string& error);
// Finishes the WAV file; false with the first problem of the run (WAV, screenshots).
bool HeadlessStop(std::string& error);

// The number of the next frame boundary (frames counted so far).
int64_t HeadlessFrameNumber();

struct HeadlessSession {
    std::string Program;
    std::vector<std::string> Arguments;
};
const std::vector<HeadlessSession>& HeadlessSessions();

struct HeadlessMessageBox {
    std::string Title;
    std::string Text;
    ULONG Style = 0;
    ULONG Answer = 0;
};
const std::vector<HeadlessMessageBox>& HeadlessMessageBoxes();

// The headless waveaudio device (headless_audio.cpp).
ULONG HeadlessAudioOpen(WaveDevice& device);
void HeadlessAudioStart(WaveDevice& device);
void HeadlessAudioStop(WaveDevice& device);
void HeadlessAudioClose(WaveDevice& device);
uint64_t HeadlessAudioPlayed(WaveDevice& device);
// Plays every device up to the clock's time.
void HeadlessAudioCatchUp(uint64_t now);
bool HeadlessAudioBegin(const std::string& wavPath, std::string& error);
bool HeadlessAudioEnd(std::string& error);
