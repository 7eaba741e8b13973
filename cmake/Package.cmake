# The Debian packages, built by CPack from the install components
# (scripts/package): linkmeter-cli from "cli", linkmeter from "gui" when the
# desktop program is built. Their dependencies are the shared libraries the
# binaries link, as dpkg-shlibdeps finds them, so linkmeter-cli names no Qt.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME linkmeter)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "linkmeter developers")
set(CPACK_PACKAGE_CONTACT "${LINKMETER_MAINTAINER}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(TARGET linkmeter)
  list(APPEND CPACK_COMPONENTS_ALL gui)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(about_checks
  "It lists the site's pages and checks link integrity (missing resources,
links to missing files or anchors, unused anchors and files), the weight
of every page with the resources it loads, and Russian words that lack
their letter «ё».")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME linkmeter-cli)
set(CPACK_COMPONENT_CLI_DESCRIPTION
  "check a web site kept as a folder of files (command line)
linkmeter-cli checks a web site kept as a folder of files before it is
published, for scripts and continuous integration.
${about_checks}
Reports are text, JSON or GitHub Actions annotations, and the exit status
tells whether anything was found.")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME linkmeter)
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_GUI_PACKAGE_SUGGESTS linkmeter-cli)
set(CPACK_COMPONENT_GUI_DESCRIPTION
  "check a web site kept as a folder of files (desktop program)
Ссылкомер (linkmeter) checks a web site kept as a folder of files before it
is published.
${about_checks}
The program has a Russian user interface. The package linkmeter-cli runs the
same checks without a window.")

include(CPack)
