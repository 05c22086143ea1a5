; What only the BIOS relies on; the console's ports and the facts the
; cartridges share come from hardware.asm.

; Sound chip command bytes
SoundMuteChannel0   equ     0x9F    ; volume command of tone channel 0 with attenuation 15
SoundChannelStep    equ     0x20    ; the channel number sits in bits 5-6 of a command

; RAM is 1 KB at 0x7000-0x73FF (mirrored over 0x6000-0x7FFF). Cartridges
; written for the console treat the bytes from 0x73BA up as system variables
; and find the stack just below them, so it starts there.
BiosStackTop        equ     0x73B9

; Cartridge header at 0x8000
CartHeader          equ     0x8000  ; two bytes: 0xAA 0x55 or 0x55 0xAA
CartControllerMap   equ     0x8008  ; word: the cartridge's controller map, for POLLER
CartStartVector     equ     0x800A  ; word, low byte first: where the cartridge starts

; Cartridge jump table: three bytes per entry, each normally a JP
CartRst08           equ     0x800C
CartRst10           equ     0x800F
CartRst18           equ     0x8012
CartRst20           equ     0x8015
CartRst28           equ     0x8018
CartRst30           equ     0x801B
CartRst38           equ     0x801E  ; also the mode-1 maskable interrupt
CartNmi             equ     0x8021  ; the video chip's frame interrupt

; Data read by cartridge start-up code
FrameRate           equ     60      ; frames per second of this console
GlyphBytes          equ     8       ; the glyphs of GlyphFirst-0x7F, 8 bytes each
