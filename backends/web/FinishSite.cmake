# Finishes a site once its module is linked: names the build for its files, writes the service
# worker with that name and the files to keep, and beside each file that a server would compress
# writes it compressed, as .gz and .br, for servers that send those as they are.
#   cmake -DSITE=folder "-DFILES=name;..." -DWORKER=template -DGZIP=gzip -DBROTLI=brotli -P FinishSite.cmake
# FILES are the files a browser loads from the folder, the service worker aside.
cmake_minimum_required(VERSION 3.25)
set(compressed_types .html .css .js .wasm .webmanifest .svg)

set(digests "")
foreach(name IN LISTS FILES)
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
endforeach()
file(SHA256 ${WORKER} digest)
string(APPEND digests "service-worker.js ${digest}\n")
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 MIRROR_GRAY_BUILD)
list(JOIN FILES " " MIRROR_GRAY_SITE_FILES)
configure_file(${WORKER} ${SITE}/service-worker.js @ONLY)

foreach(name IN LISTS FILES ITEMS service-worker.js)
  cmake_path(GET name EXTENSION LAST_ONLY type)
  if(NOT type IN_LIST compressed_types)
    continue()
  endif()
  execute_process(COMMAND ${GZIP} -9 --no-name --stdout ${SITE}/${name}
                  OUTPUT_FILE ${SITE}/${name}.gz COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${BROTLI} --best --force --output=${SITE}/${name}.br ${SITE}/${name}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
