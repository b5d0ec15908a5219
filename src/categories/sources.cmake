# Files of src/categories, added to the targets in src/CMakeLists.txt.
list(APPEND JCXH_CORE_SOURCES
  categories/CustomCategoryTable.cpp
)
list(APPEND JCXH_GUI_SOURCES
  categories/CategoryRegistration.cpp
  categories/CustomChooserWindow.cpp
  categories/CustomManagerWindow.cpp
)
