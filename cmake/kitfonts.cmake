# The chart kit's six bitmap fonts: stand-in glyph tables rasterised at build time from a free
# monospaced face (fonts-dejavu-core) in the kit's glyph-table format, built into lorvat_core.
find_file(LORVAT_TTF_KIT_MONO DejaVuSansMono.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH
  REQUIRED)
add_executable(kitfontgen ${CMAKE_SOURCE_DIR}/tools/gen/kitfontgen.cpp)
target_include_directories(kitfontgen PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(kitfontgen PRIVATE Freetype::Freetype)
set(kitfonts_cpp ${CMAKE_BINARY_DIR}/gen/zuriderev/fnt_glyphs.cpp)
add_custom_command(OUTPUT ${kitfonts_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gen/zuriderev
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:kitfontgen> ${LORVAT_TTF_KIT_MONO} ${kitfonts_cpp}
  DEPENDS kitfontgen ${LORVAT_TTF_KIT_MONO} ${CMAKE_SOURCE_DIR}/src/zuriderev/fnt_fonts.def
          ${CMAKE_SOURCE_DIR}/src/zuriderev/fnt_codes.def
  COMMENT "Generating the chart kit's bitmap-font tables")
target_sources(lorvat_core PRIVATE ${kitfonts_cpp})
