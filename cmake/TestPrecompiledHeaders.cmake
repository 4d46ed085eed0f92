# Precompiled headers for the test programs of the instrumented build.
#
# Nearly every test program compiles as a single unity batch, and most of
# that batch's time goes to parsing the standard library, GoogleTest and
# Qt's headers again: the test tree parsed them once per program, well
# over a hundred times. Two headers are precompiled once each and every
# test target reuses one of them: the standard library and GoogleTest for
# engine tests, the same plus Qt's widgets for tests that link Qt (clang
# accepts a precompiled header only where the code model matches, and Qt
# builds its users as position-independent code; Qt's keyword macros stay
# out of the engine tests).
#
# Only clang's instrumented tree uses them (scripts/build.sh test). A tree
# configured with CMAKE_DISABLE_PRECOMPILE_HEADERS=ON, as
# scripts/check-includes.sh configures its own, parses every file with its
# own includes only.
option(VYX_TEST_PCH "Precompile the common headers of the test programs (clang)"
  ${VYX_SANITIZE})

set(vyx_test_pch_headers
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstdio> <cstdlib>
  <cstring> <filesystem> <fstream> <functional> <map> <memory> <optional>
  <set> <sstream> <stdexcept> <string> <string_view> <thread>
  <unordered_map> <utility> <vector> <gtest/gtest.h>)
set(vyx_test_pch_qt_headers
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox>
  <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QListWidget>
  <QMainWindow> <QMdiArea> <QMdiSubWindow> <QMenu> <QMenuBar>
  <QPlainTextEdit> <QPointer> <QPushButton> <QRadioButton> <QStatusBar>
  <QTabWidget> <QTableWidget> <QTest> <QTimer> <QTreeWidget> <QVBoxLayout>
  <QWidget>)

# vyx_links_qt(target out): whether the target links Qt, directly or
# through the libraries it links. Answers are kept per target.
function(vyx_links_qt target out)
  get_property(known GLOBAL PROPERTY vyx_links_qt_${target} SET)
  if(known)
    get_property(answer GLOBAL PROPERTY vyx_links_qt_${target})
    set(${out} ${answer} PARENT_SCOPE)
    return()
  endif()
  # A cycle through this target answers no until it is known.
  set_property(GLOBAL PROPERTY vyx_links_qt_${target} OFF)
  set(answer OFF)
  get_target_property(type ${target} TYPE)
  set(libs "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND libs ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND libs ${interface})
  endif()
  foreach(lib IN LISTS libs)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(lib MATCHES "^Qt6::")
      set(answer ON)
      break()
    endif()
    if(TARGET ${lib})
      vyx_links_qt(${lib} deep)
      if(deep)
        set(answer ON)
        break()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY vyx_links_qt_${target} ${answer})
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

# vyx_test_precompiled_headers(dir): every compiled target defined in the
# folder and its subfolders reuses one of the two headers.
function(vyx_test_precompiled_headers dir)
  if(NOT VYX_TEST_PCH OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/test_pch.cpp "")
  add_library(vyx_test_pch OBJECT ${CMAKE_CURRENT_BINARY_DIR}/test_pch.cpp)
  target_link_libraries(vyx_test_pch PRIVATE GTest::gtest)
  target_precompile_headers(vyx_test_pch PRIVATE ${vyx_test_pch_headers})
  add_library(vyx_test_pch_qt OBJECT ${CMAKE_CURRENT_BINARY_DIR}/test_pch.cpp)
  # Qt's test library only by its headers: its definitions name each
  # user's own folder, and a definition that differs from the header's
  # would refuse the header.
  target_link_libraries(vyx_test_pch_qt PRIVATE GTest::gtest Qt6::Widgets)
  target_include_directories(vyx_test_pch_qt PRIVATE
    $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
  target_precompile_headers(vyx_test_pch_qt PRIVATE ${vyx_test_pch_headers}
    ${vyx_test_pch_qt_headers})
  # clang writes no time into the header, and ccache, which otherwise
  # compiles every user of a precompiled header itself, keeps their
  # objects.
  target_compile_options(vyx_test_pch PRIVATE -Xclang -fno-pch-timestamp)
  target_compile_options(vyx_test_pch_qt PRIVATE -Xclang -fno-pch-timestamp)
  set(launcher "")
  if(CCACHE_PROGRAM)
    set(launcher env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
    set_property(TARGET vyx_test_pch vyx_test_pch_qt PROPERTY CXX_COMPILER_LAUNCHER ${launcher})
  endif()
  set(dirs ${dir})
  while(dirs)
    list(POP_FRONT dirs d)
    get_property(subdirs DIRECTORY ${d} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${d} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(t MATCHES "^vyx_test_pch" OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
        continue()
      endif()
      if(launcher)
        set_property(TARGET ${t} PROPERTY CXX_COMPILER_LAUNCHER ${launcher})
      endif()
      vyx_links_qt(${t} qt)
      if(qt)
        target_precompile_headers(${t} REUSE_FROM vyx_test_pch_qt)
      else()
        target_precompile_headers(${t} REUSE_FROM vyx_test_pch)
      endif()
    endforeach()
  endwhile()
endfunction()
