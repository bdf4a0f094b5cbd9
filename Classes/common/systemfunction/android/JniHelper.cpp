/*
 * Holds one Java VM pointer and one cached class loader, and builds the bridge's JNI helpers on
 * them. getEnv turns the VM into an environment for the calling thread, and findClass goes through
 * the loader once one is set. Both text conversions work one code point at a time. Pending
 * exceptions are cleared before work goes on, because most JNI calls are not allowed while one is
 * pending. The state has no lock.
 */
#include "systemfunction/android/JniHelper.h"

#include "engine/base/Log.h"

#include <string_view>
#include <vector>

namespace JniHelper {

namespace {
JavaVM* javaVM = nullptr;
jobject classLoader = nullptr; // global reference
// A method ID is not a reference, so it is never released. Whenever `classLoader` is set, this is
// set too.
jmethodID loadClassMethod = nullptr;

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point of UTF-8 at `i` and advances past it; a malformed sequence gives U+FFFD and skips one byte.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    // Counts the continuation bytes from the lead's high bits: 0xE2 >> 4 is 0xE, so 2. A stray
    // continuation byte such as 0x82, or a lead from 0xF8 up, gives -1.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra == 0) {
        ++i;
        return lead;
    }
    // A sequence cut off by the end of the text also lands here: E2 82 alone has i + 2 >= 2, and
    // each of its bytes becomes one U+FFFD.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return kReplacement;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. E2 82
    // AC starts as 2, becomes 0x82, then 0x20AC.
    char32_t cp = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is decoded again and
            // may start a good character.
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest value allowed for each length, which rejects overlong forms: C0 80 decodes to 0,
    // below 0x80. Surrogates and values past 0x10FFFF are no characters either.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Expects a value up to 0x10FFFF that is no surrogate; toStdString replaces lone ones first.
// 0x20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}
} // namespace

void setJavaVM(JavaVM* vm) { javaVM = vm; }

JavaVM* getJavaVM() { return javaVM; }

JNIEnv* getEnv() {
    if (!javaVM) return nullptr;
    JNIEnv* env = nullptr;
    jint status = javaVM->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    // Only a detached thread is attached; another status, such as an unsupported JNI version,
    // falls through to the error below.
    if (status == JNI_EDETACHED) {
#ifdef __ANDROID__
        status = javaVM->AttachCurrentThread(&env, nullptr);
#else
        status = javaVM->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    }
    if (status != JNI_OK || !env) {
        engine::log::error(kLogTag, "no Java environment for this thread");
        return nullptr;
    }
    return env;
}

// Both cached values are cleared before the look-up, so a failure at any step leaves findClass on
// plain FindClass rather than on a half-set pair.
void useClassLoader(JNIEnv* env, jobject loader) {
    if (!env) return;
    if (classLoader) env->DeleteGlobalRef(classLoader);
    classLoader = nullptr;
    loadClassMethod = nullptr;
    if (!loader) return;
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (clearException(env, "find java.lang.ClassLoader") || !loaderClass) return;
    loadClassMethod = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    env->DeleteLocalRef(loaderClass);
    if (clearException(env, "find ClassLoader.loadClass") || !loadClassMethod) {
        loadClassMethod = nullptr;
        return;
    }
    // The caller's reference may be a local one that ends with its native call; a global one lasts
    // until it is deleted.
    classLoader = env->NewGlobalRef(loader);
}

void useClassLoaderOf(JNIEnv* env, jobject object) {
    if (!env || !object) return;
    jclass objectClass = env->GetObjectClass(object);
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID getLoader =
        classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    jobject loader = getLoader ? env->CallObjectMethod(objectClass, getLoader) : nullptr;
    // An exception keeps the earlier loader. A class of the boot loader has a null loader, which
    // returns findClass to FindClass.
    if (!clearException(env, "read the class loader")) useClassLoader(env, loader);
    if (loader) env->DeleteLocalRef(loader);
    if (classClass) env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(objectClass);
}

jclass findClass(JNIEnv* env, const char* slashName) {
    if (!env) return nullptr;
    jclass found = nullptr;
    if (classLoader && loadClassMethod) {
        // loadClass wants the binary name with dots: "java/lang/String" becomes
        // "java.lang.String".
        std::string dotted(slashName);
        for (char& c : dotted)
            if (c == '/') c = '.';
        jstring name = newString(env, dotted);
        found = static_cast<jclass>(env->CallObjectMethod(classLoader, loadClassMethod, name));
        env->DeleteLocalRef(name);
    } else {
        found = env->FindClass(slashName);
    }
    if (env->ExceptionCheck()) {
        env->ExceptionClear(); // a missing class is reported by the caller, which knows what it was for
        if (found) env->DeleteLocalRef(found);
        return nullptr;
    }
    return found;
}

bool clearException(JNIEnv* env, const char* during) {
    if (!env || !env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before the look-ups below, which may not run with an exception pending; `thrown`
    // still holds the object for its text.
    env->ExceptionClear();
    std::string message = std::string("Java exception during ") + during;
    if (thrown) {
        jclass throwableClass = env->FindClass("java/lang/Throwable");
        jmethodID toString =
            throwableClass ? env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;") : nullptr;
        auto text = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
        // toString can throw as well; that second exception is dropped and the message goes out
        // without the text.
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (text) {
            message += ": " + toStdString(env, text);
            env->DeleteLocalRef(text);
        }
        if (throwableClass) env->DeleteLocalRef(throwableClass);
        env->DeleteLocalRef(thrown);
    }
    engine::log::error(kLogTag, message);
    return true;
}

// Builds UTF-16 itself because NewStringUTF expects modified UTF-8, which encodes U+0000 and
// characters above U+FFFF differently.
jstring newString(JNIEnv* env, const std::string& utf8) {
    if (!env) return nullptr;
    std::vector<jchar> units;
    // The byte count is enough: four bytes give at most two units when valid, and a malformed byte
    // gives one.
    units.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = decodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits 0x3D give
            // 0xD83D and lower ten bits 0x200 give 0xDE00.
            cp -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    jstring text = env->NewString(units.data(), static_cast<jsize>(units.size()));
    if (clearException(env, "make a Java string")) return nullptr;
    return text;
}

std::string toStdString(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<std::size_t>(length));
    if (length > 0) env->GetStringRegion(text, 0, length, units.data());
    if (clearException(env, "read a Java string")) return {};
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // The reverse of newString's split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra ++i steps over the low half.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement); // a lone surrogate
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

// After this getEnv returns null until a VM is set again, so whoever still needs an environment to
// release references must do so first.
void reset(JNIEnv* env) {
    if (env && classLoader) env->DeleteGlobalRef(classLoader);
    classLoader = nullptr;
    loadClassMethod = nullptr;
    javaVM = nullptr;
}

} // namespace JniHelper
