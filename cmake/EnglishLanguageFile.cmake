# A step of the build (cmake -P): an administration program's English file, the program's own
# (PROGRAM) followed by the lines of the words both programs share (SHARED), written to OUTPUT.
file(READ "${PROGRAM}" own)
file(READ "${SHARED}" shared)
file(WRITE "${OUTPUT}.part" "${own}")
if(NOT own MATCHES "\n$")
  file(APPEND "${OUTPUT}.part" "\n")
endif()
file(APPEND "${OUTPUT}.part" "${shared}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
