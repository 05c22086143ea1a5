// Files for start-up tests, written into one temporary folder per test program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes bytes to a file of that name in the folder and returns its full path.
std::string WriteTempFile(const std::string& name, const std::vector<uint8_t>& bytes);
// A path in the folder where no file exists.
std::string MissingTempFile(const std::string& name);

// An image of size bytes: the two header bytes, then filler whose value follows the position,
// so that a misplaced or cut copy shows.
std::vector<uint8_t> PatternImage(size_t size, uint8_t first, uint8_t second);
