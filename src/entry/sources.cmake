# Files of src/entry, added to the targets in src/CMakeLists.txt.
list(APPEND JCXH_CORE_SOURCES
  entry/CardSaver.cpp
  entry/QuickRecordFlow.cpp
)
