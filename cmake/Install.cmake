# What `cmake --install` puts under the prefix (GNUInstallDirs; DESTDIR stages it): the
# program, its sounds and music, and what a Linux desktop offers it with: the menu entry,
# icons, AppStream metainfo and the manual page. The program finds its data relative to
# itself, so the same build runs from any prefix.
set(ZESTRONS_APP_ID io.github.zestrons.Zestrons)
set(ZESTRONS_DIST_DIR ${CMAKE_BINARY_DIR}/dist)

configure_file(${PROJECT_SOURCE_DIR}/dist/${ZESTRONS_APP_ID}.desktop.in
               ${ZESTRONS_DIST_DIR}/${ZESTRONS_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/${ZESTRONS_APP_ID}.metainfo.xml.in
               ${ZESTRONS_DIST_DIR}/${ZESTRONS_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/zestrons.6.in ${ZESTRONS_DIST_DIR}/zestrons.6 @ONLY)

if(TARGET zestrons)
  install(TARGETS zestrons RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(DEFINED ZESTRONS_DATA_FILES)
  install(FILES ${ZESTRONS_DATA_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/zestrons/data)
  foreach(size ${ZESTRONS_ICON_SIZES})
    install(FILES ${ZESTRONS_ICON_DIR}/${size}x${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${ZESTRONS_APP_ID}.png)
  endforeach()
endif()
install(FILES ${ZESTRONS_DIST_DIR}/${ZESTRONS_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZESTRONS_DIST_DIR}/${ZESTRONS_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZESTRONS_DIST_DIR}/zestrons.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
