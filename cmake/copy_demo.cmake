# Copies the demo data folder to DST unless a data folder is already there.
if(NOT EXISTS "${DST}")
  get_filename_component(parent "${DST}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(COPY "${SRC}/" DESTINATION "${DST}")
  message(STATUS "Demo data copied to ${DST}")
endif()
