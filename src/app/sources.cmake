# Files of src/app, added to the targets in src/CMakeLists.txt.
# What windows of every subsystem and the shell share: window opening and small widget helpers.
list(APPEND JCXH_GUI_SOURCES
  app/ByteLimitValidator.cpp
  app/CategoryCatalogModel.cpp
  app/DefaultButton.cpp
  app/FontScale.cpp
  app/HeadingLabel.cpp
  app/Legibility.cpp
  app/ListKeyPicks.cpp
  app/Navigator.cpp
  app/SlotFollower.cpp
  app/WindowFit.cpp
)
