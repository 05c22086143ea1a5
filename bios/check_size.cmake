# Accepts the assembled image IMAGE as OUTPUT only when it is exactly SIZE bytes.
# Usage: cmake -DIMAGE=file -DOUTPUT=file -DSIZE=n -P check_size.cmake
file(SIZE "${IMAGE}" size)
if(NOT size EQUAL SIZE)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${IMAGE} is ${size} bytes, not ${SIZE}")
endif()
file(COPY_FILE "${IMAGE}" "${OUTPUT}")
