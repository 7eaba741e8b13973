# What `cmake --install` puts where: both programs, the desktop entry, the
# AppStream metadata, the application icon in the hicolor theme and the man
# page. Included at the end of the top-level CMakeLists.txt, once every target
# is defined. The Debian package is built from the same rules (Package.cmake).

include(GNUInstallDirs)

set(LINKMETER_APP_ID ru.linkmeter.linkmeter)

# The icons are rendered by forms/icons, which the desktop program's forms add;
# a build without them still installs the application icon.
if(NOT TARGET linkmeter_icons)
  add_subdirectory(forms/icons)
endif()

if(TARGET linkmeter)
  install(TARGETS linkmeter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS linkmeter-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES app/linkmeter.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# AppStream finds a component's metadata by its id.
install(FILES app/linkmeter.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  RENAME ${LINKMETER_APP_ID}.metainfo.xml)

foreach(size IN LISTS LINKMETER_APP_ICON_SIZES)
  install(FILES ${LINKMETER_ICONS_DIR}/linkmeter-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME linkmeter.png)
endforeach()
install(FILES forms/icons/linkmeter.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Man pages go out compressed, without a name or time stamp in the gzip header
# so that two builds give the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_page ${CMAKE_CURRENT_BINARY_DIR}/linkmeter-cli.1.gz)
add_custom_command(OUTPUT ${man_page}
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/cli/linkmeter-cli.1 > ${man_page}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cli/linkmeter-cli.1
  VERBATIM)
add_custom_target(linkmeter_man ALL DEPENDS ${man_page})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
