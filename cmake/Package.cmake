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

# Each package's own first line is its summary: without this, CPack puts the
# project's description before both, so the two packages would share one
# summary and each long description would start with its own.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")

set(about_checks
  "It lists the site's pages and checks link integrity (missing resources,
links to missing files or anchors, unused anchors and files), the weight
of every page with the resources it loads, and Russian words that lack
their letter «ё».")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME linkmeter-cli)
set(CPACK_COMPONENT_CLI_DESCRIPTION
  "command-line checker of a static web site's links and page sizes
Made for scripts and continuous integration: linkmeter-cli runs headless
over a web site kept as a folder of files, before it is published.
${about_checks}
Reports are text, JSON or GitHub Actions annotations, and the exit status
tells whether anything was found.")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME linkmeter)
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_GUI_PACKAGE_SUGGESTS linkmeter-cli)
set(CPACK_COMPONENT_GUI_DESCRIPTION
  "desktop program checking a static web site before publication
Ссылкомер (linkmeter) opens a web site kept as a folder of files in a
window with a Russian user interface: choose the folder, scan it and run a
check; every report opens in a window that saves it as a text file.
${about_checks}
The package linkmeter-cli runs the same checks without a window.")
# Purging removes the settings file that an earlier build of the program
# saved beside the executable when root ran it; users' own settings in
# their home folders stay, as with every package.
set(CPACK_DEBIAN_GUI_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/linkmeter/postrm)
set(CPACK_DEBIAN_GUI_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
