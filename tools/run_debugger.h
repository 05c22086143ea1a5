// pelkor-run's debugger lines: what a script's break, watch, vwatch, until, regs, dump, trace and
// expect do to the running console, and the lines the run prints at each stop.
//
// Models: addresses and values as hex (0066, $0066, 0x0066) or a symbol of the loaded table;
// conditions REGISTER OP VALUE or [ADDRESS] OP VALUE (OP one of == != < <= > >=, blanks
// allowed). At each stop the run prints on standard output
//     break PC=XXXX AF=XXXX BC=XXXX DE=XXXX HL=XXXX IX=XXXX IY=XXXX SP=XXXX frame=N
// followed by " NAME" when PC has a symbol, or " NAME+N" (N in hex) within 256 bytes after one;
// after a watch's stop a second line "watch KIND ADDRESS=VALUE at INSTRUCTION" (KIND read,
// write, vread, vwrite) names the access and the instruction that made it. The frame number is
// the script's: the frame whose lines run after the stopped frame has finished.
//
// Deliberately not: an interactive prompt, state kept across consoles (a new console starts with
// no breakpoints).
//
// How it is called: pelkor-run loads the symbols (LoadRunSymbols), installs RunDebuggerHook with
// SetMachineDebugHook, and passes each debugger line of the script, at its frame, to
// ActOnDebugLine.
#pragma once

#include <string>

#include "symbols.h"

struct Console;

bool LoadRunSymbols(const std::string& path, std::string& error);
const SymbolTable& RunSymbols();
// False with the problem (a bad address, an expect that does not hold, a file not written).
bool ActOnDebugLine(Console* console, const std::string& line, std::string& error);
void RunDebuggerHook(void* context, Console& console, bool ending);
// The first trace file that could not be written, or empty.
const std::string& RunDebuggerProblem();
