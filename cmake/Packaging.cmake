# Installation in the usual places, and a .deb through CPack.
include(GNUInstallDirs)

install(TARGETS mirror-gray RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/app/resources/mirror-gray.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/app/resources/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME mirror-gray.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/app/resources/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME mirror-gray.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirror-gray)
set(CPACK_PACKAGE_CONTACT "mirror-gray developers <dev@mirror-gray.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The Qt libraries come from dpkg-shlibdeps; the captions need a font with Hangul.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-nanum | fonts-noto-cjk")
include(CPack)
