# Files of src/browse, added to the targets in src/CMakeLists.txt.
list(APPEND JCXH_CORE_SOURCES
  browse/BrowseIndex.cpp
  browse/IndexPages.cpp
  browse/TitleModel.cpp
  browse/CardFileEditor.cpp
  browse/CardLocator.cpp
  browse/DocumentTarget.cpp
)
list(APPEND JCXH_GUI_SOURCES
  browse/BrowserWindow.cpp
  browse/BrowseRegistration.cpp
  browse/TitleListWindow.cpp
  browse/YearOverlay.cpp
  browse/YearStrip.cpp
)
