# Sources of the grid helpers of the core: engine files go to vyx_core,
# window files to vyx_core_ui.
set(CORE_GRID_SOURCES
  grid_columns.cpp
  grid_row_filter.cpp
  list_sort.cpp
  plural_text.cpp
  result_grids.cpp
  text_pointers.cpp)
set(CORE_UI_SOURCES
  clipboard.cpp
  qt_status.cpp
  unicode_fonts.cpp)
