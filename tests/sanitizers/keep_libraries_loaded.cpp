// Preloaded into the programs under test in the sanitizer build: dlclose does
// nothing, so that a library loaded at run time (Mesa's GL driver, which
// libGL loads and unloads as the display closes) is still mapped when
// LeakSanitizer looks at exit. Its allocations then carry its name, and
// leaks.supp can set aside the driver's, and only the driver's, by that name.
extern "C" int dlclose(void* /*handle*/) { return 0; }
