# The Debian package, built by CPack from the installed layout under /usr:
# build/pyxalis-downloader_<version>_amd64.deb. Its library dependencies come from
# dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pyxalis-downloader)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Corvane)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/_CPack_Packages_work)
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 1)

set(PYXALIS_PACKAGE_MAINTAINER "Corvane <pyxalis-downloader@corvane.example>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PYXALIS_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The first line is the synopsis; CPack indents the rest as the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"firmware downloader for Pyxalis fire-alarm control panels
Loads new firmware into a Pyxalis fire-alarm control panel over a serial
port or an FTDI USB-serial adapter: it wakes the panel, sends the panel's
loaders, writes the application in acknowledged blocks and verifies each.
.
The package holds the window pyxalis-downloader, the command-line flasher
pyxalis-flash and the panel simulator pyxalis-panel-sim. The panel's loaders
preload.h86 and appload.h86 are not included: the administrator puts them in
/usr/lib/pyxalis-downloader.")

include(CPack)
