# cmake -DEXE=program.exe -DOBJDUMP=objdump -DALLOWED=windows7-imports.txt
#       [-DSUBSYSTEM_VERSION=6.1] -P CheckWindowsImports.cmake
# Fails when the executable imports a function that the list does not name, so that nothing
# newer than the oldest supported Windows slips into the import table, where it would stop the
# program from loading at all. Also checks what the PE header says: the subsystem version, that
# the program is terminal-server aware and has no structured exception handlers, and that it
# carries no link time.
foreach(variable EXE OBJDUMP ALLOWED)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "CheckWindowsImports.cmake needs -D${variable}=...")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ${EXE}.")
endif()

# objdump lists each DLL's name and then one line per function: address, hint, name. Newer
# binutils put an ordinal column ("<none>" for imports by name) before the hint, in hex.
set(imports)
set(dll)
string(REPLACE "\n" ";" lines "${dump}")
foreach(line IN LISTS lines)
  if(line MATCHES "DLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
  elseif(dll AND line MATCHES
                 "^\t[0-9a-f]+[\t ]+(<none>[\t ]+)?[0-9a-f]+[\t ]+([A-Za-z_][A-Za-z0-9_@]*)$")
    list(APPEND imports "${dll}!${CMAKE_MATCH_2}")
  elseif(line MATCHES "^The Export Tables|^PE File Base Relocations")
    set(dll)
  endif()
endforeach()
if(NOT imports)
  message(FATAL_ERROR "Found no imported functions in ${EXE}; has objdump's format changed?")
endif()

file(STRINGS ${ALLOWED} allowed REGEX "^[^#]")
set(unlisted ${imports})
list(REMOVE_ITEM unlisted ${allowed})
list(LENGTH imports count)
if(unlisted)
  list(JOIN unlisted "\n  " unlisted_lines)
  message(FATAL_ERROR
          "${EXE} imports functions that ${ALLOWED} does not list:\n  ${unlisted_lines}\n"
          "Add one there if Windows 7 SP1 has it; otherwise look it up at run time.")
endif()

if(DEFINED SUBSYSTEM_VERSION)
  string(REGEX MATCH "MajorSubsystemVersion\t([0-9]+)" _ "${dump}")
  set(version ${CMAKE_MATCH_1})
  string(REGEX MATCH "MinorSubsystemVersion\t([0-9]+)" _ "${dump}")
  string(APPEND version ".${CMAKE_MATCH_1}")
  if(NOT version STREQUAL SUBSYSTEM_VERSION)
    message(FATAL_ERROR "${EXE} asks for subsystem ${version}, not ${SUBSYSTEM_VERSION}.")
  endif()
endif()

string(REGEX MATCH "DllCharacteristics\t([0-9a-f]+)" _ "${dump}")
set(characteristics "0x${CMAKE_MATCH_1}")
# IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE
math(EXPR terminal_server_aware "${characteristics} & 0x8000")
if(NOT terminal_server_aware)
  message(FATAL_ERROR "${EXE} is not linked terminal-server aware (--tsaware).")
endif()
# IMAGE_DLLCHARACTERISTICS_NO_SEH: Windows calls no exception handler from the image.
math(EXPR no_seh "${characteristics} & 0x0400")
if(NOT no_seh)
  message(FATAL_ERROR "${EXE} does not say that it has no structured exception handlers "
                      "(--no-seh).")
endif()

# The COFF header's TimeDateStamp, 8 bytes into the PE header (whose offset is at 0x3c): zero,
# so that the same sources give the same bytes. objdump shows it in the local time zone.
function(read_little_endian offset length variable)
  file(READ ${EXE} bytes OFFSET ${offset} LIMIT ${length} HEX)
  string(REGEX MATCHALL ".." bytes "${bytes}")
  list(REVERSE bytes)
  list(JOIN bytes "" value)
  math(EXPR value "0x${value}")
  set(${variable} ${value} PARENT_SCOPE)
endfunction()
read_little_endian(60 4 pe_header)
math(EXPR time_stamp_offset "${pe_header} + 8")
read_little_endian(${time_stamp_offset} 4 time_stamp)
if(NOT time_stamp EQUAL 0)
  message(FATAL_ERROR "${EXE} carries the time it was linked (${time_stamp}); link it with "
                      "--no-insert-timestamp.")
endif()

message(STATUS "${EXE}: ${count} imported functions, each in the list; subsystem ${version}, "
               "terminal-server aware, no structured exception handlers, no time stamp")
