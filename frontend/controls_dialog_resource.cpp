// The template of the controls dialog, in dialog units from the lower left: two ports to choose
// from, two columns of ten inputs (label, key button, pad button), a status line, the conflicts
// line and the buttons.
#include <string>
#include <vector>

#include "frontend.h"
#include "platform.h"

namespace {

// Assembles dialog 101 as data, position by position, and hands it to the platform layer under
// ControlsDialogId. The geometry constants here and the id bases of controls_dialog.h meet in
// RegisterControlsDialog, which turns an input's place in InputOrder into a column, a row and
// three control ids. The key and pad buttons start with empty texts, as do the status and
// conflicts lines.
constexpr LONG DialogWidth = 400;
constexpr LONG DialogHeight = 200;
constexpr char DialogTitle[] = "Pelkor/2 Controls";
constexpr int RowsPerColumn = 10;
// Rows go downwards from here because y counts up from the bottom: 200 - 44 = 156 for the first
// and 156 - 9 * 12 = 48 for the tenth, which stays above the status line at 32.
constexpr LONG FirstRowY = DialogHeight - 44;
constexpr LONG RowStep = 12;
// The second column starts at 4 + 198 = 202, and its pad buttons end at 202 + 148 + 46 = 396, just
// inside the width of 400.
constexpr LONG ColumnStep = 198;
constexpr LONG LabelWidth = 74;
constexpr LONG KeyX = 76;
constexpr LONG KeyWidth = 70;
constexpr LONG PadX = 148;
constexpr LONG PadWidth = 46;
constexpr LONG ButtonHeight = 11;

constexpr ULONG Tab = WS_TABSTOP;
constexpr ULONG Group = WS_GROUP;
constexpr ULONG NoId = 0;

using K = DialogControlKind;

DialogControlResource Control(ULONG id, K kind, const char* text, LONG x, LONG y, LONG cx, LONG cy, ULONG style)
{
    DialogControlResource control;
    control.Id = id;
    control.Kind = kind;
    control.Text = text;
    control.x = x;
    control.y = y;
    control.cx = cx;
    control.cy = cy;
    control.Style = style;
    return control;
}

}  // namespace

bool RegisterControlsDialog()
{
    DialogResource dialog;
    dialog.Id = ControlsDialogId;
    dialog.Title = DialogTitle;
    dialog.cx = DialogWidth;
    dialog.cy = DialogHeight;
    std::vector<DialogControlResource>& c = dialog.Controls;
    // Group starts a new group and the second button has none, so the two ports exclude each
    // other; the heading after them carries Group to end theirs.
    c.push_back(Control(IdControlsPort1, K::AutoRadioButton, "Controller ~1", 8, DialogHeight - 16, 64, 10, Group | Tab));
    c.push_back(Control(IdControlsPort2, K::AutoRadioButton, "Controller ~2", 80, DialogHeight - 16, 64, 10, Tab));
    // The division drops a remainder: an InputCount that is no multiple of RowsPerColumn would
    // leave the last column without headings.
    for (int column = 0; column < InputCount / RowsPerColumn; ++column) {
        const LONG x = 4 + column * ColumnStep;
        const LONG y = DialogHeight - 30;
        c.push_back(Control(NoId, K::Text, "Input", x, y, LabelWidth, 8, Group));
        c.push_back(Control(NoId, K::Text, "Key", x + KeyX, y, KeyWidth, 8, 0));
        c.push_back(Control(NoId, K::Text, "Pad", x + PadX, y, PadWidth, 8, 0));
    }
    // For d = 13: column 1, row 3, so x = 202 and y = 156 - 36 = 120, with ids 213, 243 and 273.
    // The id bases are 30 apart, so more than 30 inputs would make them overlap.
    for (int d = 0; d < InputCount; ++d) {
        const LONG x = 4 + (d / RowsPerColumn) * ColumnStep;
        const LONG y = FirstRowY - (d % RowsPerColumn) * RowStep;
        const auto row = static_cast<ULONG>(d);
        c.push_back(Control(IdControlsLabel0 + row, K::Text, InputLabel(InputOrder[d]), x, y + 1, LabelWidth, 8, 0));
        c.push_back(Control(IdControlsKey0 + row, K::PushButton, "", x + KeyX, y, KeyWidth, ButtonHeight, Tab));
        c.push_back(Control(IdControlsPad0 + row, K::PushButton, "", x + PadX, y, PadWidth, ButtonHeight, Tab));
    }
    c.push_back(Control(IdControlsStatus, K::Text, "", 4, 32, DialogWidth - 8, 8, Group));
    c.push_back(Control(IdControlsConflicts, K::Text, "", 4, 22, DialogWidth - 8, 8, 0));
    c.push_back(Control(IdControlsReset, K::PushButton, "Reset to defaults", 4, 3, 90, 14, Group | Tab));
    c.push_back(Control(IdControlsOk, K::PushButton, "OK", 254, 3, 40, 14, Tab));
    c.push_back(Control(IdControlsCancel, K::PushButton, "Cancel", 300, 3, 40, 14, Tab));
    return PlatformRegisterDialog(dialog);
}
