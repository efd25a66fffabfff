# Magnetic variation: the three published coefficient files in data/ become constant tables
# (Schmidt factors applied) at build time, by a small host program.
add_executable(gen_wmm ${CMAKE_SOURCE_DIR}/cmake/gen_wmm.cpp)
set(wmm_files ${CMAKE_SOURCE_DIR}/data/WMM2015.COF ${CMAKE_SOURCE_DIR}/data/WMM2020.COF
  ${CMAKE_SOURCE_DIR}/data/WMM2025.COF)
set(wmm_cpp ${CMAKE_BINARY_DIR}/gen/position/magvar_models.cpp)
add_custom_command(OUTPUT ${wmm_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gen/position
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:gen_wmm> ${wmm_cpp} ${wmm_files}
  DEPENDS gen_wmm ${wmm_files}
  COMMENT "Generating the magnetic model tables")
target_sources(lorvat_core PRIVATE ${wmm_cpp})
