# One static library per subsystem folder under src/. Every library sees
# src/ as its include root, so headers are included as "gfx/Dib.h".
set_property(GLOBAL PROPERTY VELTRANE_GAME_LIBS "")

# Text inside the game is Shift-JIS, as on the system the game was made for:
# the narrow string literals of game code and tests are compiled to code page
# 932. The platform layer talks to the desktop in UTF-8 and keeps the default.
# g++ converts them itself; clang has no such option, so its compiles go
# through a launcher that rewrites the literals of the preprocessed unit.
function(veltrane_sjis_literals target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fexec-charset=CP932)
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
      /usr/bin/python3 ${CMAKE_SOURCE_DIR}/cmake/sjis_compile.py)
  endif()
endfunction()

# veltrane_add_subsystem(<name> [LIBS <libraries>...])
# Builds src/<name>/*.cpp into the static library v2_<name>, linked with the
# libraries it uses (the libraries below it whose headers it includes).
function(veltrane_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(v2_${name} STATIC ${sources})
  target_include_directories(v2_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
  target_link_libraries(v2_${name} PUBLIC ${ARG_LIBS})
  if(NOT name STREQUAL "platform")
    veltrane_sjis_literals(v2_${name})
  endif()
  set_property(GLOBAL APPEND PROPERTY VELTRANE_GAME_LIBS v2_${name})
endfunction()

# Every library links what it uses (src/README.md has the layers); the
# program and the tests link the whole game through game_all.
function(veltrane_finish_game_libs)
  get_property(libs GLOBAL PROPERTY VELTRANE_GAME_LIBS)
  add_library(game_all INTERFACE)
  target_link_libraries(game_all INTERFACE ${libs})
endfunction()

# veltrane_discover_tests(<target> <timeout> [<property> <value>]...)
# One CTest test per case of a GoogleTest binary, each in its own process,
# and one more, <target>.AllInOneProcess, that runs the binary whole: a case
# that leaves state behind for the next fails there. The properties apply to
# both.
function(veltrane_discover_tests target timeout)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES TIMEOUT ${timeout} ${ARGN})
  add_test(NAME ${target}.AllInOneProcess COMMAND ${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${target}.AllInOneProcess PROPERTIES TIMEOUT 900 ${ARGN})
endfunction()

# veltrane_add_tests(<name> [LIBS <libraries>...] [REALTIME <files>...])
# Builds tests/<name>/*.cpp into test_<name>, one CTest test per case. The
# REALTIME files measure real time (a device, a display): they go into
# test_<name>_realtime, whose cases run alone so that a loaded machine
# does not starve them; the desktop libraries they open keep allocations for
# the life of the process, so the leak check leaves them out.
function(veltrane_add_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS;REALTIME" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_REALTIME)
    list(TRANSFORM ARG_REALTIME PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    list(REMOVE_ITEM sources ${ARG_REALTIME})
    add_executable(test_${name}_realtime ${ARG_REALTIME})
    target_link_libraries(test_${name}_realtime PRIVATE test_support ${ARG_LIBS})
    veltrane_sjis_literals(test_${name}_realtime)
    veltrane_discover_tests(test_${name}_realtime 120 RUN_SERIAL TRUE ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE test_support ${ARG_LIBS})
  veltrane_sjis_literals(test_${name})
  veltrane_discover_tests(test_${name} 120)
endfunction()
