# The built-in base map: the vector-tile chart file set "jqbmus" (jqbmus.kim and its segments
# jqbmus.k01 ...) generated at build time into <build>/basemap by tools/gen/basemapgen.cpp from
# the land outlines of Natural Earth (data/natural-earth/, TopoJSON, read with the Debian
# package nlohmann-json3-dev). scripts/simroot.sh installs it into a host root's usr/lorvat;
# a board build installs it into /usr/lorvat (cmake --install, DESTDIR for an image tree).
find_package(nlohmann_json 3 REQUIRED)
set(LORVAT_BASEMAP_DIR ${CMAKE_BINARY_DIR}/basemap)
set(basemap_main ${LORVAT_BASEMAP_DIR}/jqbmus.kim)
set(basemap_sources ${CMAKE_SOURCE_DIR}/data/natural-earth/land-110m.json
  ${CMAKE_SOURCE_DIR}/data/natural-earth/land-50m.json ${CMAKE_SOURCE_DIR}/data/natural-earth/land-10m.json)
add_executable(basemapgen ${CMAKE_SOURCE_DIR}/tools/gen/basemapgen.cpp)
target_include_directories(basemapgen PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(basemapgen PRIVATE nlohmann_json::nlohmann_json)
# Optimised in every build, so the test build's sanitised tool runs in seconds.
target_compile_options(basemapgen PRIVATE -O2)
# The segments are written first and the main file last: the main file stands for the set.
add_custom_command(OUTPUT ${basemap_main}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LORVAT_BASEMAP_DIR}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:basemapgen> ${LORVAT_BASEMAP_DIR} ${basemap_sources}
  DEPENDS basemapgen ${basemap_sources}
  COMMENT "Generating the built-in base map")
# The stand-in internal world chart (tools/gen/worldchart.h) that places the views of the base
# map; simroot.sh installs it into usr/lorvat/VUVEDAVA/CHARTS.
set(worldchart ${LORVAT_BASEMAP_DIR}/world.nv2)
add_executable(worldchartgen ${CMAKE_SOURCE_DIR}/tools/gen/worldchartgen.cpp)
target_include_directories(worldchartgen PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
add_custom_command(OUTPUT ${worldchart}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LORVAT_BASEMAP_DIR}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:worldchartgen> ${worldchart}
  DEPENDS worldchartgen
  COMMENT "Generating the stand-in internal world chart")
add_custom_target(basemap ALL DEPENDS ${basemap_main} ${worldchart})
# The program comes with its base map: whatever needs the program (make run, the tests'
# host roots) finds the set beside it. Its benchmark reads it there too. (Those targets are
# made after this file, so the dependencies are added at the end.)
function(lorvat_basemap_users)
  add_dependencies(lorvat basemap)
  if(TARGET bench_basemap_render)
    add_dependencies(bench_basemap_render basemap)
    target_compile_definitions(bench_basemap_render PRIVATE LORVAT_BASEMAP_DIR="${LORVAT_BASEMAP_DIR}")
  endif()
endfunction()
cmake_language(DEFER CALL lorvat_basemap_users)
install(DIRECTORY ${LORVAT_BASEMAP_DIR}/ DESTINATION /usr/lorvat FILES_MATCHING PATTERN "jqbmus.k*")
install(FILES ${worldchart} DESTINATION /usr/lorvat/VUVEDAVA/CHARTS)
