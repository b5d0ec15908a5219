# Files of src/search, added to the targets in src/CMakeLists.txt.
# The index search window.
list(APPEND JCXH_GUI_SOURCES
  search/IndexSearchWindow.cpp
)
