# Icons: the stand-in pictures of data/icons/icons.txt become one generated source unit per
# icon, a header (graphics/g_icons.h) and a table of all of them, built into lorvat_core.
set(ICON_SOURCE ${CMAKE_SOURCE_DIR}/data/icons/icons.txt)
set(ICON_OUT ${CMAKE_BINARY_DIR}/gen/icons)
set(ICON_HEADER_DIR ${CMAKE_BINARY_DIR}/gen/graphics)
file(MAKE_DIRECTORY ${ICON_OUT} ${ICON_HEADER_DIR})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ICON_SOURCE})

add_executable(icongen ${CMAKE_SOURCE_DIR}/tools/gen/icongen.cpp ${CMAKE_SOURCE_DIR}/src/graphics/u_rle_nibble.cpp)
target_include_directories(icongen PRIVATE ${CMAKE_SOURCE_DIR}/src)

file(STRINGS ${ICON_SOURCE} ICON_LINES REGEX "^[A-Za-z0-9_]")
set(ICON_SOURCES ${ICON_OUT}/g_icons_table.cpp)
foreach(line ${ICON_LINES})
  string(REGEX MATCH "^[A-Za-z0-9_]+" icon_name "${line}")
  list(APPEND ICON_SOURCES ${ICON_OUT}/icon_${icon_name}.cpp)
endforeach()

add_custom_command(
  OUTPUT ${ICON_SOURCES} ${ICON_HEADER_DIR}/g_icons.h
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:icongen> ${ICON_SOURCE} ${ICON_OUT} ${ICON_HEADER_DIR}
  DEPENDS icongen ${ICON_SOURCE}
  COMMENT "Generating icons from data/icons/icons.txt")
target_sources(lorvat_core PRIVATE ${ICON_SOURCES} ${ICON_HEADER_DIR}/g_icons.h)
# The generator's path, for the test that checks its 4-bit output.
target_compile_definitions(lorvat_core PUBLIC LORVAT_ICONGEN="$<TARGET_FILE:icongen>")
