# Files of src/backup, added to the targets in src/CMakeLists.txt.
