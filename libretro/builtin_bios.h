// Our free BIOS, compiled into the core so that it runs with no file in the frontend's system
// folder.
//
// Models: the 8 KB image bios/ assembles, byte for byte (the source is generated from it at build
// time by embed_bios.cmake; no image is kept in the tree).
//
// Deliberately not: a BIOS file the user provides; the core reads that itself.
//
// How it is called: the core hands BuiltinBios to CreateConsole as the BIOS image's bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t BuiltinBiosSize = 8192;
extern const std::array<uint8_t, BuiltinBiosSize> BuiltinBios;
