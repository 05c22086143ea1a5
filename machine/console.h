// The console as a value: what a front end needs to build one, run it a frame at a time, show its
// picture, play its sound, save, load and go back.
//
// Models: one ColecoVision console with the Super Game Module fitted and one cartridge, built from
// a description (the BIOS and cartridge bytes, the options, a log hook) and owned by its caller.
// Consoles share nothing: two in one process run independently of each other.
//
// Deliberately not: files, devices, pacing, the sound device's stream, or any loop. The caller
// reads the files, keeps their bytes alive for as long as the console lives (the console keeps
// views of them, not copies), and calls RunFrame once a frame.
//
// How it is called: CreateConsole (null with the reason when the bytes cannot make a console),
// then per frame RunFrame with the frame's controller words (and a sound buffer when the caller
// plays sound), ConsolePicture / ConsolePalette to show it; between frames EncodeSaveState,
// DecodeSaveState, RewindFrames and ResetConsole; DestroyConsole (or ConsolePtr) at the end. The console's
// internals (machine.h) are for the machine's own files and its tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "video/video.h"

struct Console;

// A ROM image as the program read it from its file; the console keeps a view of the bytes.
struct RomImage {
    const char* Name;                // the file, as progress lines and failures name it
    bool Found;                      // false: the file could not be opened, or gave no byte but an error
    std::span<const uint8_t> Bytes;  // the file's first bytes, as many as the machine may use
    uint64_t FileSize;               // the whole file's size; Bytes.size() when it could not be measured
};

constexpr uint8_t DefaultVerboseLevel = 5;
constexpr uint8_t VerboseIllegalOps = 0x04;
constexpr int ControllerCount = 2;

// Which board a cartridge is put on. Auto recognises the MegaCart (its header in the last 16 KB)
// and the Activision board (a 64 KB file with its header at the start, taken as carrying a
// 24C256); the others put a cartridge with a header at its start on the Activision board with
// that EEPROM, whatever its size (up to 64 KB).
enum class BoardChoice : uint8_t { Auto, Activision24C02, Activision24C256 };

// What is plugged into a controller port. Every kind has the hand controller's keypad, stick and
// two fire buttons in its word; the others add a spinner, read as the console reads one: each
// step pulls the port's bit 4 low for a while (bit 5 too when it turns backwards, in the stick's
// half) and raises the processor's maskable interrupt. The Super Action Controller's speed roller
// is its port's spinner (its purple and blue buttons are keys 12 and 13, its yellow and orange
// the left and right fire buttons, fire B and A); the roller controller is one on each port
// (X on port 1, Y on port 2, each port set to Roller); the driving wheel's wheel is its port's
// spinner, its pedal fire B.
enum class ControllerKind : uint8_t { Hand, SuperAction, Roller, Wheel };

// How the console runs. A period of 0 is the picture's own: 228 cycles a line and 262 lines a
// frame (313 with Pal) for the accurate picture, 215 and 60,000 cycles for the simplified one.
struct ConsoleOptions {
    bool AccurateVideo = true;  // the chip and its timing as they are; false: the simplified picture
    bool AllSprites = false;    // the accurate picture draws every sprite of a line
    bool Pal = false;           // the 50 Hz video system
    int32_t HPeriod = 0;        // cycles a line
    int32_t VPeriod = 0;        // cycles a frame
    int32_t VPeriodLines = 0;   // VPeriod counted in lines of the simplified picture's line length
    bool AutofireA = false;
    bool AutofireB = false;
    uint8_t Verbose = DefaultVerboseLevel;  // nonzero: start-up progress; VerboseIllegalOps: reports
    BoardChoice Board = BoardChoice::Auto;  // read when the console is built, not after
    ControllerKind Controllers[2] = {ControllerKind::Hand, ControllerKind::Hand};
};

// Where the console's messages go (start-up progress, the processor's reports), whole lines.
struct ConsoleLog {
    void* Context = nullptr;
    void (*Write)(void* context, const char* text) = nullptr;
};

struct ConsoleDescription {
    RomImage Bios;
    RomImage Cartridge;
    ConsoleOptions Options;
    ConsoleLog Log;
};

// Why a console could not be built: "NOT FOUND", "SHORT FILE", "INVALID IMAGE", "FAILED" or the
// byte-order refusal, and the file it concerns (the BIOS's or cartridge's name, or "" for memory
// and byte order).
struct ConsoleFailure {
    const char* Reason = nullptr;
    const char* File = nullptr;
};

// A console ready for its first RunFrame, or null with `failure` filled in (and the progress and
// the reason logged while Verbose is nonzero).
Console* CreateConsole(const ConsoleDescription& description, ConsoleFailure& failure);
void DestroyConsole(Console* console);
struct ConsoleDeleter {
    void operator()(Console* console) const { DestroyConsole(console); }
};
using ConsolePtr = std::unique_ptr<Console, ConsoleDeleter>;

// The options in force; changing them between frames moves a running console to the other
// picture and timing (the settings dialog's change).
const ConsoleOptions& GetConsoleOptions(const Console& console);
void SetConsoleOptions(Console& console, const ConsoleOptions& options);
// Cycles a line and a frame as the options made them.
int32_t ConsoleLinePeriod(const Console& console);
int32_t ConsoleFramePeriod(const Console& console);

// JoyState bits, all active low.
constexpr uint16_t JoyIdle = 0xFFFF;
constexpr uint16_t JoyKeyMask = 0x000F;  // keypad key number, not a bit mask
constexpr uint16_t JoyFireA = 0x0040;
constexpr uint16_t JoyUp = 0x0100;
constexpr uint16_t JoyRight = 0x0200;
constexpr uint16_t JoyDown = 0x0400;
constexpr uint16_t JoyLeft = 0x0800;
constexpr uint16_t JoyFireB = 0x4000;
// A spinner's speed for the frame, in steps (-32 to 31; negative turns backwards), kept in the
// word's bits that reach no port bit (4, 5, 7, 12, 13, 15), inverted so that JoyIdle holds 0:
// it travels with the word through rewind and replays. JoySpin makes a word's speed, SpinOf
// reads it back.
constexpr uint16_t JoySpinBits = 0xB0B0;
constexpr int SpinMax = 31;
constexpr int SpinMin = -32;
constexpr uint16_t JoySpin(uint16_t word, int steps)
{
    const unsigned field = ~static_cast<unsigned>(steps) & 0x3F;
    const uint16_t bits = static_cast<uint16_t>((field & 0x03) << 4 | (field & 0x04) << 5 | (field & 0x18) << 9 |
                                                (field & 0x20) << 10);
    return static_cast<uint16_t>((word & ~JoySpinBits) | bits);
}
constexpr int SpinOf(uint16_t word)
{
    const unsigned field = ((word >> 4) & 0x03) | ((word >> 5) & 0x04) | ((word >> 9) & 0x18) | ((word >> 10) & 0x20);
    const int value = static_cast<int>(~field & 0x3F);
    return value >= 32 ? value - 64 : value;
}
static_assert(SpinOf(JoyIdle) == 0 && SpinOf(JoySpin(JoyIdle, -32)) == -32 && SpinOf(JoySpin(0, 31)) == 31);
// A pointer's motion as one frame's spinner steps: `pixels` at `speed` hundredths of a step each,
// the hundredths left over carried in `remainder` to the next frame. More than a frame's steps are
// dropped, remainder and all, so that the spinner never runs on after the pointer has stopped.
constexpr int PointerSpinSteps(int32_t pixels, int32_t speed, int32_t& remainder)
{
    const int64_t total = static_cast<int64_t>(pixels) * speed + remainder;
    const int64_t steps = total / 100;
    remainder = static_cast<int32_t>(total % 100);
    if (steps > SpinMax || steps < SpinMin) {
        remainder = 0;
        return steps > SpinMax ? SpinMax : SpinMin;
    }
    return static_cast<int>(steps);
}
constexpr uint8_t KeyStar = 10;
constexpr uint8_t KeyHash = 11;
constexpr uint8_t KeyNone = 15;
constexpr int KeypadKeys = 16;

// What a frame is given: the controller words the front end read for it.
struct FrameInput {
    uint16_t Words[ControllerCount] = {JoyIdle, JoyIdle};
};

// The sound of one frame, for a caller that takes it frame by frame. The caller owns the buffer
// and the carried fraction; the rate is the one given to SetSampleRate. Between frames the last
// frame's sound is always still to be made (so that every snapshot, save state and rewind finds
// the chips alike, whoever renders), and it is made at the start of the next call: the samples
// run one frame behind the picture.
struct FrameSound {
    uint8_t* Samples;   // 8-bit unsigned mono, 128 silence; or null, and WideSamples instead
    uint32_t Capacity;  // samples the buffer holds; a frame past it is run and cut
    uint32_t Count;     // set by RunFrame: the samples the frame gave (at most Capacity)
    int64_t Carry;      // fraction of a sample owed to the next frame (16 bits), 0 at the start
    int16_t* WideSamples = nullptr;  // signed 16-bit mono, 0 silence, when Samples is null
};

// Runs one frame and returns: from the start of one vertical blank (where the last call stopped;
// after CreateConsole, from the reset) to the start of the next, with the picture of its lines
// complete. The blank's frame work (the input, autofire, the frame flag and collisions) and the
// frame interrupt happen at the start of the call, so that whatever the caller does between
// frames (a state loaded, a rewind, nothing at all for a while), the interrupt is still offered.
void RunFrame(Console& console, const FrameInput& input);
// The samples of the frame that ended where the last call stopped (cycles x rate / clock, the
// fraction carried; none on the first call after the load), then RunFrame.
void RunFrame(Console& console, const FrameInput& input, FrameSound& sound);
// The console's chips sound at `rate` samples a second from now on (fading in).
void SetSampleRate(Console& console, uint32_t rate);
// The console's sound chips, for a caller with a sound stream of its own (frontend/audio_stream.h)
// that renders each frame through the synthesizer after RunFrame(console, input).
struct SynthState;
SynthState& ConsoleSynth(Console& console);
// Loudness: 0 is off, 1 normal.
void SetConsoleVolume(Console& console, int32_t volume);

// The frame image (ScreenImageWidth x ScreenImageHeight colour numbers, the picture at
// PictureLeft, PictureTop), writable so that a front end may draw into its borders; the colours
// of the picture in use; the backdrop colour number (register 7's low nibble).
uint8_t* ConsolePicture(Console& console);
const uint8_t* ConsolePicture(const Console& console);
const std::array<RgbColour, PaletteSize>& ConsolePalette(const Console& console);
uint8_t ConsoleBackdrop(const Console& console);
// The console's reset button: the reset line reaches the processor (to address 0) and the Super
// Game Module's two mapping latches (both off: the BIOS and the console's RAM are seen again);
// the memories, the video chip with its memory and picture, the sound chips and the cartridge's
// bank hold as they stand, so the picture stays until the program draws again. Not a power-on.
void ResetConsole(Console& console);
// Where the processor stands (its program counter).
uint16_t ConsoleProgramCounter(const Console& console);
// The RAM the processor sees at 0x6000 (the console's 1 KB; the Super Game Module's while it hides
// it), for a front end that shows or watches memory. The map mirrors it up to 0x7FFF, so a write
// through this view reaches only the first mirror.
constexpr size_t ConsoleRamSize = 0x400;
uint8_t* ConsoleRam(Console& console);

// A save state: magic, format version, payload length, the cartridge's hash and a checksum, then
// the snapshot and the picture of its frame. Bytes must hold at least SaveStateMaxSize.
size_t SaveStateMaxSize();
// 0, nothing written, while ConsoleHeldMidFrame says why not.
size_t EncodeSaveState(Console& console, uint8_t* bytes);
// Null when loaded; otherwise why it was refused (another cartridge, another version, too short,
// damaged, a value the console cannot have), with the console unchanged.
const char* DecodeSaveState(Console& console, const uint8_t* bytes, size_t size);

// The cartridge's EEPROM, for the front end that keeps it in a file: its bytes (empty when the
// board has none); the count of write cycles it has completed since power-on (moves when its
// contents may have changed; a loaded state or rewind changes the bytes without it: compare them);
// its contents replaced (false, nothing changed, unless the size is the chip's); the identity of
// the cartridge's bytes, which a file of them names.
std::span<const uint8_t> ConsoleEeprom(const Console& console);
uint32_t ConsoleEepromWrites(const Console& console);
bool SetConsoleEeprom(Console& console, std::span<const uint8_t> bytes);
uint64_t ConsoleCartridgeHash(const Console& console);

// Rewind: frames the console can go back, and going back (false, nothing changed, when the
// history does not reach that far).
int64_t RewindAvailable(const Console& console);
bool RewindFrames(Console& console, int64_t frames);
// Why the console cannot be saved, loaded or sent back now: the debugger stopped it in the middle
// of a frame, whose rest belongs to the state it stands in (debugger.h). Null when it can.
const char* ConsoleHeldMidFrame(const Console& console);
