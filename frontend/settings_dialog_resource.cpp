// The template of the settings dialog: every control with its id, kind, text, place and size in
// dialog units (from the lower left), in creation order.
#include <cstddef>
#include <iterator>

#include "frontend.h"
#include "platform.h"

namespace {

// Holds the settings dialog's layout as a constant table and hands it to the platform layer in one
// registration call. Each table row becomes one control resource, copied field by field in table
// order, so moving a row changes the creation order and with it the tab order, the radio groups
// and which of two equal ids is found. The constants above the table give the sliders their
// scales, and a scale must agree with the code that turns a slider position into a setting.
constexpr LONG DialogWidth = 300;
constexpr LONG DialogHeight = 228;
constexpr char DialogTitle[] = "Pelkor/2 Settings";

// Buttons, radio buttons and sliders are all reached with the Tab key.
constexpr ULONG Tab = WS_TABSTOP;
// Starts a new group that runs until the next control with this bit. Automatic radio buttons
// switch each other off within their group: "Sharp" carries it, "Smooth" and "CRT" do not, and the
// "4:3 TV shape" check box carries it again and so ends the three.
constexpr ULONG Group = WS_GROUP;
// Snapping makes the arm rest on an increment, so a position read back is a whole step of the
// scale.
constexpr ULONG SliderStyle = SLS_HORIZONTAL | SLS_HOMELEFT | SLS_SNAPTOINCREMENT | SLS_BUTTONSLEFT;  // 0x18

// Slider scales: increments and their spacing in pixels.
constexpr LONG BufferIncrements = 57;  // 256 to 2048 samples in steps of 32
constexpr LONG BufferSpacing = 1;
// One position per skip level, shared by the Init, Min and Max sliders, so equal positions on the
// three mean the same level.
constexpr LONG RateIncrements = SkipLevels;
constexpr LONG RateSpacing = 5;
// No extra position for zero, unlike the cap slider: positions run from 0 to WindowSizeMax - 1.
constexpr LONG SizeIncrements = WindowSizeMax;
constexpr LONG SizeSpacing = 7;
// Both ends count: 100 / 10 is 10 steps, which needs 11 positions, 0 to 10.
constexpr LONG LevelIncrements = 11;  // 0 to 100 % in steps of 10
constexpr LONG LevelSpacing = 5;
constexpr LONG CapIncrements = FastForwardCapMax + 1;  // no cap, then 1 to 16 times
constexpr LONG CapSpacing = 5;

// One row of the table. It stays a plain aggregate so that the whole table can be a compile-time
// constant; the rows are filled by position, so the field order must match them.
struct ControlLine {
    ULONG Id;
    DialogControlKind Kind;
    const char* Text;
    // The lower left corner, then the size. The top group box starts at y 199 and is 28 high, so
    // it ends at 227, just inside the dialog's height of 228.
    LONG x, y, cx, cy;
    // Bits added to what the kind implies: tab stop, group start, text alignment or slider look.
    ULONG Style;
    // The number of slider positions, counted from 0, so the highest is one less; 0 for a control
    // that is not a slider.
    LONG Increments;
    // In pixels, while cx is in dialog units, so widening a slider does not stretch its scale.
    LONG Spacing;
};

using K = DialogControlKind;

// "~" marks the mnemonic letter. The Frequency group box shares its id with the first radio
// button after it; the button, made later, is the one the id finds.
constexpr ControlLine Controls[] = {
    {147, K::GroupBox, "Sound and Speed", 0, 199, 300, 28, Group, 0, 0},
    {148, K::Text, "Volume", 8, 206, 30, 8, Group, 0, 0},
    {149, K::Slider, "", 40, 204, 80, 13, SliderStyle | Tab, LevelIncrements, LevelSpacing},
    {150, K::Text, "100%", 122, 206, 20, 8, DT_RIGHT, 0, 0},
    {151, K::Text, "Fast-forward cap", 161, 206, 60, 8, 0, 0, 0},
    {152, K::Slider, "", 222, 204, 50, 13, SliderStyle | Tab, CapIncrements, CapSpacing},
    {153, K::Text, "8x", 275, 206, 18, 8, DT_RIGHT, 0, 0},
    {141, K::GroupBox, "Picture", 0, 149, 300, 48, Group, 0, 0},
    {139, K::AutoCheckBox, "~Accurate video chip", 8, 156, 120, 10, Group | Tab, 0, 0},
    {140, K::AutoCheckBox, "All ~sprites (no flicker)", 161, 156, 125, 10, Group | Tab, 0, 0},
    {142, K::AutoRadioButton, "S~harp", 8, 176, 38, 10, Group | Tab, 0, 0},
    {143, K::AutoRadioButton, "S~mooth", 48, 176, 44, 10, Tab, 0, 0},
    {144, K::AutoRadioButton, "~CRT", 94, 176, 34, 10, Tab, 0, 0},
    {145, K::AutoCheckBox, "4:3 ~TV shape", 161, 176, 62, 10, Group | Tab, 0, 0},
    {146, K::AutoCheckBox, "Show ~border", 226, 176, 64, 10, Group | Tab, 0, 0},
    {137, K::GroupBox, "Joystick", 0, 117, 145, 31, Group, 0, 0},
    {138, K::PushButton, "Recalibrate", 6, 125, 57, 14, Tab, 0, 0},
    {154, K::PushButton, "Controls...", 68, 125, 71, 14, Tab, 0, 0},
    {101, K::GroupBox, "Audio", 0, 21, 145, 95, Group, 0, 0},
    {102, K::GroupBox, "Enabled", 6, 60, 42, 40, Group, 0, 0},
    {103, K::AutoRadioButton, "~Off", 12, 78, 27, 10, Tab, 0, 0},
    {104, K::AutoRadioButton, "O~n", 12, 69, 30, 10, Tab, 0, 0},
    {107, K::GroupBox, "Frequency", 80, 49, 57, 57, Group, 0, 0},
    {107, K::AutoRadioButton, "~8000", 84, 88, 39, 10, Tab, 0, 0},
    {108, K::AutoRadioButton, "~11025", 84, 79, 39, 10, Tab, 0, 0},
    {109, K::AutoRadioButton, "~22050", 84, 70, 39, 10, Tab, 0, 0},
    {110, K::AutoRadioButton, "~33075", 84, 61, 39, 10, Tab, 0, 0},
    {111, K::AutoRadioButton, "~44100", 84, 52, 39, 10, Tab, 0, 0},
    {116, K::GroupBox, "Buffer Size", 6, 24, 70, 30, Group, 0, 0},
    {117, K::Slider, "", 8, 27, 62, 10, SliderStyle | Tab, BufferIncrements, BufferSpacing},
    {118, K::Text, "Text", 18, 39, 30, 8, 0, 0, 0},
    {112, K::PushButton, "Default", 94, 26, 39, 10, Tab, 0, 0},
    {121, K::GroupBox, "System", 161, 110, 80, 31, Group, 0, 0},
    {119, K::AutoRadioButton, "~NTSC (60 fps)", 165, 123, 69, 10, Group | Tab, 0, 0},
    {120, K::AutoRadioButton, "~PAL (50 fps)", 165, 114, 60, 10, Tab, 0, 0},
    {122, K::GroupBox, "Video", 155, 21, 145, 128, 0, 0, 0},
    {124, K::GroupBox, "Frames Per Second", 161, 57, 132, 50, Group, 0, 0},
    {134, K::Text, "Init", 165, 88, 17, 8, Group, 0, 0},
    {127, K::Slider, "", 190, 85, 80, 13, SliderStyle | Tab, RateIncrements, RateSpacing},
    {131, K::Text, "30", 275, 88, 10, 8, DT_RIGHT, 0, 0},
    {135, K::Text, "Min", 165, 76, 17, 8, 0, 0, 0},
    {125, K::Slider, "", 190, 73, 80, 13, SliderStyle | Tab, RateIncrements, RateSpacing},
    {132, K::Text, "4", 275, 76, 10, 8, DT_RIGHT, 0, 0},
    {136, K::Text, "Max", 165, 64, 17, 8, 0, 0, 0},
    {126, K::Slider, "", 190, 61, 80, 13, SliderStyle | Tab, RateIncrements, RateSpacing},
    {133, K::Text, "60", 275, 64, 10, 8, DT_RIGHT, 0, 0},
    {128, K::GroupBox, "Initial Window Size", 161, 24, 132, 30, Group, 0, 0},
    {129, K::Slider, "", 190, 28, 70, 12, SliderStyle | Group | Tab, SizeIncrements, SizeSpacing},
    {130, K::Text, "1", 275, 30, 10, 8, DT_RIGHT, 0, 0},
    {113, K::PushButton, "OK", 24, 3, 40, 14, Group | Tab, 0, 0},
    {114, K::PushButton, "Cancel", 130, 3, 40, 14, Tab, 0, 0},
    {115, K::PushButton, "Help", 240, 3, 40, 14, Tab, 0, 0},
};

}  // namespace

// Builds the template in a local object and returns the platform's answer, so a refusal reaches
// the caller as false.
bool RegisterSettingsDialog()
{
    DialogResource dialog;
    dialog.Id = SettingsDialogId;
    dialog.Title = DialogTitle;
    dialog.cx = DialogWidth;
    dialog.cy = DialogHeight;
    // The row count is known, so the list grows once instead of during the loop.
    dialog.Controls.reserve(std::size(Controls));
    for (const ControlLine& line : Controls) {
        // A fresh object for each row, so nothing carries over from the row before.
        DialogControlResource control;
        control.Id = line.Id;
        control.Kind = line.Kind;
        control.Text = line.Text;
        control.x = line.x;
        control.y = line.y;
        control.cx = line.cx;
        control.cy = line.cy;
        control.Style = line.Style;
        control.Increments = line.Increments;
        control.IncrementSpacing = line.Spacing;
        // Appending keeps the table's order, on which the doubled id 107 relies.
        dialog.Controls.push_back(control);
    }
    return PlatformRegisterDialog(dialog);
}
