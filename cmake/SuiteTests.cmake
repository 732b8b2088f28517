include(GoogleTest)

# One test program per folder: every tests/*_test.cpp beside the code, registered test by test
# under the deliverable's label. Each test runs in its own process with its own temporary folder.
function(vkt_add_test_suite name label)
  vkt_add_suite_with_main(${name} ${label} vkt_test_main ${ARGN})
endfunction()

# The same for a folder whose tests need a QApplication (made by the Qt test main).
function(vkt_add_qt_test_suite name label)
  vkt_add_suite_with_main(${name} ${label} vkt_test_main_qt ${ARGN})
endfunction()

# The same for a folder whose code draws (Qt's painter and fonts need a QGuiApplication) but opens
# no widget: without a QApplication a widget it opened would fail its test.
function(vkt_add_gui_test_suite name label)
  vkt_add_suite_with_main(${name} ${label} vkt_test_main_gui ${ARGN})
endfunction()

function(vkt_add_suite_with_main name label main)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${main} vkt_warnings ${ARGN})
  # Fixture files beside the tests are found through this folder.
  vkt_test_paths(${name} VKT_TEST_SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/tests")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${label} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A libFuzzer target, built only when fuzzing is asked for with clang.
function(vkt_add_fuzzer name source)
  if(NOT VKT_FUZZ)
    return()
  endif()
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

# Tests that show real windows run under a private X server of their own (scripts/underxvfb
# WIDTHxHEIGHTxDEPTH command...), where Xvfb is installed.
find_program(XVFB_SERVER Xvfb)
if(XVFB_SERVER)
  set(XVFB_RUN ${PROJECT_SOURCE_DIR}/scripts/underxvfb)
endif()

# A test under a real X server that shows windows and keeps a screenshot of them as
# build/artifacts/<artifact>, linked with the libraries named after the artifact.
function(vkt_add_xvfb_screenshot target test source artifact)
  add_executable(${target} ${source})
  target_link_libraries(${target} PRIVATE vkt_test_main_qt vkt_warnings ${ARGN})
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/artifacts)
  add_test(NAME ${test} COMMAND ${XVFB_RUN} 1024x768x24 $<TARGET_FILE:${target}>)
  set_tests_properties(${test} PROPERTIES LABELS framework
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;VKT_SCREENSHOT_PATH=${PROJECT_BINARY_DIR}/artifacts/${artifact}")
endfunction()

# One test of an existing test program run again under a real X server, keeping its
# screenshot as build/artifacts/<artifact>.
function(vkt_add_xvfb_rerun test target filter artifact label)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/artifacts)
  add_test(NAME ${test} COMMAND ${XVFB_RUN} 1024x768x24 $<TARGET_FILE:${target}>
    --gtest_filter=${filter})
  set_tests_properties(${test} PROPERTIES LABELS ${label}
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;VKT_SCREENSHOT_PATH=${PROJECT_BINARY_DIR}/artifacts/${artifact}")
endfunction()
