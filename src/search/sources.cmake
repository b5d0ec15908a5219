# Files of src/search, added to the targets in src/CMakeLists.txt.
