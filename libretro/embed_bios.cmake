# Turns the assembled free BIOS into a C++ source the core compiles in, so that the core needs no
# BIOS file. Run with cmake -DIMAGE=<coleco.rom> -DOUTPUT=<file.cpp> -P embed_bios.cmake.
file(SIZE "${IMAGE}" size)
if(NOT size EQUAL 8192)
  message(FATAL_ERROR "${IMAGE} holds ${size} bytes, not the BIOS's 8192")
endif()
file(READ "${IMAGE}" hex HEX)
# Sixteen bytes a line keeps the generated file readable in a diff of two builds.
set(bytes "")
foreach(at RANGE 0 16352 32)
  string(SUBSTRING "${hex}" ${at} 32 line)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," line "${line}")
  string(APPEND bytes "    ${line}\n")
endforeach()
file(WRITE "${OUTPUT}.new"
  "// Generated from ${IMAGE} by libretro/embed_bios.cmake at build time.\n"
  "#include \"builtin_bios.h\"\n\n"
  "const std::array<uint8_t, BuiltinBiosSize> BuiltinBios = {\n${bytes}};\n")
# Unchanged bytes leave the source's time alone, so the core is not rebuilt for nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
