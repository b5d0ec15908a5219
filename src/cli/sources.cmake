# Files of src/cli, added to the targets in src/CMakeLists.txt.
list(APPEND JCXH_CLI_SOURCES
  cli/AddCommand.cpp
  cli/BatchMemory.cpp
  cli/CheckCommand.cpp
  cli/Cli.cpp
  cli/Commands.cpp
  cli/ImportCommand.cpp
  cli/InitCommand.cpp
  cli/SearchCommand.cpp
)
