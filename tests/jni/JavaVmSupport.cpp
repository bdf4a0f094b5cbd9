/*
 * Starts a Java VM inside the test process on first use and wraps the native-interface calls that
 * tests need to drive Java classes. The pieces chain: a folder gives a class loader, the loader
 * gives a class, and the class gives an instance or access to its static members. Both accessors
 * read one shared pair of pointers, and both are null if the VM could not start. The helpers end
 * or check their Java calls with one common routine, which turns a pending exception into a test
 * failure and clears it.
 */
#include "JavaVmSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace javatest {

namespace {
// The interface allows few calls while an exception is pending, so this clears it before the
// caller goes on. The failure is not fatal: the caller keeps running, often with a null result.
void failOnException(JNIEnv* env, const char* during) {
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << "Java exception during " << during;
    }
}

struct Vm {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    Vm() {
        std::string checks = "-Xcheck:jni";    // the VM checks every native-interface call the bridge makes
        std::string signals = "-Xrs";          // leave the test's own signal handling alone
        std::string heap = "-Xmx64m";
        std::vector<JavaVMOption> options(3);
        // The options only point into the three strings above, so those must stay alive until
        // JNI_CreateJavaVM has returned.
        options[0].optionString = checks.data();
        options[1].optionString = signals.data();
        options[2].optionString = heap.data();
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(options.size());
        args.options = options.data();
        // An option the VM does not know makes creation fail instead of being skipped.
        args.ignoreUnrecognized = JNI_FALSE;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) vm = nullptr, env = nullptr;
    }
};

Vm& theVm() {
    static Vm instance; // never destroyed: a VM cannot be made again in this process
    return instance;
}
} // namespace

JavaVM* vm() { return theVm().vm; }
// A JNIEnv is valid only on its own thread, here the one that first asked for the VM. Other
// threads must attach through vm().
JNIEnv* env() { return theVm().env; }

std::string classesFolder(const std::string& set) { return std::string(LOLLIPOP_JNI_CLASSES) + "/" + set + "/"; }

jobject newClassLoader(JNIEnv* env, const std::string& folder) {
    // new URLClassLoader(new URL[]{new File(folder).toURI().toURL()}, null); every step checked as the VM asks.
    std::vector<jobject> locals;
    // Checks for an exception first, then records the reference and hands it back with its own
    // type. Nulls are recorded too, and skipped at the release.
    auto keep = [&](auto local) {
        failOnException(env, "making a class loader");
        locals.push_back(local);
        return local;
    };
    jclass fileClass = keep(env->FindClass("java/io/File"));
    jmethodID fileConstructor = env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V");
    jstring path = keep(env->NewStringUTF(folder.c_str()));
    jobject file = keep(env->NewObject(fileClass, fileConstructor, path));
    jmethodID toUri = env->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;");
    jobject uri = keep(env->CallObjectMethod(file, toUri));
    jclass uriClass = keep(env->FindClass("java/net/URI"));
    jmethodID toUrl = env->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;");
    jobject url = keep(env->CallObjectMethod(uri, toUrl));
    jclass urlClass = keep(env->FindClass("java/net/URL"));
    jobjectArray urls = keep(env->NewObjectArray(1, urlClass, url));
    jclass loaderClass = keep(env->FindClass("java/net/URLClassLoader"));
    jmethodID constructor = env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;Ljava/lang/ClassLoader;)V");
    // With a null parent the loader sees only the VM's bootstrap classes and its own folder, never
    // the application class path.
    jobject loader = keep(env->NewObject(loaderClass, constructor, urls, static_cast<jobject>(nullptr)));
    // The global reference must be made before the loop, which releases `loader` along with the
    // other locals. The caller owns it.
    jobject global = loader ? env->NewGlobalRef(loader) : nullptr;
    for (jobject local : locals)
        if (local) env->DeleteLocalRef(local);
    return global;
}

jclass loadClass(JNIEnv* env, jobject loader, const char* dottedName) {
    // FindClass takes names with slashes and would not search `loader`, so the class is asked for
    // through the loader's own method.
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID load = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring name = env->NewStringUTF(dottedName);
    auto cls = static_cast<jclass>(env->CallObjectMethod(loader, load, name));
    failOnException(env, dottedName);
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(loaderClass);
    return cls;
}

jobject newInstance(JNIEnv* env, jclass cls) {
    jobject object = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
    failOnException(env, "making a stand-in");
    return object;
}

std::u16string takeCalls(JNIEnv* env, jclass cls) {
    jmethodID take = env->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(cls, take));
    failOnException(env, "takeCalls");
    if (!text) return {};
    // The length counts UTF-16 units, so a character outside the basic plane takes two. The region
    // copy below fills exactly that many and needs no terminator.
    std::u16string calls(static_cast<std::size_t>(env->GetStringLength(text)), u'\0');
    env->GetStringRegion(text, 0, env->GetStringLength(text), reinterpret_cast<jchar*>(calls.data()));
    env->DeleteLocalRef(text);
    return calls;
}

void callVoid(JNIEnv* env, jobject object, const char* method) {
    jclass cls = env->GetObjectClass(object);
    env->CallVoidMethod(object, env->GetMethodID(cls, method, "()V"));
    failOnException(env, method);
    env->DeleteLocalRef(cls);
}

void setStaticBoolean(JNIEnv* env, jclass cls, const char* field, bool value) {
    env->SetStaticBooleanField(cls, env->GetStaticFieldID(cls, field, "Z"), value ? JNI_TRUE : JNI_FALSE);
    failOnException(env, field);
}

void registerNatives(JNIEnv* env, jclass cls, std::initializer_list<Native> natives) {
    std::vector<JNINativeMethod> methods;
    for (const Native& n : natives)
        methods.push_back({const_cast<char*>(n.name), const_cast<char*>(n.signature), n.function});
    EXPECT_EQ(env->RegisterNatives(cls, methods.data(), static_cast<jint>(methods.size())), JNI_OK);
    failOnException(env, "RegisterNatives");
}

} // namespace javatest
