# Files of src/capture, added to the targets in src/CMakeLists.txt.
