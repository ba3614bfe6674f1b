# Installation layout and the Debian package.
#
#   bin/vemta                               the program
#   bin/vemta-wheel                         the chart wheel as a picture
#   bin/vemta-chart                         a birth (date, time, town) made
#                                           into a chart info file
#   libexec/vemta/astrolog                  the bundled chart calculator, kept
#                                           off PATH so that it never hides a
#                                           real Astrolog
#   share/vemta/astrolog.dat                the calculator's settings file
#   share/man/man1/vemta.1.gz               manual pages (vemta-wheel.1.gz,
#                                           vemta-chart.1.gz too); the calculator's is
#   share/man/man1/vemta-astrolog.1.gz      named so that it cannot clash with
#                                           a real Astrolog's page
#   share/doc/vemta/                        the HTML manuals with the picture
#                                           of the example chart, copyright
#                                           and changelog
#   share/doc/vemta/examples/               a vemta.sys that points at the
#                                           installed calculator, and a chart
#
# The example vemta.sys is written at install time, so that it names the
# prefix actually installed into (cmake --install --prefix, or /usr in the
# Debian package), not the one configured.  The help's address of the
# manual is fixed when the build is configured: configure with
# -DCMAKE_INSTALL_PREFIX for another place than /usr/local.
#
# "cmake --build BUILD --target uninstall" removes what the last install
# from BUILD put in place (cmake/uninstall.cmake).
include(GNUInstallDirs)

set(VEMTA_DOC_DIR ${CMAKE_CURRENT_SOURCE_DIR}/doc)
set(VEMTA_LIBEXEC_SUBDIR ${CMAKE_INSTALL_LIBEXECDIR}/vemta)
set(VEMTA_DATA_SUBDIR ${CMAKE_INSTALL_DATADIR}/vemta)
set(VEMTA_EXAMPLES_SUBDIR ${CMAKE_INSTALL_DOCDIR}/examples)

install(TARGETS vemta vemta-wheel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vemta-chart)
  install(TARGETS vemta-chart RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(TARGET astrolog)
  install(TARGETS astrolog RUNTIME DESTINATION ${VEMTA_LIBEXEC_SUBDIR})
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/astrocalc/astrolog.dat
          DESTINATION ${VEMTA_DATA_SUBDIR})
endif()

# Manual pages and the changelog, compressed the way Debian wants them (no
# time stamp, so that the package is reproducible).
set(VEMTA_MAN_PAGES vemta.1 vemta-astrolog.1 vemta-wheel.1 vemta-chart.1)
set(vemta_doc_outputs)
foreach(page ${VEMTA_MAN_PAGES})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/doc/${page}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/doc
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${VEMTA_DOC_DIR}/${page} ${out}
    DEPENDS ${VEMTA_DOC_DIR}/${page}
    COMMENT "Compressing manual page ${page}"
    VERBATIM)
  list(APPEND vemta_doc_outputs ${out})
endforeach()
set(out ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(
  OUTPUT ${out}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/doc
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${VEMTA_DOC_DIR}/changelog ${out}
  DEPENDS ${VEMTA_DOC_DIR}/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
list(APPEND vemta_doc_outputs ${out})
add_custom_target(vemta_doc ALL DEPENDS ${vemta_doc_outputs})

foreach(page ${VEMTA_MAN_PAGES})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/${page}.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(FILES ${VEMTA_DOC_DIR}/vemtaman.html ${VEMTA_DOC_DIR}/vemta_d.html
              ${VEMTA_DOC_DIR}/vemta-wheel.png
              ${VEMTA_DOC_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/examples/natal.dat
        DESTINATION ${VEMTA_EXAMPLES_SUBDIR})

# The example vemta.sys, filled in with the prefix of this installation.
# Relative directories are taken below the prefix; absolute ones as they are.
install(CODE "
  set(vemta_dirs)
  foreach(dir \"${VEMTA_LIBEXEC_SUBDIR}\" \"${VEMTA_DATA_SUBDIR}\")
    if(IS_ABSOLUTE \"\${dir}\")
      list(APPEND vemta_dirs \"\${dir}/\")
    else()
      list(APPEND vemta_dirs \"\${CMAKE_INSTALL_PREFIX}/\${dir}/\")
    endif()
  endforeach()
  list(GET vemta_dirs 0 VEMTA_CALCULATOR_DIR)
  list(GET vemta_dirs 1 VEMTA_SETTINGS_DIR)
  file(READ \"${VEMTA_DOC_DIR}/examples/vemta.sys.in\" vemta_sys)
  string(CONFIGURE \"\${vemta_sys}\" vemta_sys @ONLY)
  set(dest \"${VEMTA_EXAMPLES_SUBDIR}\")
  if(NOT IS_ABSOLUTE \"\${dest}\")
    set(dest \"\${CMAKE_INSTALL_PREFIX}/\${dest}\")
  endif()
  # Written straight into its place, not by way of the build directory, so
  # that an install as root (sudo) leaves nothing of root's in a user's
  # build directory; listed in the install manifest like every other file.
  set(vemta_file \"\$ENV{DESTDIR}\${dest}/vemta.sys\")
  message(STATUS \"Installing: \${vemta_file}\")
  file(WRITE \"\${vemta_file}\" \"\${vemta_sys}\")
  file(CHMOD \"\${vemta_file}\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${dest}/vemta.sys\")
")

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DVEMTA_MANIFEST=${CMAKE_CURRENT_BINARY_DIR}/install_manifest.txt
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing what the last install from this build put in place"
  VERBATIM)

# The Debian package: scripts/package.sh configures a build for it (prefix
# /usr, hardening flags, time stamps of the commit) and runs cpack -G DEB.
set(CPACK_PACKAGE_NAME vemta)
set(CPACK_PACKAGE_VENDOR "vemta developers")
set(CPACK_PACKAGE_CONTACT "vemta developers <devel@vemta.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "times of the bodies within their houses of a birth chart")
set(CPACK_PACKAGE_DESCRIPTION
    "For each of eleven bodies (Sun to Pluto and Chiron) of a birth chart, vemta
works out the time that the body's arc to the cusp ending its house takes
when one house takes a fixed number of years, and prints one report line
per body with the house, its size and the two arcs into which the body
divides it. It reads the positions from an Astrolog 5.40 chart listing,
saved to a file or made by running a chart calculator on a chart info
file. A calculator built on the Swiss Ephemeris comes with the package,
and vemta-chart, which makes a chart info file from a birth's date, time
and town with the towns of the GeoNames atlas.")
# The package installs where the build was configured to, which the help's
# address of the manual names.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries come from dpkg-shlibdeps: libswe2.0, for the
# calculator, and libgeonames0, vemta-chart's atlas with its translated town
# names, among them.  The calculator reads the ephemeris files, data that no
# library dependency brings in, and the tz database for zone names;
# vemta-chart reads the countries' names in other languages from iso-codes.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET astrolog)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "swe-basic-data, tzdata, iso-codes")
endif()
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
