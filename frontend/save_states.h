// Desktop front end: save states in slots and rewinding while Backspace is held.
// Part of the front end described in frontend.h; the program includes frontend.h for all of it.
#pragma once

#include <cstdint>

#include "console.h"
#include "emulation_settings.h"
#include "os2.h"
#include "video/video.h"

// ---------------------------------------------------------------------------------------------
// Save states and rewind (save_states.cpp)
//
// F5 saves the console into the current slot, F7 loads it back (shown at once while paused), F6
// picks the next of the ten slots and Shift+F6 the one before; the status line shows the slot.
// Slot files live in a "states" folder beside the profile, one per cartridge and slot
// ("NAME-HASH.N.state": NAME the cartridge file's name without its extension, for the reader;
// HASH the cartridge's bytes' identity, 16 hex digits, so that two cartridges of one name in
// different folders keep slots of their own, and one cartridge keeps its slots wherever it is
// moved): the profile's folder is the one the program already writes, and a tool or test that
// gives its own profile gets its own slots. A slot that has no such file is loaded from the older
// name, "NAME.N.state", when that exists (the state inside names its cartridge, so another
// cartridge's is refused); saving always writes the new name. Holding Backspace runs the console
// backwards, one frame per frame shown, silently.

constexpr int32_t SaveSlotCount = 10;
extern int32_t SaveSlot;  // 0-9
// The last slot action's word for the status line ("saved", "loaded"), or empty.
extern const char* SlotNote;
extern ULONG SlotNoteTime;  // when SlotNote was set (StatusNoteTime)

// Writes the console's state to a file: a temporary file beside it, renamed over it only once
// complete, so a failed save leaves the previous file whole. Null on success, else the reason.
const char* SaveStateFile(const char* path);
// Loads a state file into the console; null on success, else the reason (the console unchanged).
const char* LoadStateFile(const char* path);
// The file of a slot for the running cartridge; false when there is none or the path does not fit.
bool SlotFilePath(char* path, size_t size, int32_t slot);
// The same for any profile, cartridge path and cartridge hash; and the older name, without it.
bool SlotFileName(char* path, size_t size, const char* profilePath, const char* cartridgePath, uint64_t hash,
                  int32_t slot);
bool OldSlotFileName(char* path, size_t size, const char* profilePath, const char* cartridgePath, int32_t slot);
// The keys' commands; a failure is shown in a message box.
void SaveToSlot();
void LoadFromSlot();
void NextSaveSlot();
void PreviousSaveSlot();
// Once per frame from FramePoll: one frame back while Backspace is held.
void RewindStep();
