# The release program links static libraries. The instrumented build links
# shared ones: every test program would otherwise carry its own copy of the
# instrumented code and the sanitizers' tables (about 200 MB a program,
# well over 10 GB for the whole test tree, more than a CI machine's disk
# may hold), and the linker would write all of it again for each program.
if(VYX_SANITIZE)
  set(vyx_library_kind SHARED)
else()
  set(vyx_library_kind STATIC)
endif()

# vyx_engine_library(name SOURCES ... DEPENDS ...): one library of engine
# code (no Qt) per source folder.
function(vyx_engine_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(vyx_${name} ${vyx_library_kind} ${ARG_SOURCES})
  target_include_directories(vyx_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(vyx_${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# vyx_ui_library(name SOURCES ... DEPENDS ...): the windows of a folder.
function(vyx_ui_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(vyx_${name}_ui ${vyx_library_kind} ${ARG_SOURCES})
  set_target_properties(vyx_${name}_ui PROPERTIES AUTOMOC ON)
  target_include_directories(vyx_${name}_ui PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(vyx_${name}_ui PUBLIC ${ARG_DEPENDS} Qt6::Widgets)
endfunction()

# vyx_test(name LABEL label SOURCES ... DEPENDS ...): one GoogleTest binary,
# registered with CTest under its label, with a private ODBC configuration.
# pg tests read VYX_TEST_PG (and VYX_PG_REQUIRED) from the environment,
# mariadb tests VYX_TEST_MARIADB (and VYX_MARIADB_REQUIRED).
function(vyx_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} vyx_test_support GTest::gtest GTest::gmock)
  # Window tests bring their own main(), which creates the QApplication.
  # No test declares a Q_OBJECT class, so none needs moc.
  if(NOT ARG_LABEL STREQUAL "ui")
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(ARG_LABEL STREQUAL "pg")
    vyx_register_test(${name} ${ARG_LABEL}
      COMMAND ${PROJECT_SOURCE_DIR}/scripts/pg-test-slot.sh $<TARGET_FILE:${name}>)
  else()
    vyx_register_test(${name} ${ARG_LABEL} COMMAND ${name})
  endif()
endfunction()

# vyx_test_cases(name SOURCES ... DEPENDS ...): test sources that several
# test programs share (a fixture, or one body of cases run against each
# driver), compiled once. An object library: a program that names it among
# its DEPENDS links every object, so the cases' registrations are kept.
# Name it directly in each program; objects do not pass through another
# object library.
function(vyx_test_cases name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} vyx_test_support GTest::gtest GTest::gmock)
endfunction()

# vyx_register_test(name label COMMAND ...): one CTest test under its label,
# with the private ODBC configuration and, in the instrumented build, the
# sanitizer settings.
function(vyx_register_test name label)
  cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
  add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  set(env
    "ODBCSYSINI=${CMAKE_BINARY_DIR}/tests/odbc"
    "ODBCINI=${CMAKE_BINARY_DIR}/tests/odbc/odbc.ini"
    "VYX_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures"
    "VYX_DATA=${PROJECT_SOURCE_DIR}/data")
  if(label STREQUAL "ui")
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(VYX_SANITIZE)
    # Leaks are checked; only outside libraries (libcrypto, unixODBC and its
    # drivers, the font and desktop libraries) have suppressions.
    set(supp ${PROJECT_SOURCE_DIR}/tests/sanitizer)
    list(APPEND env
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0:suppressions=${supp}/asan.supp"
      "LSAN_OPTIONS=suppressions=${supp}/lsan.supp:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${supp}/ubsan.supp")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS ${label} ENVIRONMENT "${env}" TIMEOUT 600)
  # The programs make tables of the same names in the test server's
  # database: one runs at a time on a server. PostgreSQL programs start
  # through scripts/pg-test-slot.sh, which gives each a server of its own.
  if(label STREQUAL "mariadb")
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK mariadb_test_database)
  endif()
endfunction()
