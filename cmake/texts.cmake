# The text tables: one list of English texts (data/texts.txt) becomes the module that holds
# every user-visible text by name, generated at build time by a small host program.
add_executable(gen_texts ${CMAKE_SOURCE_DIR}/cmake/gen_texts.cpp)
set(texts_h ${CMAKE_BINARY_DIR}/gen/graphics/texts.h)
set(texts_cpp ${CMAKE_BINARY_DIR}/gen/graphics/texts.cpp)
add_custom_command(OUTPUT ${texts_h} ${texts_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gen/system
  COMMAND gen_texts ${CMAKE_SOURCE_DIR}/data/texts.txt ${texts_h} ${texts_cpp}
  DEPENDS gen_texts ${CMAKE_SOURCE_DIR}/data/texts.txt
  COMMENT "Generating the text tables")
target_sources(lorvat_core PRIVATE ${texts_cpp} ${texts_h})
