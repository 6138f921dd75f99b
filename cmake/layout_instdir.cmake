# Lays the data files out in the install directory (run by the veldrix_data target):
#   cmake -DDATA=<repository data/> -DINSTDIR=<install directory> -P layout_instdir.cmake
# The files the program only reads (tables, help book, samples, PPLOT) are refreshed from DATA
# on every build: file(COPY) keeps their times and copies only a file whose time differs, so a
# build beside running tests rewrites nothing they read. A file the program writes itself (the
# settings archive VAZURU, which "Save archive VAZURU..." writes) is laid there only where there
# is none: a build keeps what the user saved.
set(PROGRAM_WRITES VAZURU)
file(MAKE_DIRECTORY "${INSTDIR}")
set(keep)
foreach(name ${PROGRAM_WRITES})
  list(APPEND keep PATTERN "${name}" EXCLUDE)
endforeach()
file(COPY "${DATA}/" DESTINATION "${INSTDIR}" ${keep})
foreach(name ${PROGRAM_WRITES})
  # A link there, even one that names nothing, is the user's as well.
  if(EXISTS "${DATA}/${name}" AND NOT EXISTS "${INSTDIR}/${name}" AND NOT IS_SYMLINK "${INSTDIR}/${name}")
    file(COPY "${DATA}/${name}" DESTINATION "${INSTDIR}")
  endif()
endforeach()
