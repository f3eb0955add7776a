# Targets for developers, never part of the default build:
#   format  rewrites every source of src/, tests/ and bench/ in the style of
#           .clang-format;
#   check   fails on a source that is not in that style, then runs the
#           layer test (no include runs up a layer of docs/architecture.md).
find_program(CLANG_FORMAT NAMES clang-format clang-format-14 clang-format-15 clang-format-16)

file(GLOB_RECURSE formatted_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
  ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h
  ${PROJECT_SOURCE_DIR}/bench/*.cpp ${PROJECT_SOURCE_DIR}/bench/*.h)

if(CLANG_FORMAT)
  set(format_command ${CLANG_FORMAT} -i ${formatted_sources})
  set(format_check_command ${CLANG_FORMAT} --dry-run --Werror ${formatted_sources})
else()
  set(format_command ${CMAKE_COMMAND} -E echo "clang-format was not found" COMMAND ${CMAKE_COMMAND} -E false)
  set(format_check_command ${format_command})
endif()

add_custom_target(format
  COMMAND ${format_command}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Formatting the sources with clang-format"
  VERBATIM)

add_custom_target(check
  COMMAND ${format_check_command}
  COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${CMAKE_BINARY_DIR} -R "^tst_layers$" --output-on-failure
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Checking the style of the sources and the layers"
  VERBATIM)
add_dependencies(check tst_layers)
