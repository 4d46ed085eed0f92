# Workbooks (.xlsx): the model, the writer on libxlsxwriter and the reader
# on libzip and expat. A library of its own so that the exports and loads
# link it without the grid.
add_library(vyx_platform_xlsx ${vyx_library_kind}
  ${CMAKE_CURRENT_LIST_DIR}/xlsx_book.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xlsx_read.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xlsx_write.cpp)
target_include_directories(vyx_platform_xlsx PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(vyx_platform_xlsx
  PUBLIC vyx_platform
  PRIVATE PkgConfig::XLSXWRITER PkgConfig::LIBZIP EXPAT::EXPAT)
