# cmake -DWINE=wine -DDPI=dpi -P RunAtDpi.cmake program [argument ...]
# Runs the Windows program at `dpi` in the current Wine prefix, and puts the prefix back to its
# default DPI afterwards, whatever the program did.
set(command)
set(after_script FALSE)
foreach(i RANGE 1 ${CMAKE_ARGC})
  if(after_script AND i LESS CMAKE_ARGC)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL CMAKE_SCRIPT_MODE_FILE)
    set(after_script TRUE)
  endif()
endforeach()

set(desktop "HKCU\\Control Panel\\Desktop")
execute_process(COMMAND ${WINE} reg add ${desktop} /v LogPixels /t REG_DWORD /d ${DPI} /f
                OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE set_result)
if(NOT set_result EQUAL 0)
  message(FATAL_ERROR "Wine could not set LogPixels to ${DPI}.")
endif()
set(ENV{MIRROR_GRAY_DPI} ${DPI})
execute_process(COMMAND ${WINE} ${command} RESULT_VARIABLE result)
execute_process(COMMAND ${WINE} reg delete ${desktop} /v LogPixels /f OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${command} at ${DPI} DPI: ${result}")
endif()
