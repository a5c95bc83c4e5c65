# What the Windows programs' resource scripts need, included by each directory that compiles one.

# The application manifest carries the project's version, so it is made from its template here,
# into a directory in which every resource script finds it by its plain name.
set(MIRROR_GRAY_RESOURCE_BINARY_DIR ${PROJECT_BINARY_DIR}/resources)
set(MIRROR_GRAY_MANIFEST ${MIRROR_GRAY_RESOURCE_BINARY_DIR}/mirror-gray.manifest)
configure_file(${PROJECT_SOURCE_DIR}/app/resources/mirror-gray.manifest.in ${MIRROR_GRAY_MANIFEST}
               @ONLY)

# mirror_gray_add_resource_script(TARGET target SCRIPT script.rc FILES file ...)
# Compiles a resource script into `target`, again whenever one of the FILES that it names
# changes: windres only reports the headers that it includes. The calling directory enables
# the RC language and sets CMAKE_RC_FLAGS to "-c 65001", since the scripts are UTF-8.
function(mirror_gray_add_resource_script)
  cmake_parse_arguments(SCRIPT "" "TARGET;SCRIPT" "FILES" ${ARGN})
  set(files)
  foreach(file IN LISTS SCRIPT_FILES)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${file})
  endforeach()
  target_sources(${SCRIPT_TARGET} PRIVATE ${SCRIPT_SCRIPT})
  set_source_files_properties(${SCRIPT_SCRIPT} PROPERTIES OBJECT_DEPENDS "${files}"
                              INCLUDE_DIRECTORIES ${MIRROR_GRAY_RESOURCE_BINARY_DIR})
endfunction()
