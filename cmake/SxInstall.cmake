# What `cmake --install` adds to the modules' own rules: the shared libraries
# the programs load, the desktop entries, icons and the score file type, and
# the test that installs the suite into a temporary prefix and starts every
# program from there. Installed layout: bin/, lib/ (libraries and the codec
# modules), lib/scorix32/plugins/, share/scorix32/, share/lumidia/,
# share/applications/, share/icons/hicolor/, share/mime/packages/.

foreach(library IN ITEMS
    sx_platform_core sx_platform_messages sx_platform_dynlib sx_platform_gdi sx_platform_ui
    sx_platform_profile sx_platform_midi sx_platform_shell sxw320 sxw32s)
  if(TARGET ${library})
    install(TARGETS ${library} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
endforeach()

set(SX_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/data/desktop)
set(SX_PROGRAMS scorix32 vantrim lumidia zudivada dvt2)
foreach(program IN LISTS SX_PROGRAMS)
  if(TARGET ${program})
    install(FILES ${SX_DESKTOP_DIR}/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${SX_DESKTOP_DIR}/icons/${program}.svg
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  endif()
endforeach()
if(TARGET scorix32)
  install(FILES ${SX_DESKTOP_DIR}/scorix32-mime.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME scorix32.xml)
  install(FILES ${SX_DESKTOP_DIR}/icons/application-x-scorix32-score.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)
endif()

if(SX_BUILD_TESTS AND SX_ONLY STREQUAL "")
  add_test(NAME install_into_prefix
    COMMAND sh ${PROJECT_SOURCE_DIR}/tools/install-check.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install_into_prefix PROPERTIES LABELS "install" TIMEOUT 600)
endif()
