# The Debian package: `cpack -G DEB` in a configured build folder packs
# whatever the install rules install into pixamund_<version>_<arch>.deb,
# under /usr, binaries stripped, with the dependencies dpkg-shlibdeps finds
# in the binaries and the data packages the program reads at run time.
# scripts/check-package.sh builds and checks it.

# The package's own documents: the machine-readable copyright and the
# changelog, compressed reproducibly (no name, no time stamp in the gzip
# header). Version 1.0 without a Debian revision makes a native package,
# whose changelog is changelog.gz.
set(PIXAMUND_PACKAGE_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/pixamund)
set(pixamund_changelog_gz ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
pixamund_gzipped(pixamund_package_docs ${CMAKE_CURRENT_LIST_DIR}/debian/changelog
  ${pixamund_changelog_gz})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${pixamund_changelog_gz}
  DESTINATION ${PIXAMUND_PACKAGE_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pixamund)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pixamund developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Pixamund developers <dev@pixamund.de>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://pixamund.de)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "passport photo studio")
set(CPACK_PACKAGE_DESCRIPTION
  "Pixamund loads a portrait from an image file or a scanner and frames it\n"
  "under a crop frame with a biometric template (face height, eye zone, nose\n"
  "tip, chin line) for the passport, identity card or visa photo of more than\n"
  "a hundred documents. It aligns the face in one click, measures what the\n"
  "picture shows, and saves the photo at a chosen resolution, writes the JPEG\n"
  "for an online application, prints it at true size or lays out a sheet of\n"
  "copies on photo paper.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})

set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Read at run time: OpenCV's face cascades and dlib's landmark model.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "opencv-data, libdlib-data")
# Printing through CUPS; network scanners through SANE's eSCL/WSD backend.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups, sane-airscan")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
