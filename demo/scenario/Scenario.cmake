# The demo scenario: compiled and checked by orplc into the program folder as
# veltrane2.sb, the script the game loads at start-up. Included from
# orpl/CMakeLists.txt (orplc is defined there).
file(GLOB VELTRANE_SCENARIO_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/scenario/*.orpl)
list(SORT VELTRANE_SCENARIO_SOURCES)
set_property(GLOBAL PROPERTY VELTRANE_SCENARIO_SOURCES ${VELTRANE_SCENARIO_SOURCES})
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/veltrane2.sb
  COMMAND orplc --check -o ${CMAKE_BINARY_DIR}/veltrane2.sb ${VELTRANE_SCENARIO_SOURCES}
  DEPENDS orplc ${VELTRANE_SCENARIO_SOURCES}
  COMMENT "Compiling and checking the demo scenario"
  VERBATIM)
add_custom_target(veltrane2_sb ALL DEPENDS ${CMAKE_BINARY_DIR}/veltrane2.sb)
