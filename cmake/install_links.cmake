# Install-time step (the manifest names files without DESTDIR, as cmake's own steps do): the
# settings archive VAZURU where there is none, and the links in
# PREFIX/bin to the programs of the install folder (relative, so that a tree staged under DESTDIR
# works where it is moved to). The program finds its folder through the link: it takes the
# executable's real path.
set(_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(_lib "${_root}/${VELDRIX_LIBDIR}")
if(NOT EXISTS "${_lib}/VAZURU" AND NOT IS_SYMLINK "${_lib}/VAZURU")
  # file(INSTALL) puts DESTDIR in front itself.
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${VELDRIX_LIBDIR}" TYPE FILE FILES "${VELDRIX_DATA}/VAZURU")
  # From now on the user's file: left out of the manifest, so that an uninstall keeps it.
  list(REMOVE_ITEM CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_PREFIX}/${VELDRIX_LIBDIR}/VAZURU")
else()
  message(STATUS "Kept: ${_lib}/VAZURU")
endif()
file(MAKE_DIRECTORY "${_root}/bin")
file(RELATIVE_PATH _rel "${CMAKE_INSTALL_PREFIX}/bin" "${CMAKE_INSTALL_PREFIX}/${VELDRIX_LIBDIR}")
foreach(name ${VELDRIX_LINKS})
  message(STATUS "Installing: ${_root}/bin/${name} -> ${_rel}/${name}")
  file(CREATE_LINK "${_rel}/${name}" "${_root}/bin/${name}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_PREFIX}/bin/${name}")
endforeach()
