# The installed layout (`cmake --install build --prefix P`): the program in P/bin; its modules, the
# simulator, the model libraries and the suite's shared libraries in P/lib/vkt, which the program
# finds through its RPATH and its own place (platform/win/installation.h), so no LD_LIBRARY_PATH;
# the libraries, models, templates, samples and help with the machine's settings in P/share/vkt;
# the desktop entry, icon and project file type in P/share/applications, P/share/icons and
# P/share/mime. The build folder stays a runnable layout of its own.
set(VKT_INSTALL_MODULES lib/vkt)
set(VKT_INSTALL_DATA share/vkt)
set(vkt_resources ${PROJECT_SOURCE_DIR}/resources/vkt)

# Every shared library the suite builds: the program and its modules link only these.
function(vkt_shared_libraries out folder)
  set(found)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL SHARED_LIBRARY)
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    vkt_shared_libraries(below ${child})
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
vkt_shared_libraries(vkt_libraries ${PROJECT_SOURCE_DIR})

set_target_properties(vkt PROPERTIES INSTALL_RPATH "$ORIGIN/../${VKT_INSTALL_MODULES}")
install(TARGETS vkt RUNTIME DESTINATION bin)
set_target_properties(${vkt_libraries} tavi zmvdebug startup PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${vkt_libraries} tavi zmvdebug startup LIBRARY DESTINATION ${VKT_INSTALL_MODULES})
install(TARGETS modellibrary_counter LIBRARY DESTINATION ${VKT_INSTALL_MODULES}/models)
# The end-to-end module joins an installation only when asked for, so that the install test can
# drive the installed program (schematic/app/tests/e2e/installendtoend.cpp).
set_target_properties(tavi_test_rce2e PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS tavi_test_rce2e LIBRARY DESTINATION ${VKT_INSTALL_MODULES} COMPONENT installtest EXCLUDE_FROM_ALL)

# What the build writes beside bin/ for the program, and nothing a run or a test left there.
foreach(folder Library Models Templates SAMPLES HELP)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/${folder} DESTINATION ${VKT_INSTALL_DATA}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
install(FILES ${vkt_resources}/data/machine.reg DESTINATION ${VKT_INSTALL_DATA})

# The desktop entry names the installed program; file(INSTALL) puts it below DESTDIR for a package.
install(CODE "
  include(\"${PROJECT_SOURCE_DIR}/shell/main/desktopentry.cmake\")
  vkt_write_desktop_entry(\"\${CMAKE_INSTALL_PREFIX}/bin/vkt\" \"${vkt_resources}\"
    \"${PROJECT_BINARY_DIR}/install/vkt.desktop\")
  file(INSTALL \"${PROJECT_BINARY_DIR}/install/vkt.desktop\"
    DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\")
")
install(FILES ${vkt_resources}/images/appicon.svg DESTINATION share/icons/hicolor/scalable/apps RENAME vkt.svg)
install(FILES ${vkt_resources}/images/appicon.png DESTINATION share/icons/hicolor/64x64/apps RENAME vkt.png)
install(FILES ${vkt_resources}/desktop/vkt-mime.xml DESTINATION share/mime/packages RENAME vkt.xml)
