# The release program links static libraries. In the instrumented build the
# test programs link shared ones: each would otherwise carry its own copy of
# the instrumented code and the sanitizers' tables (about 200 MB a program,
# well over 10 GB for the whole test tree, more than a CI machine's disk may
# hold). The program itself, which the batch tests start hundreds of times,
# still links static archives of the same objects: a shared instrumented
# program spends about two seconds of processor time relocating its
# libraries at every start.
#
# vyx_add_library(target SOURCES ... DEPENDS ...): the library, and in the
# instrumented build also target_static for the program.
function(vyx_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(NOT VYX_SANITIZE)
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
    return()
  endif()
  add_library(${target}_objects OBJECT ${ARG_SOURCES})
  set_target_properties(${target}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${target}_objects PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${target}_objects PUBLIC ${ARG_DEPENDS})
  set(static_depends "")
  foreach(dep IN LISTS ARG_DEPENDS)
    if(dep MATCHES "^vyx_")
      list(APPEND static_depends ${dep}_static)
    else()
      list(APPEND static_depends ${dep})
    endif()
  endforeach()
  # Linked, not listed: a library linking an object library directly takes
  # all its objects, the ones its moc step adds among them.
  add_library(${target} SHARED)
  target_link_libraries(${target} PRIVATE ${target}_objects PUBLIC ${ARG_DEPENDS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  # The static twin passes on only the static twins of its dependencies,
  # never the shared libraries its objects were compiled against.
  add_library(${target}_static STATIC)
  target_link_libraries(${target}_static PRIVATE ${target}_objects)
  set_property(TARGET ${target}_static PROPERTY INTERFACE_LINK_LIBRARIES ${static_depends})
  target_include_directories(${target}_static PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
endfunction()

# vyx_library_definitions(target DEFINITION ...): compile definitions of a
# library's own sources.
function(vyx_library_definitions target)
  if(TARGET ${target}_objects)
    target_compile_definitions(${target}_objects PRIVATE ${ARGN})
  else()
    target_compile_definitions(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# vyx_program_library(target out): the library a program links.
function(vyx_program_library target out)
  if(VYX_SANITIZE)
    set(${out} ${target}_static PARENT_SCOPE)
  else()
    set(${out} ${target} PARENT_SCOPE)
  endif()
endfunction()

# vyx_engine_library(name SOURCES ... DEPENDS ...): one library of engine
# code (no Qt) per source folder.
function(vyx_engine_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  vyx_add_library(vyx_${name} SOURCES ${ARG_SOURCES} DEPENDS ${ARG_DEPENDS})
endfunction()

# vyx_ui_library(name SOURCES ... DEPENDS ...): the windows of a folder.
# Each source that implements a QObject class ends by including moc's
# output for it ("moc_<file>.cpp"), which so compiles in the source's unity
# batch, with the Qt headers that batch has parsed already, instead of in a
# translation unit of its own per library.
function(vyx_ui_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  vyx_add_library(vyx_${name}_ui SOURCES ${ARG_SOURCES} DEPENDS ${ARG_DEPENDS} Qt6::Widgets)
  if(VYX_SANITIZE)
    set_target_properties(vyx_${name}_ui_objects PROPERTIES AUTOMOC ON)
    # CMake gives the object of moc's step to the static twin but not to the
    # shared library: name it there.
    set(moc_object ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/vyx_${name}_ui_objects.dir/vyx_${name}_ui_objects_autogen/mocs_compilation.cpp.o)
    set_source_files_properties(${moc_object} PROPERTIES EXTERNAL_OBJECT ON GENERATED ON)
    target_sources(vyx_${name}_ui PRIVATE ${moc_object})
  else()
    set_target_properties(vyx_${name}_ui PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# vyx_test(name LABEL label SOURCES ... DEPENDS ... [UNREGISTERED]): one
# GoogleTest binary, registered with CTest under its label (unless
# UNREGISTERED: the caller registers it), with a private ODBC configuration.
# pg tests read VYX_TEST_PG (and VYX_PG_REQUIRED) from the environment,
# mariadb tests VYX_TEST_MARIADB (and VYX_MARIADB_REQUIRED).
function(vyx_test name)
  cmake_parse_arguments(ARG "UNREGISTERED" "LABEL" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} vyx_test_support GTest::gtest GTest::gmock)
  # Window tests bring their own main(), which creates the QApplication.
  # No test declares a Q_OBJECT class, so none needs moc.
  if(NOT ARG_LABEL STREQUAL "ui")
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(ARG_UNREGISTERED)
    return()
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

# vyx_register_test(name label COMMAND ... [ENV ...]): one CTest test under
# its label, with the private ODBC configuration, the variables of ENV and,
# in the instrumented build, the sanitizer settings.
function(vyx_register_test name label)
  cmake_parse_arguments(ARG "" "" "COMMAND;ENV" ${ARGN})
  add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  set(env
    "ODBCSYSINI=${CMAKE_BINARY_DIR}/tests/odbc"
    "ODBCINI=${CMAKE_BINARY_DIR}/tests/odbc/odbc.ini"
    "VYX_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures"
    "VYX_DATA=${PROJECT_SOURCE_DIR}/data"
    ${ARG_ENV})
  if(label STREQUAL "ui")
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(VYX_SANITIZE)
    # Leaks are checked; only outside libraries (libcrypto, unixODBC and its
    # drivers, the font and desktop libraries) have suppressions.
    # intercept_tls_get_addr=0: the sanitizer runtime of clang 14 takes a
    # thread's dynamic TLS block that happens to lie at a certain offset in
    # its page for one with an old glibc header and reads the words before
    # it; the leak check's tracer then crashed at exit now and then, after
    # every test had passed, failing the program.
    set(supp ${PROJECT_SOURCE_DIR}/tests/sanitizer)
    list(APPEND env
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0:suppressions=${supp}/asan.supp"
      "LSAN_OPTIONS=suppressions=${supp}/lsan.supp:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${supp}/ubsan.supp")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS ${label} ENVIRONMENT "${env}" TIMEOUT 600)
  # The programs make tables of the same names in the test server's
  # database: one runs at a time on a server. PostgreSQL programs start
  # through scripts/pg-test-slot.sh, which gives each a server of its own.
  # They run one after another, the longest of a run's chains: started
  # ahead of the other programs where ctest has no timings of an earlier
  # run (CI's clean clone), so that the last of them does not end the run
  # alone. The longest programs set a higher cost of their own.
  if(label STREQUAL "mariadb")
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK mariadb_test_database COST 300)
  endif()
endfunction()

# vyx_program_parts(root engines windows outside): the program's own
# libraries that root links, itself and through the libraries it links,
# parted into the engine libraries (no Qt) and the window libraries (those
# that link Qt, as vyx_links_qt tells), and the outside libraries the
# window libraries link (Qt, QScintilla).
function(vyx_program_parts root engines_out windows_out outside_out)
  set(seen "")
  set(todo ${root})
  set(engines "")
  set(windows "")
  set(outside "")
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    vyx_links_qt(${t} widgets)
    if(widgets)
      list(APPEND windows ${t})
    else()
      list(APPEND engines ${t})
    endif()
    get_target_property(links ${t} LINK_LIBRARIES)
    foreach(l IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(l MATCHES "^vyx" AND TARGET ${l})
        if(NOT l MATCHES "_(objects|static)$")
          list(APPEND todo ${l})
        endif()
      elseif(widgets)
        list(APPEND outside ${l})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES outside)
  set(${engines_out} ${engines} PARENT_SCOPE)
  set(${windows_out} ${windows} PARENT_SCOPE)
  set(${outside_out} ${outside} PARENT_SCOPE)
endfunction()
