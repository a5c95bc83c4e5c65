# Installation in the usual places, and a .deb through CPack.
include(GNUInstallDirs)

# Stand-ins until the program has a home: the AppStream ids of the developer and the program are
# that home's domain reversed, and software centres fetch the screenshot from there.
set(MIRROR_GRAY_HOMEPAGE "https://mirror-gray.invalid")
set(MIRROR_GRAY_DEVELOPER_ID invalid.mirror_gray)
set(MIRROR_GRAY_APPSTREAM_ID ${MIRROR_GRAY_DEVELOPER_ID}.mirror_gray)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)

# What the program does, for the package, the metainfo and the desktop entry; the description in
# lines short enough for the package's. The buttons are named in the manual page, whose list
# tools/make-words.py writes.
set(MIRROR_GRAY_NAME_KO "미러 그레이")
set(MIRROR_GRAY_SUMMARY_KO "그림을 좌우, 상하, 대각으로 대칭하거나 회색으로 보여 줍니다")
set(MIRROR_GRAY_OWN_KEYWORDS mirror flip rotate gray grey picture image)
set(MIRROR_GRAY_OWN_KEYWORDS_KO 대칭 회색 그림)
# Which picture a press transforms, as tools/make-words.py writes it from the tests' table.
set(MIRROR_GRAY_PRESSES
    "Every press starts again from the built-in picture, so results never build on
one another.")
set(MIRROR_GRAY_DESCRIPTION
    "One window shows a built-in colour picture on the left and, at the press of a
button, a copy of it on the right, mirrored one of three ways or in shades of
gray.
${MIRROR_GRAY_PRESSES}
The program reads and writes no files and has no settings.")

# The changelog's newest entry names the release: its version must be the project's, and its
# date becomes the release date in the metainfo and the manual page.
file(STRINGS ${packaging}/changelog changelog)
list(GET changelog 0 newest)
if(NOT newest MATCHES "^mirror-gray \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${newest}\"; "
                      "its newest entry must be for version ${PROJECT_VERSION}")
endif()
list(FILTER changelog INCLUDE REGEX "^ -- ")
list(GET changelog 0 signature)
string(REGEX MATCH "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) " date "${signature}")
if(NOT date)
  message(FATAL_ERROR "packaging/changelog: no date in \"${signature}\"")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(month_numbers 01 02 03 04 05 06 07 08 09 10 11 12)
list(FIND months "${CMAKE_MATCH_2}" month)
list(GET month_numbers ${month} month)
string(LENGTH "${day}" day_digits)
if(day_digits EQUAL 1)
  set(day 0${day})
endif()
set(MIRROR_GRAY_RELEASE_DATE ${year}-${month}-${day})

# The metainfo gives the size of the screenshot that software centres show; it is read from the
# PNG's header, the width and height that follow its signature and the IHDR chunk's head.
set(screenshot ${PROJECT_SOURCE_DIR}/docs/screenshot-linux.png)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${screenshot})
file(READ ${screenshot} png_head LIMIT 24 HEX)
string(SUBSTRING "${png_head}" 0 32 png_signature)
if(NOT png_signature STREQUAL "89504e470d0a1a0a0000000d49484452")
  message(FATAL_ERROR "${screenshot} is not a PNG")
endif()
string(SUBSTRING "${png_head}" 32 8 screenshot_width)
string(SUBSTRING "${png_head}" 40 8 screenshot_height)
math(EXPR MIRROR_GRAY_SCREENSHOT_WIDTH "0x${screenshot_width}")
math(EXPR MIRROR_GRAY_SCREENSHOT_HEIGHT "0x${screenshot_height}")

# The desktop entry's search words are a few of its own and the buttons' captions, read from the
# window definition that the program shows.
set(definition ${PROJECT_SOURCE_DIR}/app/resources/Unit1.form)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${definition})
file(STRINGS ${definition} definition_lines ENCODING UTF-8)
set(captions)
set(in_button OFF)
foreach(line IN LISTS definition_lines)
  if(line MATCHES "^ *object [A-Za-z0-9_]+: TButton$")
    set(in_button ON)
  elseif(in_button AND line MATCHES "^ *Caption = ")
    if(NOT line MATCHES "^ *Caption = '([^';#]+)'$")
      message(FATAL_ERROR "${definition}: the desktop entry takes a caption as a plain quoted "
                          "text without ; or #, not \"${line}\"")
    endif()
    list(APPEND captions "${CMAKE_MATCH_1}")
    set(in_button OFF)
  endif()
endforeach()
foreach(language "" _KO)
  set(keywords ${MIRROR_GRAY_OWN_KEYWORDS${language}})
  foreach(caption IN LISTS captions)
    string(TOLOWER "${keywords}" known)
    string(TOLOWER "${caption}" word)
    if(NOT word IN_LIST known)
      list(APPEND keywords "${caption}")
    endif()
  endforeach()
  string(APPEND keywords ";")
  set(MIRROR_GRAY_KEYWORDS${language} "${keywords}")
endforeach()
configure_file(${packaging}/mirror-gray.desktop.in ${generated}/mirror-gray.desktop @ONLY)

set(metainfo ${generated}/${MIRROR_GRAY_APPSTREAM_ID}.metainfo.xml)
configure_file(${packaging}/metainfo.xml.in ${metainfo} @ONLY)
configure_file(${packaging}/mirror-gray.1 ${generated}/mirror-gray.1 @ONLY)
# Debian keeps manual pages and changelogs compressed, without a timestamp.
find_program(GZIP gzip REQUIRED)
foreach(document ${generated}/mirror-gray.1 ${packaging}/changelog)
  cmake_path(GET document FILENAME name)
  add_custom_command(
    OUTPUT ${generated}/${name}.gz
    COMMAND ${GZIP} -9nc ${document} > ${generated}/${name}.gz
    DEPENDS ${document}
    VERBATIM)
  list(APPEND compressed ${generated}/${name}.gz)
endforeach()
add_custom_target(mirror_gray_documents ALL DEPENDS ${compressed})

install(TARGETS mirror-gray RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${generated}/mirror-gray.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/app/resources/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME mirror-gray.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/app/resources/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME mirror-gray.svg)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${generated}/mirror-gray.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${generated}/changelog.gz ${packaging}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${packaging}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME mirror-gray)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirror-gray)
set(CPACK_PACKAGE_CONTACT "mirror-gray developers <dev@mirror-gray.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "${MIRROR_GRAY_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MIRROR_GRAY_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
# The Qt libraries come from dpkg-shlibdeps; the captions need a font with Hangul, and a
# Wayland session needs Qt's plugin for it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-nanum | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
