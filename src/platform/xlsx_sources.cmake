# Workbooks (.xlsx): the model, the writer on libxlsxwriter and the reader
# on libzip and expat. A library of its own so that the exports and loads
# link it without the grid.
vyx_add_library(vyx_platform_xlsx
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/xlsx_book.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xlsx_read.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xlsx_write.cpp
  DEPENDS vyx_platform PkgConfig::XLSXWRITER PkgConfig::LIBZIP EXPAT::EXPAT)
