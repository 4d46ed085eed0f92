# Precompiled headers for the instrumented build (scripts/build.sh test).
#
# Most of a compile of the instrumented tree goes to parsing the standard
# library, GoogleTest and Qt's headers again: once per unity batch of the
# libraries and once per test program, well over two hundred times. Four
# headers are precompiled once each and every compiled target reuses one:
# for the libraries, the standard library's headers, and the same plus
# Qt's widgets for the libraries of windows; for the tests, the same two
# with GoogleTest. clang accepts a precompiled header only where the code
# model matches (Qt builds its users as position-independent code, and so
# are the libraries' objects), and Qt's keyword macros stay out of the
# code that does not use Qt.
#
# Only clang's instrumented tree uses them. A tree configured with
# CMAKE_DISABLE_PRECOMPILE_HEADERS=ON, as scripts/check-includes.sh
# configures its own, parses every file with its own includes only, and
# so does the release build.
option(VYX_PCH "Precompile the common headers of the instrumented build (clang)"
  ${VYX_SANITIZE})

set(vyx_std_pch_headers
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstdio> <cstdlib>
  <cstring> <filesystem> <fstream> <functional> <map> <memory> <optional>
  <set> <sstream> <stdexcept> <string> <string_view> <thread>
  <unordered_map> <utility> <vector>)
set(vyx_qt_pch_headers
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox>
  <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QListWidget>
  <QMainWindow> <QMdiArea> <QMdiSubWindow> <QMenu> <QMenuBar>
  <QPlainTextEdit> <QPointer> <QPushButton> <QRadioButton> <QStatusBar>
  <QTabWidget> <QTableWidget> <QTimer> <QTreeWidget> <QVBoxLayout>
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

# vyx_precompiled_headers(dir name HEADERS ... [QT_HEADERS ...]
#   [LINK ...] [QT_INCLUDES ...] [OBJECTS_ONLY]): two headers, name of
# HEADERS and name_qt of HEADERS and QT_HEADERS, precompiled with what
# LINK brings (and Qt's widgets, and the folders of QT_INCLUDES, for the
# second); every compiled target defined in the folder dir and its
# subfolders reuses the second when it links Qt, else the first.
# OBJECTS_ONLY: only the object libraries reuse them, and the first is
# compiled as position-independent code, as those are (the libraries'
# objects, which their shared and static libraries are made of).
function(vyx_precompiled_headers dir name)
  cmake_parse_arguments(ARG "OBJECTS_ONLY" "" "HEADERS;QT_HEADERS;LINK;QT_INCLUDES" ${ARGN})
  if(NOT VYX_PCH OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  # Written only where it is missing: a new time stamp at each configure made
  # every later build compile the headers' targets again.
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp CONTENT "")
  add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  set(types "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
  if(ARG_OBJECTS_ONLY)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    set(types "^OBJECT_LIBRARY$")
  endif()
  add_library(${name}_qt OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name}_qt PRIVATE ${ARG_LINK} Qt6::Widgets)
  target_include_directories(${name}_qt PRIVATE ${ARG_QT_INCLUDES})
  target_precompile_headers(${name}_qt PRIVATE ${ARG_HEADERS} ${ARG_QT_HEADERS})
  # clang writes no time into the header, and ccache, which otherwise
  # compiles every user of a precompiled header itself, keeps their
  # objects.
  target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
  target_compile_options(${name}_qt PRIVATE -Xclang -fno-pch-timestamp)
  set(launcher "")
  if(CCACHE_PROGRAM)
    set(launcher env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
    set_property(TARGET ${name} ${name}_qt PROPERTY CXX_COMPILER_LAUNCHER ${launcher})
  endif()
  set(dirs ${dir})
  while(dirs)
    list(POP_FRONT dirs d)
    get_property(subdirs DIRECTORY ${d} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${d} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(t STREQUAL name OR t STREQUAL "${name}_qt" OR NOT type MATCHES "${types}")
        continue()
      endif()
      if(launcher)
        set_property(TARGET ${t} PROPERTY CXX_COMPILER_LAUNCHER ${launcher})
      endif()
      vyx_links_qt(${t} qt)
      if(qt)
        target_precompile_headers(${t} REUSE_FROM ${name}_qt)
      else()
        target_precompile_headers(${t} REUSE_FROM ${name})
      endif()
    endforeach()
  endwhile()
endfunction()
