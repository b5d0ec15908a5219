# Files of src/shell, added to the targets in src/CMakeLists.txt.
list(APPEND JCXH_GUI_SOURCES
  shell/FontSetup.cpp
  shell/GuiMain.cpp
  shell/MainControls.cpp
  shell/MainLayout.cpp
  shell/MainWindow.cpp
  shell/MenuMap.cpp
  shell/QuickRecordMode.cpp
  shell/QuickSearchMode.cpp
  shell/ReminderPopup.cpp
  shell/Shortcut.cpp
  shell/SiblingTool.cpp
  shell/SplashWindow.cpp
  shell/StartupPathFixup.cpp
  shell/TextFileWindow.cpp
  shell/Translations.cpp
  shell/WindowRegistry.cpp
  ../data/jcxh_icons.qrc
)
