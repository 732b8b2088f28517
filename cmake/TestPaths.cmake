# Folders and programs a test program reaches are defined in a generated source of that program
# rather than as compile definitions: its other objects then do not depend on where the checkout
# and the build folder lie, and a clone elsewhere on the machine reuses the compiler cache. The
# names are declared in testsupport/testpaths.h, which every object of the program sees.
#
# vkt_test_paths(TARGET NAME VALUE [NAME VALUE ...]); values may hold generator expressions, and
# a target may be given paths in several calls.
function(vkt_test_paths target)
  get_property(started TARGET ${target} PROPERTY VKT_TEST_PATHS SET)
  if(NOT started)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths.cpp)
    set_property(TARGET ${target} PROPERTY VKT_TEST_PATHS "#include \"testsupport/testpaths.h\"\n")
    file(GENERATE OUTPUT ${source} CONTENT
      "$<TARGET_GENEX_EVAL:${target},$<TARGET_PROPERTY:${target},VKT_TEST_PATHS>>")
    target_sources(${target} PRIVATE ${source})
    target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/testsupport/testpaths.h)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    set_property(TARGET ${target} APPEND_STRING PROPERTY VKT_TEST_PATHS
      "const char ${name}[] = \"${value}\";\n")
  endwhile()
endfunction()
