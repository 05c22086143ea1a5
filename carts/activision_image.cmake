# Joins the assembled banks of an Activision-board cartridge, bank 0 first,
# into OUTPUT: four pieces of exactly one 16 KB bank, the first starting with
# the cartridge mark (the board shows it at 0x8000 for good). A bad piece
# fails the build and leaves no OUTPUT.
# Usage: cmake "-DBANKS=file0;file1;file2;file3" -DOUTPUT=file -P activision_image.cmake

set(bank_size 16384)

file(REMOVE "${OUTPUT}")
list(LENGTH BANKS count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "an Activision board holds 4 banks, not ${count}")
endif()
list(GET BANKS 0 first)
file(READ "${first}" mark LIMIT 2 HEX)
if(NOT mark STREQUAL "aa55" AND NOT mark STREQUAL "55aa")
  message(FATAL_ERROR "${first} starts with ${mark}, not the cartridge mark aa55 or 55aa")
endif()
foreach(bank ${BANKS})
  file(SIZE "${bank}" size)
  if(NOT size EQUAL bank_size)
    message(FATAL_ERROR "${bank} is ${size} bytes, not one bank of ${bank_size}")
  endif()
endforeach()

# Joined under another name first, so that a failure leaves no half image.
execute_process(COMMAND "${CMAKE_COMMAND}" -E cat ${BANKS}
                OUTPUT_FILE "${OUTPUT}.part" RESULT_VARIABLE failed)
file(SIZE "${OUTPUT}.part" written)
if(failed OR NOT written EQUAL 65536)
  file(REMOVE "${OUTPUT}.part")
  message(FATAL_ERROR "joining the banks gave ${written} bytes, not 65536")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
