# Copies the BIOS image IMAGE into DIR as coleco.rom unless DIR already has one.
# Usage: cmake -DIMAGE=file -DDIR=folder -P place_bios.cmake
if(EXISTS "${DIR}/coleco.rom")
  return()
endif()
file(MAKE_DIRECTORY "${DIR}")
file(COPY_FILE "${IMAGE}" "${DIR}/coleco.rom")
