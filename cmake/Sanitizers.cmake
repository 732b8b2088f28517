# The sanitizer build (scripts/test --sanitize): address and undefined-behaviour checks on every
# target, any finding ending the program so that the test fails. Needs clang.
option(VKT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer (needs clang)" OFF)

if(VKT_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VKT_SANITIZE needs clang: configure with CXX=clang++ CC=clang")
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The dynamic type check names the type information of the class it checks. A program, or a test
# module loaded beside it, that reaches the classes of a module loaded by name, and so does not
# link, cannot name it: it goes without that one check, which the module's own code keeps.
function(vkt_reaches_loaded_module_classes target)
  if(VKT_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=vptr)
  endif()
endfunction()

# A module the program loads by name links every symbol it uses, so that a source left out of its
# list fails the build rather than the program's load. The sanitizers' runtime lives in the program
# that loads the module, so the sanitizer build goes without the check.
function(vkt_module_links_whole target)
  if(NOT VKT_SANITIZE)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
