# Files of src/external, added to the targets in src/CMakeLists.txt.
list(APPEND JCXH_CORE_SOURCES
  external/ExternalTableModel.cpp
)
list(APPEND JCXH_GUI_SOURCES
  external/ExternalNumbersWindow.cpp
  external/ExternalRegistration.cpp
)
