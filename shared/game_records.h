// The GAME$ records: what crosses between the joystick driver, its clients and the virtual
// driver, in their byte layouts.
//
// Models: GameState (74 bytes, kept in the driver's data segment; the virtual driver reads it in
// place at the linear address the driver hands out) with its blocks GameConfig, the four axis
// counts and the button word, GameThresholds and GameDigitalValues; GameReading (18 bytes), the
// data record of the reading functions; the version record; the generic IOCtl category and
// function numbers with their record sizes; the inter-driver requests. Every field is a 16-bit
// little-endian word at a fixed offset, checked below.
//
// Deliberately not: behaviour. Who writes which field and when is the driver's business; these
// are the records only.
//
// How it is used: the driver keeps one GameState; the client passes a GameReading to
// DosDevIOCtl; both include this header and rely on nothing but the layouts.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the records are little-endian words");

constexpr int GameSticks = 2;  // stick A, stick B
constexpr int GameAxes = 4;    // stick A X, stick A Y, stick B X, stick B Y, in this order everywhere

// Stick flags (GameConfig): bit 1 X axis present and sampled, bit 2 Y axis; bit 0 asks for both.
constexpr uint16_t GameStickBoth = 0x0001;
constexpr uint16_t GameStickX = 0x0002;
constexpr uint16_t GameStickY = 0x0004;

// Button word: port 0x201 AND 0xF0; a 0 bit is a pressed button.
constexpr uint16_t GameButtonMask = 0x00F0;
constexpr uint16_t GameButtonA1 = 0x0010;
constexpr uint16_t GameButtonA2 = 0x0020;
constexpr uint16_t GameButtonB1 = 0x0040;
constexpr uint16_t GameButtonB2 = 0x0080;

constexpr uint16_t GameModeWord = 1;   // the only mode
constexpr uint16_t GameCheckWord = 1;  // the only check value

struct GameConfig {
    uint16_t StickFlags[GameSticks];  // 0 stick A, 2 stick B
    uint16_t Mode;                    // 4
    uint16_t Check;                   // 6
    uint16_t SampleTicks;             // 8: full-sample period in system ticks
    uint16_t Reserved[3];             // 10 copied in and out unchanged; 12, 14 zero at start
};

// Low, centre and high word of one axis.
struct GameAxisWords {
    uint16_t Low;
    uint16_t Centre;
    uint16_t High;
};

struct GameThresholds {
    GameAxisWords Axis[GameAxes];
};

// The counts a DOS session sees for an axis at its low end, centre and high end.
struct GameDigitalValues {
    GameAxisWords Axis[GameAxes];
};

// An axis count is the number of polling passes its one-shot lasted. A sample stops after this
// many passes, so a count that reaches it means the one-shot never ran out: no stick closes that
// axis's circuit (it was unplugged after the driver found it). An axis not sampled counts 0.
constexpr uint16_t GameCountLimit = 1024;

struct GameState {
    GameConfig Config;                // 0
    uint16_t Counts[GameAxes];        // 16: polling passes per axis
    uint16_t Buttons;                 // 24
    GameThresholds Thresholds;        // 26
    GameDigitalValues DigitalValues;  // 50
};

struct GameReading {
    uint16_t Counts[GameAxes];   // 0
    uint16_t Buttons;            // 8
    uint16_t Presses[GameAxes];  // 10: A button 1, A button 2, B button 1, B button 2
};

struct GameVersion {
    uint16_t Version;
    uint16_t Reserved;
};

constexpr uint16_t GameVersionNumber = 0x010A;

static_assert(sizeof(GameConfig) == 16);
static_assert(sizeof(GameThresholds) == 24);
static_assert(sizeof(GameDigitalValues) == 24);
static_assert(sizeof(GameState) == 74);
static_assert(offsetof(GameState, Config.StickFlags[1]) == 2);
static_assert(offsetof(GameState, Config.Mode) == 4);
static_assert(offsetof(GameState, Config.Check) == 6);
static_assert(offsetof(GameState, Config.SampleTicks) == 8);
static_assert(offsetof(GameState, Config.Reserved[0]) == 10);
static_assert(offsetof(GameState, Config.Reserved[2]) == 14);
static_assert(offsetof(GameState, Counts) == 16);
static_assert(offsetof(GameState, Counts[3]) == 22);
static_assert(offsetof(GameState, Buttons) == 24);
static_assert(offsetof(GameState, Thresholds) == 26);
static_assert(offsetof(GameState, Thresholds.Axis[1].Low) == 32);
static_assert(offsetof(GameState, Thresholds.Axis[3].High) == 48);
static_assert(offsetof(GameState, DigitalValues) == 50);
static_assert(offsetof(GameState, DigitalValues.Axis[2].Low) == 62);
static_assert(offsetof(GameState, DigitalValues.Axis[3].High) == 72);
static_assert(sizeof(GameReading) == 18);
static_assert(offsetof(GameReading, Buttons) == 8);
static_assert(offsetof(GameReading, Presses) == 10);
static_assert(offsetof(GameReading, Presses[3]) == 16);
static_assert(sizeof(GameVersion) == 4);

// ---------------------------------------------------------------------------------------------
// Generic IOCtl, category 0x80

constexpr uint8_t GameCategory = 0x80;
constexpr uint8_t GameFunctionVersion = 0x01;
constexpr uint8_t GameFunctionGetConfig = 0x02;
constexpr uint8_t GameFunctionSetConfig = 0x03;
constexpr uint8_t GameFunctionGetThresholds = 0x04;
constexpr uint8_t GameFunctionSetThresholds = 0x05;
constexpr uint8_t GameFunctionGetDigital = 0x06;
constexpr uint8_t GameFunctionSetDigital = 0x07;
constexpr uint8_t GameFunctionRead = 0x10;             // at once
constexpr uint8_t GameFunctionReadAfterPress = 0x11;   // after the next counted button press
constexpr uint8_t GameFunctionReadAfterSample = 0x12;  // after the next full sample

// ---------------------------------------------------------------------------------------------
// Inter-driver requests (the driver's registered entry: request, value 1, value 2 -> result)

constexpr uint32_t GameIdcRegister = 0;     // from the platform: the virtual driver's entry
constexpr uint32_t GameIdcVersion = 1;      // answers GameIdcInterfaceVersion
constexpr uint32_t GameIdcSetNotify = 2;    // value 1: what request 0 back to it carries
constexpr uint32_t GameIdcAcquirePort = 3;  // direct access for a DOS session
constexpr uint32_t GameIdcReleasePort = 4;
constexpr uint32_t GameIdcStateAddress = 5;  // linear address of GameState
constexpr uint32_t GameIdcAddSampler = 6;
constexpr uint32_t GameIdcRemoveSampler = 7;
constexpr uint32_t GameIdcLastRequest = 7;

constexpr uint32_t GameIdcInterfaceVersion = 0x700;
// Sent back to the virtual driver when the port has become free.
constexpr uint32_t GameIdcPortFree = 0;
