# `cmake --install`: the install folder laid out as the build lays out build/veldrix/, in
# PREFIX/lib/veldrix, with links to the two programs in PREFIX/bin and the desktop files (launcher,
# file type, icons, manual pages) under PREFIX/share by the freedesktop rules.
#
# The program writes its listings (Bonds1.vlt, Powder1.vlt, ...) and the settings archive VAZURU
# into its install folder, so that folder must stay writable by its user: the default prefix is
# the user's own ~/.local, not /usr/local. The program says at start-up when its folder cannot be
# written. A VAZURU already in the folder is the user's and is kept, as the build keeps it; it is
# left out of install_manifest.txt, so that removing the files listed there keeps it too.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND NOT "$ENV{HOME}" STREQUAL "")
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix (the user's own by default)" FORCE)
endif()

set(VELDRIX_LIBDIR lib/veldrix)
set(_desk ${CMAKE_SOURCE_DIR}/desktop)

set(_programs gorvant)
if(VELDRIX_GUI)
  list(APPEND _programs wxVeldrix helpview)
endif()
install(TARGETS ${_programs} RUNTIME DESTINATION ${VELDRIX_LIBDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${VELDRIX_LIBDIR} PATTERN VAZURU EXCLUDE)

# Values the install-time code below needs (install(CODE) runs in cmake_install.cmake, where
# CMAKE_INSTALL_PREFIX is the prefix given to `cmake --install`).
set(_links gorvant)
if(VELDRIX_GUI)
  list(APPEND _links wxVeldrix)
endif()
install(CODE "set(VELDRIX_DATA \"${CMAKE_SOURCE_DIR}/data\")
set(VELDRIX_DESKTOP \"${_desk}\")
set(VELDRIX_LIBDIR \"${VELDRIX_LIBDIR}\")
set(VELDRIX_LINKS \"${_links}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/install_links.cmake)

if(VELDRIX_GUI)
  # The launcher names the program by its absolute path under the prefix (written at install
  # time, when the prefix is known): a desktop session's PATH need not hold PREFIX/bin.
  install(FILES ${_desk}/veldrix-mime.xml DESTINATION share/mime/packages RENAME veldrix.xml)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${_desk}/icons/veldrix-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
            RENAME veldrix.png)
  endforeach()
  install(FILES ${_desk}/man/wxVeldrix.1 DESTINATION share/man/man1)
endif()
install(FILES ${_desk}/man/gorvant.1 DESTINATION share/man/man1)
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/install_desktop.cmake)
