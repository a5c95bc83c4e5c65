# Writes a site once its module is linked, from its parts: names the build for its files, and
# the files that a page runs after the build (start.<build>.js and so on), so that no cache can
# pair one build's script with another's module; writes index.html, start.js and the service
# worker with those names and the files to keep, the program's description into the page and its
# manifest, and the form's markup and the style sheet (page.css, which is no FILE, and the form's
# part) into the page, with the style's hash in its policy; minifies the scripts; and beside each
# file that a server would compress writes it compressed, as .gz and .br, for servers that send
# those as they are.
#   cmake -DPARTS=folder -DSITE=folder "-DFILES=name;..." "-DNAMED=name;..." -DWORKER=template
#         "-DMIRROR_GRAY_DESCRIPTION=text" -DGZIP=gzip -DBROTLI=brotli -DNODE=node -DTERSER=terser
#         -P FinishSite.cmake
# FILES are the files a browser loads from the folder, the service worker aside; NAMED those of
# them that take the build's name. The site's folder is written anew: a file of an earlier build
# never stays in it.
cmake_minimum_required(VERSION 3.25)
# How the site was finished, beside its parts, so that a copy of them can be finished the same way
# (the page's test deploys a build so made with a page script changed):
#   cmake -DPARTS=copy -DSITE=folder -P copy/finish-site.cmake
file(WRITE ${PARTS}/finish-site.cmake
     "set(FILES [==[${FILES}]==])\nset(NAMED [==[${NAMED}]==])\nset(WORKER [==[${WORKER}]==])\n"
     "set(MIRROR_GRAY_DESCRIPTION [==[${MIRROR_GRAY_DESCRIPTION}]==])\n"
     "set(GZIP [==[${GZIP}]==])\nset(BROTLI [==[${BROTLI}]==])\nset(NODE [==[${NODE}]==])\n"
     "set(TERSER [==[${TERSER}]==])\n"
     "include([==[${CMAKE_CURRENT_LIST_FILE}]==])\n")
set(compressed_types .html .css .js .wasm .webmanifest .svg)

set(digests "")
foreach(name IN LISTS FILES)
  file(SHA256 ${PARTS}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
endforeach()
file(SHA256 ${WORKER} digest)
string(APPEND digests "service-worker.js ${digest}\n")
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 MIRROR_GRAY_BUILD)

file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})
set(site_files "")
foreach(name IN LISTS FILES)
  set(shipped ${name})
  if(name IN_LIST NAMED)
    cmake_path(GET name STEM LAST_ONLY stem)
    cmake_path(GET name EXTENSION LAST_ONLY type)
    set(shipped ${stem}.${MIRROR_GRAY_BUILD}${type})
  endif()
  # What index.html and start.js name the file by, as @MIRROR_GRAY_start_js@ for start.js.
  string(MAKE_C_IDENTIFIER "MIRROR_GRAY_${name}" variable)
  set(${variable} ${shipped})
  list(APPEND shipped_files ${name} ${shipped})
  list(APPEND site_files ${shipped})
endforeach()
# The form's markup, which the program wrote at build time (markup/MarkupPage.cpp).
file(READ ${PARTS}/form.html MIRROR_GRAY_FORM)
file(READ ${PARTS}/form.css form_style)
# The style sheet, in the page itself, and its hash for the page's policy.
file(READ ${PARTS}/page.css style)
set(MIRROR_GRAY_STYLE "${style}${form_style}")
# Its comments are for its readers in the source, not for every visitor's download.
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/\n?" "" MIRROR_GRAY_STYLE "${MIRROR_GRAY_STYLE}")
file(WRITE ${SITE}/.style "${MIRROR_GRAY_STYLE}")
execute_process(
  COMMAND ${NODE} -e "process.stdout.write(require('crypto').createHash('sha256').update(require('fs').readFileSync(process.argv[1])).digest('base64'))" ${SITE}/.style
  OUTPUT_VARIABLE style_hash COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${SITE}/.style)
set(MIRROR_GRAY_STYLE_HASH "sha256-${style_hash}")
foreach(name IN LISTS FILES)
  list(FIND shipped_files ${name} at)
  math(EXPR at "${at} + 1")
  list(GET shipped_files ${at} shipped)
  if(name MATCHES "^(index.html|start.js|manifest.webmanifest)$")
    configure_file(${PARTS}/${name} ${SITE}/${shipped} @ONLY)
  else()
    file(COPY_FILE ${PARTS}/${name} ${SITE}/${shipped})
  endif()
endforeach()
list(JOIN site_files " " MIRROR_GRAY_SITE_FILES)
configure_file(${WORKER} ${SITE}/service-worker.js @ONLY)

# The scripts' comments and long local names are for their readers in the source: a third of the
# bytes that a first visit fetches of them.
foreach(name IN LISTS site_files ITEMS service-worker.js)
  if(name MATCHES "\\.js$")
    execute_process(COMMAND ${TERSER} ${SITE}/${name} --compress --mangle --output ${SITE}/${name}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()

foreach(name IN LISTS site_files ITEMS service-worker.js)
  cmake_path(GET name EXTENSION LAST_ONLY type)
  if(NOT type IN_LIST compressed_types)
    continue()
  endif()
  execute_process(COMMAND ${GZIP} -9 --no-name --stdout ${SITE}/${name}
                  OUTPUT_FILE ${SITE}/${name}.gz COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${BROTLI} --best --force --output=${SITE}/${name}.br ${SITE}/${name}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
