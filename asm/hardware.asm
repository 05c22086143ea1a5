; Console facts shared by the BIOS and all our cartridges: ports, video chip
; registers, sound chip command bytes, controller bits, the cartridge
; header's marks and the data the BIOS offers. Only equates: including this
; file emits no bytes.

; I/O ports. Only address bits 5-7 decode (plus bit 0 for the video chip),
; so these are the usual members of each 32-port block; the Super Game
; Module's ports decode on all bits.
KeypadModePort      equ     0x80    ; any write: controllers report the keypad
VdpData             equ     0xBE    ; video memory data
VdpControl          equ     0xBF    ; write: address and register pairs; read: status
JoystickModePort    equ     0xC0    ; any write: controllers report the stick
Controller1Port     equ     0xFC
Controller2Port     equ     0xFF
SoundPort           equ     0xFF    ; write only
AyAddressPort       equ     0x50    ; module sound chip: register select
AyDataPort          equ     0x51    ; module sound chip: register write
AyReadPort          equ     0x52    ; module sound chip: register read
ModuleUpperPort     equ     0x53    ; bit 0 set: module RAM over 0x2000-0x7FFF
ModuleLowerPort     equ     0x7F    ; bit 1 clear: module RAM over the BIOS

; Second byte of a video control pair
VdpReadFlag         equ     0x00    ; set the read address
VdpWriteFlag        equ     0x40    ; set the write address
VdpRegisterFlag     equ     0x80    ; write a register
VramSize            equ     0x4000

; Register 0
Reg0Graphics2       equ     0x02    ; M3
; Register 1
Reg1Ram16K          equ     0x80
Reg1DisplayOn       equ     0x40
Reg1FrameInterrupt  equ     0x20
Reg1Text            equ     0x10    ; M1
Reg1Multicolour     equ     0x08    ; M2
Reg1Sprites16       equ     0x02
Reg1Magnify         equ     0x01

; Status byte
StatusFrame         equ     0x80
StatusCollision     equ     0x20

; Sprite attribute entries
SpriteEntryBytes    equ     4
SpriteListEnd       equ     0xD0    ; a Y of 208 ends the list
SpriteEarlyClock    equ     0x80    ; attribute byte 3: drawn 32 pixels further left
SpriteTopRow        equ     0xFF    ; Y of a sprite whose top row is scanline 0

; Screen geometry
ScreenLines         equ     192
TextColumns         equ     40
TileColumns         equ     32
TileRows            equ     24
PatternBytes        equ     8
ColourGroupNames    equ     8       ; graphics I: one colour byte per eight names
ThirdLines          equ     64      ; graphics II: the screen's three bands
ThirdTableBytes     equ     0x800

; Frame timing of the console: the blank comes first after the frame
; interrupt, then the 192 lines, each drawn once its cycles have run.
LineCycles          equ     215
BlankCycles         equ     18720   ; 60000 - 192 * 215

; The sixteen colours
ColourTransparent   equ     0
ColourBlack         equ     1
ColourMediumGreen   equ     2
ColourLightGreen    equ     3
ColourDarkBlue      equ     4
ColourLightBlue     equ     5
ColourDarkRed       equ     6
ColourCyan          equ     7
ColourMediumRed     equ     8
ColourLightRed      equ     9
ColourDarkYellow    equ     10
ColourLightYellow   equ     11
ColourDarkGreen     equ     12
ColourMagenta       equ     13
ColourGrey          equ     14
ColourWhite         equ     15

; Sound chip command bytes: bit 7 set, channel in bits 5-6
SoundToneLatch      equ     0x80    ; OR channel << 5 and the divider's low 4 bits
SoundVolume         equ     0x90    ; OR channel << 5 and the attenuation (15 = silent)
SoundNoiseControl   equ     0xE0    ; OR the rate (0-3; 3 follows tone 2)
SoundNoiseWhite     equ     0x04
SoundChannelShift   equ     5
SoundSilent         equ     0x0F    ; attenuation of a muted channel
SoundNoiseChannel   equ     3
SoundChannels       equ     4

; Module sound chip (AY-3-8910) registers
AyToneA             equ     0       ; fine; coarse (4 bits) at 1
AyNoisePeriod       equ     6
AyMixer             equ     7       ; bits 0-2 tone off A-C, 3-5 noise off A-C
AyLevelA            equ     8       ; bits 3-0 level, bit 4 the envelope's
AyEnvelopeFine      equ     11
AyEnvelopeCoarse    equ     12
AyEnvelopeShape     equ     13      ; a write restarts the envelope
AyUsesEnvelope      equ     0x10

; Controller bytes (active low)
PadKeyMask          equ     0x0F    ; keypad mode: key code
PadFire             equ     0x40    ; keypad mode: fire A; stick mode: fire B
StickUp             equ     0x01
StickRight          equ     0x02
StickDown           equ     0x04
StickLeft           equ     0x08
PadNoKey            equ     0x0F

; BIOS data
BiosGlyphDigit0     equ     0x006C  ; word: address of the glyph of '0'
GlyphFirst          equ     0x20    ; the BIOS glyphs cover characters 0x20-0x7F
GlyphCount          equ     0x60

; Cartridge header: its first two bytes, in either order
CartMarkA           equ     0xAA
CartMarkB           equ     0x55

; Memory
RamBase             equ     0x7000  ; 1 KB, mirrored over 0x6000-0x7FFF
StackTop            equ     0x7400  ; the stack grows down from the top of RAM
CartBase            equ     0x8000
