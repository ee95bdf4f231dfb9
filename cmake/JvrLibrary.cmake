# jvr_library(NAME SOURCES ... [DEPS ...]): a static library of the project whose headers are
# included by their path from the source root ("platform/db/Session.h").
function(jvr_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# jvr_qt_library(NAME [SOURCES ...] [DEPS ...]): a project library with Qt's moc and resource
# compiler. Folders may add their files later with target_sources(NAME PRIVATE ...).
function(jvr_qt_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  jvr_library(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
endfunction()

# Registers the GoogleTest cases of one test binary with CTest, one process each. Cases that
# share a real server (the private PostgreSQL, the loopback mail servers) name it in LOCKS, so
# CTest never runs two of them at once. A test binary is named <area>_<part>_tests (lower case:
# "db_session_tests", "package_store_tests") and built from the sources of its own folder.
function(jvr_discover_tests name labels locks timeout)
  if(NOT name MATCHES "^[a-z0-9]+(_[a-z0-9]+)*_tests$")
    message(FATAL_ERROR "test binary ${name}: name it <area>_<part>_tests")
  endif()
  get_target_property(sources ${name} SOURCES)
  foreach(source IN LISTS sources)
    if(IS_ABSOLUTE "${source}" OR source MATCHES "\\.\\./")
      message(FATAL_ERROR "test binary ${name}: ${source} belongs to another folder; link its folder's library")
    endif()
  endforeach()
  if(NOT timeout)
    set(timeout 300)
  endif()
  gtest_discover_tests(${name} TEST_LIST ${name}_TESTS PROPERTIES TIMEOUT ${timeout} DISCOVERY_TIMEOUT 60)
  # Labels and locks are lists, which the discovery's PROPERTIES cannot carry: set them on the
  # discovered cases once CTest has read them.
  set(props "LABELS \"${labels}\"")
  if(locks)
    string(APPEND props " RESOURCE_LOCK \"${locks}\"")
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${script} "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ${props})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# jvr_test(NAME LABELS a b SOURCES ... DEPS ... [LOCKS database mail ...] [TIMEOUT s]):
# one GoogleTest binary whose cases CTest runs one process each.
function(jvr_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LABELS;SOURCES;DEPS;LOCKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} jvr_testutils GTest::gtest GTest::gmock GTest::gtest_main)
  jvr_discover_tests(${name} "${ARG_LABELS}" "${ARG_LOCKS}" "${ARG_TIMEOUT}")
endfunction()

# jvr_qt_test(NAME LABELS a b SOURCES ... DEPS ... [LOCKS ...] [TIMEOUT s]): the same for Qt code.
# Its main (tests/testutils/QtTestMain.cpp) sets QT_QPA_PLATFORM=offscreen before it creates the
# QApplication, so widgets are made and painted without a display.
function(jvr_qt_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LABELS;SOURCES;DEPS;LOCKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} jvr_qt_testmain jvr_testutils
    Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock)
  jvr_discover_tests(${name} "${ARG_LABELS}" "${ARG_LOCKS}" "${ARG_TIMEOUT}")
endfunction()
