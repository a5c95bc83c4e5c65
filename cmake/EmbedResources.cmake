# mirror_gray_embed_resources(TARGET target FUNCTION name FILES NAME=path ...)
# Compiles the files into `target` as byte arrays, reachable through
# `std::span<const EmbeddedFile> name()`. A file's change regenerates the source.
function(mirror_gray_embed_resources)
  cmake_parse_arguments(EMBED "" "TARGET;FUNCTION" "FILES" ${ARGN})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${EMBED_FUNCTION}.cpp)
  set(depends)
  set(pairs)
  foreach(entry IN LISTS EMBED_FILES)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 1 path)
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(GET parts 0 name)
    list(APPEND pairs "${name}=${path}")
    list(APPEND depends ${path})
  endforeach()
  string(REPLACE ";" "|" pairs_argument "${pairs}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DFUNCTION=${EMBED_FUNCTION}
            "-DFILES=${pairs_argument}" -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake
    DEPENDS ${depends} ${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake
    COMMENT "Embedding ${EMBED_FUNCTION}"
    VERBATIM)
  target_sources(${EMBED_TARGET} PRIVATE ${output})
endfunction()
