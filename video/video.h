// Video display processor (TMS9918 family).
//
// Models: the 16 KB of video memory behind the data port, the two-byte control-port protocol,
// the eight write-only registers and the status byte; the four screen modes (text, graphics I,
// graphics II, multicolour) drawn one scanline at a time into a 272 x 208 frame image with its
// borders; 32 sprites of 8x8 or 16x16 pixels, four per line, with early clock and top-edge entry.
// Two pictures, chosen by VdpSetAccurate:
// - the accurate chip (the default): colour 0 shows the backdrop in every mode; text sits 6
//   pixels right of the 256-pixel field's left edge and leaves 10 on its right; magnified sprites
//   (register 1 bit 0); the fifth-sprite flag and number and the collision flag set line by line
//   as the chip draws; one address shared by reads and writes with a read-ahead buffer; the
//   graphics II table-masking bits of registers 3 and 4; optionally every sprite of a line drawn
//   (AllSprites, off by default: status bits still see only the first four).
// - the simplified chip: separate read and write addresses, no read-ahead; colour 0 stored as 0
//   (shown black); text centred in the field; no magnification; status bits 0-4 read 1 and bit 6
//   never sets; a frame-end sprite collision test over the whole list.
//
// Deliberately not modelled: external video input, 4 KB addressing (register 1 bit 7), and any
// timing below one scanline. Table positions that reach past 16 KB read video memory wrapped
// modulo 16 KB.
//
// How it is called: the chip is one VideoChip record, its state, picture settings, 16 KB of video
// memory and frame image together, and every operation takes it as its first argument; nothing
// in the library is global, so two records are two chips. Machine start-up fills Ram (and
// Image, if anything shows before the first frame), chooses the picture with VdpSetAccurate and
// calls VdpReset (a fresh VdpState record, keeping what the chip does not clear); until one of
// the two has run, ShownColours is all zeros. The port map sends even video ports to
// VdpReadData / VdpWriteData and odd ones to VdpReadStatus / VdpWriteControl; the scanline loop
// calls ScreenModeTable[video.Vdp.ScrMode].Refresh(video, line) for lines 0-191 and, at frame
// end, sets the frame flag and (simplified picture only, outside text mode) calls
// CheckSpriteCollisions. The front end shows video.Image through VideoPalette(video).
#pragma once

#include <array>
#include <cstdint>

// Video memory.
constexpr uint32_t VideoRamSize = 0x4000;
constexpr uint32_t VideoRamMask = VideoRamSize - 1;  // addresses and table reads wrap at 16 KB

// Register numbers and bits.
constexpr int VdpRegisterCount = 8;
constexpr uint8_t Reg0ModeBits = 0x0E;  // M3 in bit 1; bits 2-3 select no mode of this chip
constexpr uint8_t Reg1ModeBits = 0x18;  // M2 in bit 3, M1 in bit 4
constexpr uint8_t Reg1DisplayEnable = 0x40;
constexpr uint8_t Reg1FrameInterrupt = 0x20;
constexpr uint8_t Reg1LargeSprites = 0x02;  // 16x16 instead of 8x8
constexpr uint8_t Reg1Magnify = 0x01;       // each pattern bit 2 x 2 pixels (accurate picture)
constexpr uint8_t Reg6Mask = 0x3F;

// Status bits.
constexpr uint8_t VdpStatusFrame = 0x80;
constexpr uint8_t VdpStatusFifthSprite = 0x40;  // set by the accurate picture only
constexpr uint8_t VdpStatusCollision = 0x20;
constexpr uint8_t VdpStatusSpriteNumber = 0x1F;  // simplified picture: always 1s
constexpr uint8_t VdpStatusAtReset = VdpStatusFrame | VdpStatusSpriteNumber;

// Screen modes, the values of VdpState::ScrMode.
constexpr uint8_t ModeText = 0;
constexpr uint8_t ModeGraphics1 = 1;
constexpr uint8_t ModeGraphics2 = 2;
constexpr uint8_t ModeMulticolour = 3;
constexpr int ScreenModeCount = 4;

// Frame image: one colour number per pixel, the 256 x 192 picture at column 8, row 8.
constexpr int ScreenImageWidth = 272;
constexpr int ScreenImageHeight = 208;
constexpr int PictureLeft = 8;
constexpr int PictureTop = 8;
constexpr int PictureWidth = 256;
constexpr int PictureHeight = 192;  // visible scanlines 0-191

// Colours: 0-15 the chip's, 16 the front end's sound scope.
constexpr int PaletteSize = 17;
constexpr uint8_t ScopeColour = 16;

struct VideoChip;
using LineRefresher = void (*)(VideoChip& video, int y);

// One row per screen mode: its line refresher and the masks ANDed with registers 2-5 before
// they become table positions.
struct ScreenMode {
    LineRefresher Refresh;
    uint8_t ChrTabMask;  // register 2
    uint8_t ColTabMask;  // register 3
    uint8_t ChrGenMask;  // register 4
    uint8_t SprTabMask;  // register 5
};

struct RgbColour {
    uint8_t Red, Green, Blue;
};

// Chip state: one record, so that power-on assigns it afresh and a snapshot copies it whole. The
// member initializers are the power-on values (register 1 = 0x10 sets M1: the chip comes up in
// text mode with the display off).
struct VdpState {
    uint8_t Regs[VdpRegisterCount] = {0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    uint8_t Status = VdpStatusAtReset;
    bool LatchEmpty = true;  // the next control byte is the first of a pair
    uint8_t LatchByte = 0;   // first byte of a pair, held for the second
    uint16_t ReadAddress = 0;
    uint16_t WriteAddress = 0;
    // Decoded from the registers when they are written; positions may exceed 16 KB.
    uint8_t ScrMode = ModeText;
    uint32_t ChrTab = 0;    // pattern name table
    uint32_t ChrGen = 0;    // pattern generator table
    uint32_t ColTab = 0;    // colour table
    uint32_t SprTab = 0;    // sprite attribute table
    uint32_t SprGen = 0;    // sprite pattern table
    uint8_t FgColour = 0;   // text colour of text mode
    uint8_t BgColour = 0;   // backdrop and border colour
    uint8_t ReadAhead = 0;  // accurate picture: the byte the next data read returns
};

// Why a record from outside (a save state) cannot be this chip's, naming the field; null when it
// can be: a mode past the four or one its register bits rule out, table positions other than
// the registers give in that mode, colours other than register 7's, an address past 16 KB. A
// field added to VdpState needs its check here: the size below changes with it.
const char* VdpStateProblem(const VdpState& vdp);
static_assert(sizeof(VdpState) == 44, "a new VdpState field needs its check in VdpStateProblem");

// The whole chip. Video memory and the frame image sit beside the VdpState record so that a
// reset, which leaves memory alone, can still assign that record whole. The front end registers
// Image as its display buffer: the record must stay where it is while it is shown.
struct VideoChip {
    VdpState Vdp;
    // Which picture: settings, which VdpReset leaves alone.
    bool Accurate = true;     // the chip as it is; false: the simplified picture
    bool AllSprites = false;  // accurate picture: draw every sprite of a line
    // A colour byte (set colour high nibble, clear colour low) as shown: identity in the
    // simplified picture; the accurate one puts the backdrop in place of colour 0. Follows R7 and
    // the picture.
    uint8_t ShownColours[256] = {};
    uint8_t Ram[VideoRamSize];
    uint8_t Image[ScreenImageWidth * ScreenImageHeight];
};

void RebuildShownColours(VideoChip& video);  // after R7 or the picture changes

extern const ScreenMode ScreenModeTable[ScreenModeCount];

// Colours of the pixel values in Image: the accurate chip's from its data sheet, or the
// simplified picture's own. Both give ScopeColour the front end's scope green.
extern const std::array<RgbColour, PaletteSize> AccuratePalette;
extern const std::array<RgbColour, PaletteSize> SimplifiedPalette;
// The table of the picture in use.
const std::array<RgbColour, PaletteSize>& VideoPalette(const VideoChip& video);

// Chooses the picture; takes effect from the next line drawn.
void VdpSetAccurate(VideoChip& video, bool accurate);

// Power-on state of the chip. Video memory, the latch byte and both addresses are left alone.
void VdpReset(VideoChip& video);

// Ports.
uint8_t VdpReadData(VideoChip& video);
uint8_t VdpReadStatus(VideoChip& video);
void VdpWriteData(VideoChip& video, uint8_t value);
void VdpWriteControl(VideoChip& video, uint8_t value);
// Reached through VdpWriteControl; the register number is taken modulo 8.
void VdpWriteRegister(VideoChip& video, int reg, uint8_t value);

// Line refreshers, one per mode: draw scanline y (0-191) into row 8 + y of Image. Other values of
// y draw nothing.
void RefreshTextLine(VideoChip& video, int y);
void RefreshGraphics1Line(VideoChip& video, int y);
void RefreshGraphics2Line(VideoChip& video, int y);
void RefreshMulticolourLine(VideoChip& video, int y);

// Top border rows after line 0, bottom border rows after line 191, in the current backdrop.
void FillBorders(VideoChip& video, int y);

// Sprites of scanline y over its background; collision test over the whole sprite list
// (simplified picture).
void DrawSpriteLine(VideoChip& video, int y);
void CheckSpriteCollisions(VideoChip& video);
// The accurate picture's sprites of scanline y: drawing, magnification, the fifth-sprite status
// and collisions of that line. SpriteStatusIdle is its status work on a line without sprites
// (display off, text mode).
void DrawSpriteLineAccurate(VideoChip& video, int y);
void SpriteStatusIdle(VideoChip& video);
