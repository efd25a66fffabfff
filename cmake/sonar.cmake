# The sonar tables that are only partly fixed (data/sonar/sonar_tables.txt): the matched-filter
# weights, the dynamic clip tables and the built-in depth track, generated and checked at build
# time by a small host program.
add_executable(sonargen ${CMAKE_SOURCE_DIR}/tools/gen/sonargen.cpp)
set(sonar_tables_cpp ${CMAKE_BINARY_DIR}/gen/sonar/s_tables.cpp)
add_custom_command(OUTPUT ${sonar_tables_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gen/sonar
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:sonargen> ${CMAKE_SOURCE_DIR}/data/sonar/sonar_tables.txt ${sonar_tables_cpp}
  DEPENDS sonargen ${CMAKE_SOURCE_DIR}/data/sonar/sonar_tables.txt
  COMMENT "Generating the sonar tables")
target_sources(lorvat_core PRIVATE ${sonar_tables_cpp})
