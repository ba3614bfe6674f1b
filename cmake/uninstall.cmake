# Removes what "cmake --install" put in place: the files listed in
# install_manifest.txt of the build directory, which the last install
# wrote (and which is removed with them), then the directories of vemta's own (those named vemta and those
# below them) once they are empty.  Directories shared with other programs,
# such as bin/ and share/man/man1/, stay.
#
#   cmake --build BUILD --target uninstall
#
# DESTDIR counts as for the install: set it the same way.
#
#   cmake -DVEMTA_MANIFEST=FILE -P uninstall.cmake
if(NOT DEFINED VEMTA_MANIFEST)
  message(FATAL_ERROR "uninstall.cmake: VEMTA_MANIFEST, the install manifest, is not set")
endif()
if(NOT EXISTS "${VEMTA_MANIFEST}")
  message(STATUS "Nothing to uninstall: no install from this build since the last uninstall "
                 "(${VEMTA_MANIFEST} does not exist)")
  return()
endif()

file(STRINGS "${VEMTA_MANIFEST}" installed)
set(own_dirs)
foreach(path IN LISTS installed)
  set(file "$ENV{DESTDIR}${path}")
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  else()
    message(STATUS "Already gone: ${file}")
  endif()
  # The directories of vemta's own above the file.
  get_filename_component(dir "${path}" DIRECTORY)
  while(dir MATCHES "/vemta(/|$)")
    list(APPEND own_dirs "$ENV{DESTDIR}${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()

# Deepest first, so that a directory is looked at after those inside it.
list(REMOVE_DUPLICATES own_dirs)
list(SORT own_dirs)
list(REVERSE own_dirs)
foreach(dir IN LISTS own_dirs)
  file(GLOB left "${dir}/*" "${dir}/.*")
  if(IS_DIRECTORY "${dir}" AND NOT IS_SYMLINK "${dir}" AND NOT left)
    message(STATUS "Removing ${dir}/")
    file(REMOVE_RECURSE "${dir}")
  endif()
endforeach()
file(REMOVE "${VEMTA_MANIFEST}")
