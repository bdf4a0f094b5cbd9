#pragma once
#include <jni.h>

#include <string>

// The one Java VM of the test process (a VM can be created once per process), made on first use, and small helpers
// to load the Java stand-ins of the Android side. Stand-ins are loaded through a class loader of their own per test,
// so each test sees fresh static state.
namespace javatest {

JavaVM* vm();
JNIEnv* env();

// The folder of a compiled set of stand-ins: "full" or "broken" (or any name: a folder that does not exist).
std::string classesFolder(const std::string& set);
// A class loader over `folder` with no parent but the VM's own classes. A global reference.
jobject newClassLoader(JNIEnv* env, const std::string& folder);
// A local reference to the class (name with dots) from `loader`; fails the test when it is missing.
jclass loadClass(JNIEnv* env, jobject loader, const char* dottedName);
// A new instance made by the class's no-argument constructor. A local reference.
jobject newInstance(JNIEnv* env, jclass cls);
// Calls the stand-in's static "takeCalls" and returns what it recorded since the last time, one line per call, read
// as the UTF-16 text Java holds.
std::u16string takeCalls(JNIEnv* env, jclass cls);
// Calls a no-argument void method of `object` (e.g. "nativeInit", which the VM dispatches to the native side).
void callVoid(JNIEnv* env, jobject object, const char* method);
void setStaticBoolean(JNIEnv* env, jclass cls, const char* field, bool value);
// Makes the VM dispatch `cls`'s native methods to these functions, as loading the library does on Android.
struct Native {
    const char* name;
    const char* signature;
    void* function;
};
void registerNatives(JNIEnv* env, jclass cls, std::initializer_list<Native> natives);

} // namespace javatest
