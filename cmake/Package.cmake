# The Debian package, built by CPack from the install rules (scripts/package).
# Its dependencies are the shared libraries the binaries link, as dpkg-shlibdeps finds them.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME linkmeter)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "linkmeter team")
set(CPACK_PACKAGE_CONTACT "linkmeter team <team@linkmeter.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "checks a web site kept as a folder of files")
set(CPACK_PACKAGE_DESCRIPTION
  "linkmeter checks a web site kept as a folder of files before it is published.
It lists the site's pages and checks link integrity (missing resources, links
to missing files or anchors, unused anchors and files), the weight of every
page with the resources it loads, and Russian words that lack their letter «ё».
The desktop program has a Russian user interface; linkmeter-cli runs the same
checks without a window, for scripts and continuous integration.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
