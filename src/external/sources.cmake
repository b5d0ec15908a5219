# Files of src/external, added to the targets in src/CMakeLists.txt.
