// Keeps every shared library loaded until the process ends.
//
// SDL unloads OpenGL, EGL and Mesa's driver at shutdown, while memory that
// only their data still points to stays allocated; LeakSanitizer, which looks
// at exit, would report all of it as leaked from an unknown module. The test
// programs define dlclose here, ahead of the C library's, so that nothing is
// unloaded and only real leaks are reported.
extern "C" int dlclose(void*) {
    return 0;
}
