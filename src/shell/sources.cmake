# Files of src/shell, added to the targets in src/CMakeLists.txt.
list(APPEND JCXH_GUI_SOURCES
  shell/GuiMain.cpp
)
