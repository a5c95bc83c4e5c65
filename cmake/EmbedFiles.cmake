# Script half of mirror_gray_embed_resources: writes OUTPUT, a C++ source holding FILES
# (NAME=path entries separated by |) as byte arrays and a function FUNCTION listing them.
string(REPLACE "|" ";" files "${FILES}")
set(arrays "")
set(entries "")
set(index 0)
foreach(entry IN LISTS files)
  string(FIND "${entry}" "=" split)
  string(SUBSTRING "${entry}" 0 ${split} name)
  math(EXPR path_start "${split} + 1")
  string(SUBSTRING "${entry}" ${path_start} -1 path)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  if(hex_length EQUAL 0)
    message(FATAL_ERROR "Cannot embed the empty file ${path}")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  string(APPEND arrays "alignas(4) const unsigned char kFile${index}[] = {\n${bytes}};\n")
  string(APPEND entries "      {\"${name}\", std::as_bytes(std::span(kFile${index}))},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from the project's resource files; do not edit.
#include <span>

#include \"desktop/EmbeddedResources.h\"

namespace {
${arrays}}  // namespace

std::span<const EmbeddedFile> ${FUNCTION}() {
  static const EmbeddedFile files[] = {
${entries}  };
  return files;
}
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
