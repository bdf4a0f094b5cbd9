#pragma once
#include <jni.h>

#include <string>

// What every native-interface call of the platform bridge needs: the Java VM, an environment for the calling thread,
// class look-up through the application's class loader, text conversion and pending-exception handling.
//
// The VM is registered by the Android side's first call into the library (the bridge's and the permission helper's
// native init entry points). Classes are found through the class loader of the object that made that call, so a
// look-up works from any thread (a plain FindClass from a thread the VM did not start only sees system classes).
// Everything here runs on the engine's main thread.
namespace JniHelper {

// Error lines of the whole platform bridge carry this tag.
inline constexpr const char* kLogTag = "from jni";

void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();
// The calling thread's environment (the thread is attached if it was not); null when no VM is registered.
JNIEnv* getEnv();

// Classes are looked up through `loader` from now on (a java.lang.ClassLoader; null returns to FindClass).
void useClassLoader(JNIEnv* env, jobject loader);
// The same, with the class loader of `object`'s class.
void useClassLoaderOf(JNIEnv* env, jobject object);
// A local reference to the class named with slashes ("com/common/ads/AdsManager"), or null (exception cleared).
jclass findClass(JNIEnv* env, const char* slashName);

// Logs and clears a pending Java exception; true when there was one.
bool clearException(JNIEnv* env, const char* during);

// UTF-8 <-> Java strings (UTF-16), with invalid UTF-8 replaced by U+FFFD rather than handed to the VM.
jstring newString(JNIEnv* env, const std::string& utf8);
std::string toStdString(JNIEnv* env, jstring text);

// Forgets the VM and the class loader (the VM itself is not touched).
void reset(JNIEnv* env);

} // namespace JniHelper
