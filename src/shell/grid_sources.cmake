# Sources of the shared window grid helpers: engine files go to vyx_shell,
# window files to vyx_shell_ui.
set(SHELL_GRID_SOURCES
  grid_helpers.cpp
  grid_layout_text.cpp)
set(SHELL_GRID_UI_SOURCES)
