# Files of src/search, added to the targets in src/CMakeLists.txt.
list(APPEND JCXH_CORE_SOURCES
  search/CardScanner.cpp
  search/CategoryBox.cpp
  search/KeywordHighlights.cpp
  search/PageCommands.cpp
  search/ResultPages.cpp
  search/SearchEngine.cpp
  search/SearchProgress.cpp
  search/SearchRequest.cpp
  search/SearchSession.cpp
  search/YearRange.cpp
)
# The index search window.
list(APPEND JCXH_GUI_SOURCES
  search/IndexSearchWindow.cpp
  search/SearchRegistration.cpp
)
list(APPEND JCXH_GUI_SOURCES
  search/FindDialog.cpp
  search/SearchPanel.cpp
)
