# Sources of the grid helpers of the core: engine files go to vyx_core,
# window files to vyx_core_ui.
set(CORE_GRID_SOURCES)
set(CORE_UI_SOURCES)
