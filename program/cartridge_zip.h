// Cartridge images inside zip files, as collections of cartridges hand them out.
//
// Models: a zip whose central directory names one cartridge image (a .rom, .col or .bin entry;
// or, when no entry has such a name, its only file), stored or deflated, and hands back its
// bytes. The zip is untrusted: every offset and size is checked against the bytes held, the
// image's declared size against the largest cartridge before anything is inflated, the inflated
// bytes never past what the entry declares (so a zip bomb stops at the cartridge's limit), and
// the CRC of what came out against the directory's.
//
// Deliberately not: the 64-bit zip format, encryption, methods other than stored and deflate,
// spanned archives, or any judgement of the image's bytes (the console makes that).
//
// How it is called: the cartridge reading (rom_files.cpp) passes a .zip file's bytes and the
// largest image it takes; the tests pass zips built in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// True when the name ends in ".zip" in any case.
bool IsZipName(const char* name);

// The one cartridge image in zip, at most largest bytes, into image (and its name inside the zip
// into entryName). Null when done, else the reason for the user, with image emptied.
const char* ExtractCartridgeImage(std::span<const uint8_t> zip, size_t largest, std::vector<uint8_t>& image,
                                  std::string& entryName);
