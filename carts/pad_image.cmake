# Turns the assembler's output IMAGE into the cartridge OUTPUT: checks the
# header mark and the size, then pads with 0xFF (erased ROM) to a whole
# number of 4 KB blocks. A bad image fails the build and leaves no OUTPUT.
# Usage: cmake -DIMAGE=file -DOUTPUT=file -P pad_image.cmake

set(block_size 4096)
set(max_size 32768)

file(REMOVE "${OUTPUT}")
file(SIZE "${IMAGE}" size)
if(size LESS 2)
  message(FATAL_ERROR "${IMAGE} is ${size} bytes: no room for the header")
endif()
if(size GREATER max_size)
  message(FATAL_ERROR "${IMAGE} is ${size} bytes, more than the ${max_size} a cartridge holds")
endif()

file(READ "${IMAGE}" mark LIMIT 2 HEX)
if(NOT mark STREQUAL "aa55" AND NOT mark STREQUAL "55aa")
  message(FATAL_ERROR "${IMAGE} starts with ${mark}, not the cartridge mark aa55 or 55aa")
endif()

math(EXPR padded "(${size} + ${block_size} - 1) / ${block_size} * ${block_size}")
math(EXPR pad_bytes "${padded} - ${size}")

file(COPY_FILE "${IMAGE}" "${OUTPUT}.part")
if(pad_bytes GREATER 0)
  string(ASCII 255 erased)
  string(REPEAT "${erased}" ${pad_bytes} padding)
  file(APPEND "${OUTPUT}.part" "${padding}")
endif()
file(SIZE "${OUTPUT}.part" written)
if(NOT written EQUAL padded)
  file(REMOVE "${OUTPUT}.part")
  message(FATAL_ERROR "padding ${IMAGE} gave ${written} bytes, not ${padded}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
