# The Debian package of the installed tree (`scripts/package`, never part of the build): installed
# below /usr, stripped, depending on the packages that hold the shared libraries the program and
# its modules need (dpkg-shlibdeps reads them; the suite's own libraries in lib/vkt are private).
# The desktop entry, icon and MIME type are registered by the desktop's own package triggers.
file(STRINGS ${PROJECT_SOURCE_DIR}/resources/vkt/versioninfo.rc vkt_version_line REGEX "fileversion")
string(REGEX MATCH "([0-9]+), *([0-9]+), *([0-9]+)" vkt_version "${vkt_version_line}")
set(CPACK_PACKAGE_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vkt)
set(CPACK_PACKAGE_VENDOR "Venthorne Electronics")
set(CPACK_PACKAGE_CONTACT "Venthorne Electronics <support@venthorne.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Electronics design suite: schematic capture and mixed-mode simulation")
set(CPACK_PACKAGE_DESCRIPTION "Schematic capture from device libraries, netlist compilation, a mixed-mode
simulator (a SPICE-style analog engine joined to an event-driven digital engine) with batch
analyses shown as graphs and an interactive real-time mode, library and device tools, and one
project file that holds a whole design.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
