// Desktop front end: screenshots, sound recordings and videos the player takes while playing.
// Part of the front end described in frontend.h; the program includes frontend.h for all of it.
//
// Models: F12 writes the console's picture at its own size (256 x 192, without the border or
// the scope) through the palette of the picture in use, as a PNG file; Shift+F12 starts and stops
// a WAV recording of what the sound stream queues for the device (16-bit samples in the accurate
// picture, 8-bit in the simplified one). Both go into a folder beside the profile (screenshots/,
// recordings/), named after the cartridge with the first free four-digit number, NAME-0001.png
// and on: an existing file is never written over. The status line says where a screenshot went,
// and shows "REC" while a recording runs.
//
// Deliberately not: the window's scaled or filtered picture (the console's own pixels are what
// compares with other runs), a choice of folder, or sound while nothing renders (a pause, a
// dialog, rewinding or fast-forward leave no gap of silence in the file).
#pragma once

#include <cstdint>
#include <string>

#include "console.h"
#include "png_file.h"

// The folder called `name` in the profile's folder ("." for a profile given without one).
std::string CaptureFolder(const std::string& profilePath, const char* name);
// The cartridge's file name without its folder and extension; "pelkor" for none.
std::string CaptureBaseName(const std::string& cartridgePath);
// folder/NAME-NNNN.EXTENSION with the lowest number from 0001 that names nothing there yet; empty
// when all 9999 are taken.
std::string NextCaptureName(const std::string& folder, const std::string& name, const char* extension);
// The console's picture, 256 x 192, through its palette.
RgbPicture ConsoleScreenshot(const Console& console);

// F12: the running console's picture into the next screenshot file; false (and the status line
// says why) when there is no console or the file could not be written.
bool TakeScreenshot();
// Shift+F12: starts a recording into the next recordings/ file, or finishes the one running.
void ToggleRecording();
bool RecordingRuns();
// Finishes a running recording (the program ends).
void StopRecording();
// Ctrl+F12: a video as a sequence of PNG files, one per frame the console runs (the pictures
// F12 saves), in a folder of its own under videos/ beside the profile (videos/NAME-0001/
// frame-000001.png and on); the status line shows "VID" while it runs. A frame that cannot be
// written ends the recording and the status line says why.
void ToggleVideoRecording();
bool VideoRecordingRuns();
void StopVideoRecording();
// Once per frame the console has run: the frame into the running video.
void RecordVideoFrame();
// What the status line adds: where the last screenshot went, or why it failed, for a few seconds
// (StatusNoteMilliseconds); "" for nothing.
const char* CaptureNote();
