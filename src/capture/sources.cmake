# Files of src/capture, added to the targets in src/CMakeLists.txt.
list(APPEND JCXH_CORE_SOURCES
  capture/BoardFile.cpp
  capture/CaptureBoardLogic.cpp
)
list(APPEND JCXH_GUI_SOURCES
  capture/CaptureBoardWindow.cpp
  capture/CaptureRegistration.cpp
)
