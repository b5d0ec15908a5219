# Files of src/copies, added to the targets in src/CMakeLists.txt.
list(APPEND JCXH_CORE_SOURCES
  copies/CopyEntries.cpp
  copies/CopyEntryRules.cpp
  copies/CopyExporter.cpp
  copies/CopyFileEditor.cpp
  copies/CopyImporter.cpp
)
list(APPEND JCXH_GUI_SOURCES
  copies/CopyExportWindow.cpp
  copies/CopyFilePane.cpp
  copies/CopyImportWindow.cpp
  copies/CopyManagerWindow.cpp
  copies/CopyRegistration.cpp
)
