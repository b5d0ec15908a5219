# Files of src/backup, added to the targets in src/CMakeLists.txt.
list(APPEND JCXH_CORE_SOURCES
  backup/FolderCopy.cpp
  backup/LibraryBackup.cpp
  backup/Relocation.cpp
)
list(APPEND JCXH_GUI_SOURCES
  backup/BackupWindow.cpp
  backup/BackupRegistration.cpp
  backup/RelocationWindow.cpp
)
