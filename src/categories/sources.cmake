# Files of src/categories, added to the targets in src/CMakeLists.txt.
