// MMPM/2 Media Control Interface: the waveaudio device on a memory playlist.
//
// Models: opening the waveaudio device on a playlist (MCI_OPEN_PLAYLIST), setting its sample
// rate and bits per sample (MCI_SET), starting it without waiting (MCI_PLAY) and closing it
// (MCI_CLOSE); how far it has played (MCI_STATUS of MCI_STATUS_POSITION, answered in samples
// since MCI_PLAY, modulo 2^32); the playlist processor (data, branch and exit instructions) that feeds the
// backend's device, and mciGetErrorString over our own table of error texts.
//
// Deliberately not: other devices, element files, notifications to windows, cue points, time
// formats, status items other than the position, more than one channel. Samples are mono, 8-bit
// unsigned (128 silence, as the device opens) or signed 16-bit in the host's byte order (0
// silence), as MCI_SET's bits per sample chose; a data instruction's length counts bytes. The
// device takes a copy of the playlist when it starts playing; the data it points at is read in
// place, each sample with one relaxed atomic load (byte by byte should 16-bit data lie at an odd
// address), for as long as the device is open, so a writer must keep it there until MCI_CLOSE.
//
// How the program calls it: mciSendCommand(0, MCI_OPEN, ...), then MCI_SET and MCI_PLAY with the
// device ID that MCI_OPEN returned, and MCI_CLOSE at the end; mciGetErrorString for a failure's text.
#pragma once

#include "os2_types.h"

constexpr USHORT MCI_OPEN = 1;
constexpr USHORT MCI_CLOSE = 2;
constexpr USHORT MCI_PLAY = 4;
constexpr USHORT MCI_STOP = 6;
constexpr USHORT MCI_STATUS = 10;
constexpr USHORT MCI_SET = 12;

constexpr ULONG MCI_NOTIFY = 0x00000001;
constexpr ULONG MCI_WAIT = 0x00000002;
constexpr ULONG MCI_STATUS_ITEM = 0x00000100;
constexpr ULONG MCI_OPEN_ELEMENT = 0x00000100;
constexpr ULONG MCI_OPEN_ALIAS = 0x00000200;
constexpr ULONG MCI_OPEN_PLAYLIST = 0x00000800;
constexpr ULONG MCI_OPEN_TYPE_ID = 0x00001000;
constexpr ULONG MCI_OPEN_SHAREABLE = 0x00002000;
constexpr ULONG MCI_WAVE_SET_SAMPLESPERSEC = 0x01000000;
constexpr ULONG MCI_WAVE_SET_BITSPERSAMPLE = 0x80000000;

// Status items. This device gives the position in samples played since MCI_PLAY, whatever time
// format is asked for; the count wraps at 2^32, so a caller takes differences modulo 2^32.
constexpr ULONG MCI_STATUS_POSITION = 0x00000002;

// Results. Numbers are ours, apart from 0 for success.
constexpr ULONG MCIERR_SUCCESS = 0;
constexpr ULONG MCIERR_BASE = 5000;
constexpr ULONG MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1;
constexpr ULONG MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 2;
constexpr ULONG MCIERR_UNSUPPORTED_FUNCTION = MCIERR_BASE + 3;
constexpr ULONG MCIERR_MISSING_PARAMETER = MCIERR_BASE + 4;
constexpr ULONG MCIERR_INVALID_FLAG = MCIERR_BASE + 5;
constexpr ULONG MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 6;
constexpr ULONG MCIERR_DEVICE_LOCKED = MCIERR_BASE + 7;
constexpr ULONG MCIERR_OUT_OF_MEMORY = MCIERR_BASE + 8;
constexpr ULONG MCIERR_INVALID_BUFFER = MCIERR_BASE + 9;
constexpr ULONG MCIERR_INVALID_PLAYLIST = MCIERR_BASE + 10;
constexpr ULONG MCIERR_UNSUPPORTED_FORMAT = MCIERR_BASE + 11;
constexpr ULONG MCIERR_HARDWARE = MCIERR_BASE + 12;
constexpr ULONG MCIERR_DEVICE_NOT_READY = MCIERR_BASE + 13;

struct MCI_OPEN_PARMS {
    HWND hwndCallback;
    USHORT usDeviceID;  // out: the ID later commands use
    USHORT usReserved0;
    PSZ pszDeviceType;   // "Waveaudio" (any case)
    PSZ pszElementName;  // with MCI_OPEN_PLAYLIST: the address of the first PLAYLIST_INSTRUCTION
    PSZ pszAlias;
};
typedef MCI_OPEN_PARMS* PMCI_OPEN_PARMS;

struct MCI_WAVE_SET_PARMS {
    HWND hwndCallback;
    ULONG ulTimeFormat;
    ULONG ulAudio;
    ULONG ulLevel;
    ULONG ulOver;
    ULONG ulItem;
    ULONG ulValue;
    USHORT usInput;
    USHORT usReserved0;
    USHORT usOutput;
    USHORT usReserved1;
    USHORT usFormatTag;
    USHORT usReserved2;
    USHORT usChannels;
    USHORT usReserved3;
    ULONG ulSamplesPerSec;
    ULONG ulAvgBytesPerSec;
    USHORT usBlockAlign;
    USHORT usReserved4;
    USHORT usBitsPerSample;  // 8 or 16
    USHORT usReserved5;
};
typedef MCI_WAVE_SET_PARMS* PMCI_WAVE_SET_PARMS;

struct MCI_PLAY_PARMS {
    HWND hwndCallback;
    ULONG ulFrom;
    ULONG ulTo;
};
typedef MCI_PLAY_PARMS* PMCI_PLAY_PARMS;

struct MCI_STATUS_PARMS {
    HWND hwndCallback;
    ULONG ulReturn;  // out: the answer
    ULONG ulItem;    // MCI_STATUS_POSITION
    ULONG ulValue;
};
typedef MCI_STATUS_PARMS* PMCI_STATUS_PARMS;

struct MCI_GENERIC_PARMS {
    HWND hwndCallback;
};
typedef MCI_GENERIC_PARMS* PMCI_GENERIC_PARMS;

// One playlist instruction. On this 64-bit host the operands are pointer-sized, so that operand
// one of a data instruction can hold the buffer's address.
struct PLAYLIST_INSTRUCTION {
    ULONG ulOperation;
    ULONG_PTR ulOperandOne;
    ULONG_PTR ulOperandTwo;
    ULONG_PTR ulOperandThree;
};
typedef PLAYLIST_INSTRUCTION* PPLAYLIST_INSTRUCTION;

constexpr ULONG DATA_OPERATION = 0;    // operand one: buffer address, operand two: length in bytes
constexpr ULONG BRANCH_OPERATION = 1;  // operand two: the instruction to go on with
constexpr ULONG EXIT_OPERATION = 5;    // playback ends

// The longest playlist the device walks; a longer one (or one without an end) is refused.
constexpr ULONG MCI_MAX_PLAYLIST = 64;

ULONG mciSendCommand(USHORT usDeviceID, USHORT usMessage, ULONG ulParam1, PVOID pParam2, USHORT usUserParm);
// Copies the text of ulError (cut to usLength - 1 characters) into pszReturnString; 0 on
// success, MCIERR_INVALID_BUFFER for a bad buffer, MCIERR_UNRECOGNIZED_COMMAND for an unknown code.
ULONG mciGetErrorString(ULONG ulError, PSZ pszReturnString, USHORT usLength);
