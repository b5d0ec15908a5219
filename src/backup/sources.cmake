# Files of src/backup, added to the targets in src/CMakeLists.txt.
list(APPEND JCXH_CORE_SOURCES
  backup/FolderCopy.cpp
  backup/LibraryBackup.cpp
  backup/Relocation.cpp
)
