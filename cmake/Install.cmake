# What `cmake --install` puts where, in two components that become the two
# Debian packages (Package.cmake):
#   cli   linkmeter-cli, its man page, its bash and zsh completions
#   gui   linkmeter, its man page, the desktop entry, the application icon in
#         the hicolor theme and the AppStream metadata; only when the desktop
#         program is built (LINKMETER_BUILD_GUI)
# Each component also carries share/doc/<package>/copyright and a changelog
# made from CHANGELOG.md. Included at the end of the top-level CMakeLists.txt,
# once every target is defined.

include(GNUInstallDirs)

set(LINKMETER_APP_ID ru.linkmeter.linkmeter)
set(LINKMETER_MAINTAINER "linkmeter developers <team@linkmeter.invalid>")
set(LINKMETER_SCREENSHOT_URL "https://linkmeter.invalid/screenshots/" CACHE STRING
  "Address of the folder where docs/screenshots is published, for the AppStream metadata")

find_program(GZIP_PROGRAM gzip REQUIRED)
set(changelog_script ${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)
set(changelog_md ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(generated ${PROJECT_BINARY_DIR}/install)

# Man pages and changelogs go out compressed, without a name or time stamp in
# the gzip header, so that two builds give the same bytes.
function(gzip_file source gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${gz}
    DEPENDS ${source}
    VERBATIM)
endfunction()

# The files every package carries: PACKAGE's copyright and Debian changelog.
function(install_package_docs package component)
  set(changelog ${generated}/${package}/changelog)
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -DMODE=debian -DPACKAGE=${package} "-DMAINTAINER=${LINKMETER_MAINTAINER}"
            -DIN=${changelog_md} -DOUT=${changelog} -P ${changelog_script}
    DEPENDS ${changelog_md} ${changelog_script}
    VERBATIM)
  gzip_file(${changelog} ${changelog}.gz)
  add_custom_target(${package}_docs ALL DEPENDS ${changelog}.gz)
  set(doc ${CMAKE_INSTALL_DATADIR}/doc/${package})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog}.gz DESTINATION ${doc} COMPONENT ${component})
endfunction()

function(install_man_page source component)
  get_filename_component(name ${source} NAME)
  set(gz ${generated}/${name}.gz)
  gzip_file(${source} ${gz})
  add_custom_target(${name}_man ALL DEPENDS ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endfunction()

# linkmeter-cli
install(TARGETS linkmeter-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
install_man_page(${PROJECT_SOURCE_DIR}/cli/linkmeter-cli.1 cli)
install(FILES cli/completions/linkmeter-cli.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME linkmeter-cli COMPONENT cli)
install(FILES cli/completions/_linkmeter-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT cli)
install_package_docs(linkmeter-cli cli)

# The AppStream metadata, with the releases of CHANGELOG.md. It is made in
# every build, so that its test runs without the desktop program too.
set(LINKMETER_METAINFO ${generated}/${LINKMETER_APP_ID}.metainfo.xml)
add_custom_command(OUTPUT ${LINKMETER_METAINFO}
  COMMAND ${CMAKE_COMMAND} -DMODE=appstream -DIN=${changelog_md}
          -DTEMPLATE=${PROJECT_SOURCE_DIR}/app/linkmeter.metainfo.xml.in
          -DSCREENSHOT_URL=${LINKMETER_SCREENSHOT_URL} -DOUT=${LINKMETER_METAINFO} -P ${changelog_script}
  DEPENDS ${changelog_md} ${changelog_script} ${PROJECT_SOURCE_DIR}/app/linkmeter.metainfo.xml.in
  VERBATIM)
add_custom_target(linkmeter_metainfo ALL DEPENDS ${LINKMETER_METAINFO})

# linkmeter, the desktop program
if(TARGET linkmeter)
  install(TARGETS linkmeter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gui)
  install_man_page(${PROJECT_SOURCE_DIR}/app/linkmeter.1 gui)
  install(FILES app/linkmeter.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT gui)
  # AppStream finds a component's metadata by its id.
  install(FILES ${LINKMETER_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT gui)
  foreach(size IN LISTS LINKMETER_APP_ICON_SIZES)
    install(FILES ${LINKMETER_ICONS_DIR}/linkmeter-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME linkmeter.png COMPONENT gui)
  endforeach()
  install(FILES ui/icons/linkmeter.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT gui)
  install_package_docs(linkmeter gui)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
