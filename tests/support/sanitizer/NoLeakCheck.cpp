// Linked into the programs that draw through Mesa's software rasteriser or start a Java VM: both keep
// allocations of their own that the leak checker of the sanitizer build reports without a usable stack. Address
// and undefined-behaviour checks stay on; the tests count our own objects through Ref::liveObjectCount.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
