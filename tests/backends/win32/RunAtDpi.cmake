# cmake -DWINE=wine -DDPI=dpi -DCOMMAND="program;arguments" -P RunAtDpi.cmake
# Runs the Windows program at `dpi` in the current Wine prefix, and puts the prefix back to its
# default DPI afterwards, whatever the program did.
set(desktop "HKCU\\Control Panel\\Desktop")
execute_process(COMMAND ${WINE} reg add ${desktop} /v LogPixels /t REG_DWORD /d ${DPI} /f
                OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE set_result)
if(NOT set_result EQUAL 0)
  message(FATAL_ERROR "Wine could not set LogPixels to ${DPI}.")
endif()
set(ENV{MIRROR_GRAY_DPI} ${DPI})
execute_process(COMMAND ${WINE} ${COMMAND} RESULT_VARIABLE result)
execute_process(COMMAND ${WINE} reg delete ${desktop} /v LogPixels /f OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${COMMAND} at ${DPI} DPI: ${result}")
endif()
