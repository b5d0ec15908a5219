# Files of src/entry, added to the targets in src/CMakeLists.txt.
list(APPEND JCXH_CORE_SOURCES
  entry/CardSaver.cpp
  entry/EntryLogic.cpp
  entry/QuickRecordFlow.cpp
)
list(APPEND JCXH_GUI_SOURCES
  entry/ConfirmationWindow.cpp
  entry/EntryForm.cpp
  entry/EntryWindow.cpp
  entry/EntryRegistration.cpp
  entry/QuickRecordWindow.cpp
  entry/TidyWindow.cpp
)
