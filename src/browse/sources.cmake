# Files of src/browse, added to the targets in src/CMakeLists.txt.
