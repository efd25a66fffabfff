# The tide engine's tables are committed sources (src/ports/gen/tc_tables_*.cpp, tc_moon.cpp);
# their generators are built beside the program so that the tide tests can check the committed
# tables against the generators' output (regenerate: LORVAT_UPDATE_TABLES=1 with the tests).
add_executable(tidegen ${CMAKE_SOURCE_DIR}/tools/gen/tidegen.cpp)
add_executable(moongen ${CMAKE_SOURCE_DIR}/tools/gen/moongen.cpp)
target_link_libraries(moongen PRIVATE lorvat_core)
target_compile_definitions(lorvat_core PUBLIC LORVAT_TIDEGEN="$<TARGET_FILE:tidegen>"
  LORVAT_MOONGEN="$<TARGET_FILE:moongen>")
# The tests build with the program; the generators come along.
cmake_language(DEFER CALL add_dependencies lorvat tidegen moongen)
