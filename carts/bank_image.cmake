# Joins the assembled banks of a bank-switched cartridge, bank 0 first, into OUTPUT: each piece
# must be exactly one 16 KB bank, and the bank the board shows at 0x8000 for good must start
# with the cartridge mark, where the console looks for it: the last one on a MegaCart (4 to 64
# banks, a power of two), the first one on an Activision board (4 banks). A bad piece fails the
# build and leaves no OUTPUT.
# Usage: cmake -DBOARD=megacart|activision "-DBANKS=file0;file1;..." -DOUTPUT=file -P bank_image.cmake

set(bank_size 16384)

file(REMOVE "${OUTPUT}")
list(LENGTH BANKS count)
if(BOARD STREQUAL "megacart")
  if(count LESS 4 OR count GREATER 64)
    message(FATAL_ERROR "a MegaCart holds 4 to 64 banks, not ${count}")
  endif()
  math(EXPR power "${count} & (${count} - 1)")
  if(NOT power EQUAL 0)
    message(FATAL_ERROR "a MegaCart holds a power of two banks, not ${count}")
  endif()
  list(GET BANKS -1 marked)
elseif(BOARD STREQUAL "activision")
  if(NOT count EQUAL 4)
    message(FATAL_ERROR "an Activision board holds 4 banks, not ${count}")
  endif()
  list(GET BANKS 0 marked)
else()
  message(FATAL_ERROR "no board named '${BOARD}' (megacart or activision)")
endif()

file(READ "${marked}" mark LIMIT 2 HEX)
if(NOT mark STREQUAL "aa55" AND NOT mark STREQUAL "55aa")
  message(FATAL_ERROR "${marked} starts with ${mark}, not the cartridge mark aa55 or 55aa")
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
math(EXPR expected "${count} * ${bank_size}")
file(SIZE "${OUTPUT}.part" written)
if(failed OR NOT written EQUAL expected)
  file(REMOVE "${OUTPUT}.part")
  message(FATAL_ERROR "joining the banks gave ${written} bytes, not ${expected}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
