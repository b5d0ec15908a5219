# Files of src/library, added to the targets in src/CMakeLists.txt.
list(APPEND JCXH_CORE_SOURCES
  library/CardFormat.cpp
  library/CardBatch.cpp
  library/CardStorage.cpp
  library/ConfinedFiles.cpp
  library/FailureText.cpp
  library/CategoryCatalog.cpp
  library/FieldRules.cpp
  library/FileCopy.cpp
  library/OutsideFile.cpp
  library/GbText.cpp
  library/HistoryLists.cpp
  library/IndexEntry.cpp
  library/InfoLibrary.cpp
  library/LibraryCheck.cpp
  library/LibraryLock.cpp
  library/LibrarySetup.cpp
  library/PathRelocation.cpp
  library/RecordStore.cpp
  library/WriteIntent.cpp
)
