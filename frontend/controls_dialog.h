// Desktop front end: the controls dialog, where each console input of the two ports is bound to a
// key and a pad button. Part of the front end described in frontend.h.
//
// Models: dialog 101, opened from the settings dialog's "Controls..." button, on a copy of the
// bindings: one port at a time, every input with its keys and pad buttons on two buttons. A click
// on one waits for a key (taken at its release, so that Shift+8 can be told from 8) or for a pad
// button of the pad that drives the port's stick (watched on a timer); Esc keeps what was there,
// Backspace unbinds. Keys bound to two inputs are marked "!" and listed. OK takes the copy,
// Cancel drops it; "Reset to defaults" gives both ports today's keys and buttons.
//
// Deliberately not: several keys or buttons chosen for one input here (the profile takes up to
// four keys and any buttons), or bindings of the emulator's own commands.
//
// How it is called: RegisterControlsDialog with the other resources, CommandControls from the
// settings dialog; tests run ControlsDialogProc through WinDlgBox.
#pragma once

#include "bindings.h"
#include "os2.h"

constexpr ULONG ControlsDialogId = 101;

// Control ids of dialog 101: each row's key button, pad button and label, by its place in
// InputOrder; then the rest.
constexpr USHORT IdControlsKey0 = 200;
constexpr USHORT IdControlsPad0 = 230;
constexpr USHORT IdControlsLabel0 = 260;
constexpr USHORT IdControlsPort1 = 290;
constexpr USHORT IdControlsPort2 = 291;
constexpr USHORT IdControlsReset = 292;
constexpr USHORT IdControlsOk = 293;
constexpr USHORT IdControlsCancel = 294;
constexpr USHORT IdControlsStatus = 295;
constexpr USHORT IdControlsConflicts = 296;
// How often a capture looks at the pad's buttons, in milliseconds.
constexpr ULONG ControlsPadPollMilliseconds = 30;

// The bindings as the dialog edits them, and whether it ended with OK.
extern ControlBindings EditedBindings;
extern int32_t ControlsAccepted;

bool RegisterControlsDialog();
// Runs the dialog modally over owner and makes what OK accepted the bindings in force.
void CommandControls(HWND owner);
MRESULT ControlsDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
