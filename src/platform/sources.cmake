# Files of src/platform, added to the targets in src/CMakeLists.txt.
list(APPEND JCXH_GUI_SOURCES
  platform/QtClipboard.cpp
  platform/QtModalRunner.cpp
  platform/QtPrint.cpp
  platform/QtPrompt.cpp
  platform/QtScreen.cpp
  platform/QtShell.cpp
)
