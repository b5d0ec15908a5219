// Window-test support lives in the files listed by gui_sources.cmake.
