# Files of src/platform, added to the targets in src/CMakeLists.txt.
