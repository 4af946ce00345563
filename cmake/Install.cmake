# cmake --install: the program folder under <prefix>/lib/veltrane2 (the
# program finds its library, scenario and data beside its real executable),
# a launcher in bin/ that links to it, and what the desktop shows: the
# .desktop file, the icon theme's PNG files, the AppStream metainfo and the
# man page.
include(GNUInstallDirs)
set(VELTRANE_PROGRAM_DIR lib/veltrane2)

install(TARGETS veltrane2 RUNTIME DESTINATION ${VELTRANE_PROGRAM_DIR})
foreach(module orpl veltrane2_movie)
  if(TARGET ${module})
    install(TARGETS ${module} LIBRARY DESTINATION ${VELTRANE_PROGRAM_DIR})
  endif()
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/veltrane2.sb ${CMAKE_BINARY_DIR}/TOLVE.TTE DESTINATION ${VELTRANE_PROGRAM_DIR})
# The demo data's archives and movie, as the demo pipeline wrote them.
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/ DESTINATION ${VELTRANE_PROGRAM_DIR}/data)

# A relative link, so that a staged install (DESTDIR) stays whole.
file(RELATIVE_PATH launcher_target /${CMAKE_INSTALL_BINDIR} /${VELTRANE_PROGRAM_DIR}/veltrane2)
install(CODE "
  set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bindir}\")
  message(STATUS \"Installing: \${bindir}/veltrane2 -> ${launcher_target}\")
  file(CREATE_LINK \"${launcher_target}\" \"\${bindir}/veltrane2\" SYMBOLIC)
")

install(FILES ${CMAKE_SOURCE_DIR}/dist/${VELTRANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${VELTRANE_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
configure_file(${CMAKE_SOURCE_DIR}/dist/${VELTRANE_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/dist/${VELTRANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${VELTRANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
configure_file(${CMAKE_SOURCE_DIR}/dist/veltrane2.6.in ${CMAKE_BINARY_DIR}/dist/veltrane2.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/veltrane2.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
