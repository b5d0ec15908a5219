# Files of src/copies, added to the targets in src/CMakeLists.txt.
