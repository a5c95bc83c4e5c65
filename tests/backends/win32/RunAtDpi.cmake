# cmake -DWINE=wine -DDPI=dpi [-DDESKTOP=WIDTHxHEIGHT] -P RunAtDpi.cmake program [argument ...]
# Runs the Windows program at `dpi` in the current Wine prefix, and puts the prefix back to its
# default DPI afterwards, whatever the program did. With DESKTOP, the program runs in a Wine
# virtual desktop of that size, a screen of its own inside the X display.
set(command)
set(after_script FALSE)
foreach(i RANGE 1 ${CMAKE_ARGC})
  if(after_script AND i LESS CMAKE_ARGC)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL CMAKE_SCRIPT_MODE_FILE)
    set(after_script TRUE)
  endif()
endforeach()

# Wine 10 reads the DPI into its running server, so each change of it starts a fresh one, with
# no pipe of this run's, as tools/wine-env.sh starts the first.
function(restart_wine)
  execute_process(COMMAND sh -c "wineserver -k; wineserver -w; wineserver -p </dev/null \
                                 >/dev/null 2>&1 && '${WINE}' cmd /c exit </dev/null >/dev/null 2>&1")
endfunction()

set(desktop "HKCU\\Control Panel\\Desktop")
# LogPixels is the system DPI, which Wine 8 gives every window. Wine 10 gives it to the monitors,
# and so to per-monitor aware windows, only where DpiScalingVer says that the user chose the
# scale, as Windows 10 writes it; Wine 8 takes that value to mean it must scale windows itself.
execute_process(COMMAND ${WINE} --version OUTPUT_VARIABLE wine_version)
string(REGEX MATCH "^wine-([0-9]+)" _ "${wine_version}")
set(wine_major "${CMAKE_MATCH_1}")
set(scaling_values LogPixels)
execute_process(COMMAND ${WINE} reg add ${desktop} /v LogPixels /t REG_DWORD /d ${DPI} /f
                OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE set_result)
if(set_result EQUAL 0 AND wine_major GREATER_EQUAL 10)
  list(APPEND scaling_values DpiScalingVer)
  execute_process(COMMAND ${WINE} reg add ${desktop} /v DpiScalingVer /t REG_DWORD /d 0x1018 /f
                  OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE set_result)
endif()
if(NOT set_result EQUAL 0)
  message(FATAL_ERROR "Wine could not set LogPixels to ${DPI}.")
endif()
set(ENV{MIRROR_GRAY_DPI} ${DPI})
# Every process of the prefix then runs in the desktop that "Desktop" names.
set(explorer "HKCU\\Software\\Wine\\Explorer")
if(DEFINED DESKTOP)
  execute_process(COMMAND ${WINE} reg add ${explorer}\\Desktops /v mirror-gray /d ${DESKTOP} /f
                  OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE size_result)
  execute_process(COMMAND ${WINE} reg add ${explorer} /v Desktop /d mirror-gray /f
                  OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE desktop_result)
  if(NOT size_result EQUAL 0 OR NOT desktop_result EQUAL 0)
    message(FATAL_ERROR "Wine could not set up a virtual desktop of ${DESKTOP}.")
  endif()
  set(ENV{MIRROR_GRAY_SCREEN} ${DESKTOP})
endif()
restart_wine()
execute_process(COMMAND ${WINE} ${command} RESULT_VARIABLE result)
foreach(value IN LISTS scaling_values)
  execute_process(COMMAND ${WINE} reg delete ${desktop} /v ${value} /f OUTPUT_QUIET ERROR_QUIET)
endforeach()
if(DEFINED DESKTOP)
  execute_process(COMMAND ${WINE} reg delete ${explorer} /v Desktop /f OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND ${WINE} reg delete ${explorer}\\Desktops /f OUTPUT_QUIET ERROR_QUIET)
endif()
restart_wine()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${command} at ${DPI} DPI: ${result}")
endif()
