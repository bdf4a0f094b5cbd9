#include "JavaVmSupport.h"
#include "TestTools.h"

#include "RuntimePermission/RuntimePermissionManager.h"
#include "RuntimePermission/android/PermissionJni.h"
#include "ads/AdsManager.h"
#include "ads/android/AdsManagerJni.h"
#include "systemfunction/BelSystemFunction.h"
#include "systemfunction/DesktopSystemPlatform.h"
#include "systemfunction/FilePathUtil.h"
#include "systemfunction/SystemPlatform.h"
#include "systemfunction/android/JniHelper.h"
#include "systemfunction/android/SystemFunctionManager.h"

#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace javatest;

namespace {

// Log errors are filtered by this tag, so the exact lists expected below are not disturbed by
// messages logged under other tags.
constexpr const char* kJniTag = "from jni";

// The bridge's process-wide state as a fresh process has it, and the test's own local references freed.
void forgetTheAndroidSide(JNIEnv* env) {
    // This also runs before any bridge has been started, so each of these calls has to cope with
    // nothing to drop.
    SystemFunctionManager::getInstance()->destroy(env);
    AdsManagerJni::getInstance().detach(env);
    PermissionJni::getInstance().destroy(env);
    // Clears the registered VM and the class loader too; the test that asserts getJavaVM() is null
    // depends on it.
    JniHelper::reset(env);
}

class BridgeJniTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes googletest skip the test body, yet TearDown still runs, which is
    // why TearDown checks env for null.
    void SetUp() override {
        env = javatest::env();
        ASSERT_NE(env, nullptr) << "the Java VM could not be started";
        // Local references made by the test body belong to this frame and are freed together in
        // TearDown, so the helpers can return them without any cleanup by the caller.
        ASSERT_EQ(env->PushLocalFrame(256), JNI_OK);
        forgetTheAndroidSide(env);
    }
    void TearDown() override {
        if (!env) return;
        forgetTheAndroidSide(env);
        // The delegate and the permission callback point at local variables of the test body,
        // which are gone by now; left in place, a later report would reach dead objects.
        AdsManager::getInstance()->setDelegate(nullptr);
        RuntimePermissionManager::getInstance()->onPermissionGrantedResult = nullptr;
        // Loaders are global references, which popping the local frame does not free.
        for (jobject loader : loaders) env->DeleteGlobalRef(loader);
        env->PopLocalFrame(nullptr);
    }

    // Each call makes a new loader, and the same class loaded through two loaders is two classes
    // with separate static state. A test that needs two classes to work together keeps one result
    // and passes it twice.
    jobject loader(const std::string& set) {
        loaders.push_back(newClassLoader(env, classesFolder(set)));
        return loaders.back();
    }

    // The Android side's start: a BelSystemFunction object calls its nativeInit.
    jobject startSystemFunctions(jobject from, jclass* classOut = nullptr) {
        jclass cls = loadClass(env, from, "com.common.android.jni.BelSystemFunction");
        // Must come before nativeInit is called: the VM throws UnsatisfiedLinkError for a native
        // method with no function bound to it.
        registerNatives(env, cls,
                        {{"nativeInit", "()V", reinterpret_cast<void*>(&Java_com_common_android_jni_BelSystemFunction_nativeInit)},
                         {"nativeDestroy", "()V",
                          reinterpret_cast<void*>(&Java_com_common_android_jni_BelSystemFunction_nativeDestroy)}});
        jobject object = newInstance(env, cls);
        callVoid(env, object, "nativeInit");
        // Hands out the class whose static record takeCalls reads; tests that only care about the
        // log leave it out.
        if (classOut) *classOut = cls;
        return object;
    }

    JNIEnv* env = nullptr;
    std::vector<jobject> loaders;
};

} // namespace

// --- platform bridge -------------------------------------------------------------------------------------------

TEST_F(BridgeJniTest, EveryPlatformCallReachesTheAndroidObjectWithItsArguments) {
    jclass cls = nullptr;
    startSystemFunctions(loader("full"), &cls);
    ASSERT_TRUE(SystemFunctionManager::getInstance()->isReady());
    // Compares addresses, so it shows which object answers for the platform, not merely that some
    // bridge is ready.
    ASSERT_EQ(&SystemPlatform::current(), SystemFunctionManager::getInstance()) << "the game's calls go to Java";

    LogCapture log;
    BelSystemFunction system;
    system.cacheMoreGame();
    system.showMoreGame();
    EXPECT_EQ(system.listAssetFiles("studio/PNG/icon/coating"), 5);
    EXPECT_EQ(system.listAssetFiles("PNG/icon/coating"), 0);
    EXPECT_EQ(system.getSDCardPath(), "/storage/emulated/0/Pictures") << "no trailing slash";
    EXPECT_EQ(system.savedToAlbumText(), "Image was saved to your Camera Roll!") << "the phone has a camera roll";
    // Neither this call nor savedToAlbumText leaves a line in the record below.
    EXPECT_TRUE(system.canSendEmail()) << "the Android side always has its mail composer";
    system.refreshDCIM("/storage/emulated/0/Pictures/Plimsy/1700000000123.jpg");
    // A full-width comma and a character outside the 16-bit range: 6 code points.
    system.sendEmailAndFilePic("Plimsy", "No\xEF\xBC\x8C yum\xF0\x9F\x8D\xAD", "/sdcard/share/1.png");

    // The last character, U+1F36D, is four bytes in UTF-8 but a surrogate pair in Java's UTF-16.
    // JNI's modified UTF-8 has no four-byte form, so the bridge must convert the text properly for
    // this line to match.
    EXPECT_EQ(takeCalls(env, cls), u"cacheMoreGame\n"
                                   u"showMoreGame\n"
                                   u"listAssetFiles studio/PNG/icon/coating\n"
                                   u"listAssetFiles PNG/icon/coating\n"
                                   u"getSdCardPath\n"
                                   u"refreshDCIM /storage/emulated/0/Pictures/Plimsy/1700000000123.jpg\n"
                                   u"sendEmailAndFilePic Plimsy|No\uFF0C yum\U0001F36D|/sdcard/share/1.png "
                                   u"(8 code points)\n");
    EXPECT_TRUE(log.errors(kJniTag).empty());
}

TEST_F(BridgeJniTest, FileCountsAreAskedThroughTheBridgeUnderTheSearchPaths) {
    jclass cls = nullptr;
    startSystemFunctions(loader("full"), &cls);
    auto& files = engine::FileUtils::getInstance();
    // The search paths belong to the whole process, so they are kept here and put back at the end
    // for the tests that follow.
    const auto searchPaths = files.getSearchPaths();
    files.setSearchPaths({"assets/studio/"});
    // Counts are remembered between calls; one left by an earlier test would keep the bridge from
    // being asked at all.
    FilePathUtil::forgetFileNums();

    EXPECT_EQ(FilePathUtil::getFileNum("PNG/icon/coating"), 5);
    EXPECT_EQ(FilePathUtil::getFileNum("PNG/icon/coating"), 5);
    // The two lookups above leave one pair of calls, as the second is answered from memory. The
    // bare path is asked first and gives 0; then the search path "assets/studio/" is put in front,
    // without its "assets/", giving "studio/PNG/icon/coating" and 5.
    EXPECT_EQ(takeCalls(env, cls), u"listAssetFiles PNG/icon/coating\nlistAssetFiles studio/PNG/icon/coating\n");

    FilePathUtil::forgetFileNums();
    files.setSearchPaths(searchPaths);
}

// The bridge is called directly here, because with no Android object the game's own route leads to
// the desktop platform.
TEST_F(BridgeJniTest, CallsBeforeInitAreLoggedAndAnswerNothing) {
    SystemFunctionManager& bridge = *SystemFunctionManager::getInstance();
    ASSERT_FALSE(bridge.isReady());
    EXPECT_EQ(&SystemPlatform::current(), &DesktopSystemPlatform::getInstance()) << "the desktop answers meanwhile";

    LogCapture log;
    bridge.cacheMoreGame();
    bridge.showMoreGame();
    EXPECT_EQ(bridge.listAssetFiles("PNG/icon/coating"), 0);
    EXPECT_EQ(bridge.getSDCardPath(), "");
    bridge.refreshDCIM("/sdcard/a.jpg");
    bridge.sendEmailAndFilePic("s", "b", "/sdcard/a.png");
    // The whole list is compared, so each call must log exactly one error, in call order.
    EXPECT_EQ(log.errors(kJniTag), (std::vector<std::string>{
                                       "SystemFunctionManager::cacheMoreGame() failed!",
                                       "SystemFunctionManager::showMoreGame() failed!",
                                       "SystemFunctionManager::listAssetFiles() failed!",
                                       "SystemFunctionManager::getSDCardPath() failed!",
                                       "SystemFunctionManager::refreshDCIM() failed!",
                                       "SystemFunctionManager::sendEmailAndFilePic() failed!",
                                   }));
}

TEST_F(BridgeJniTest, InitStopsAtTheFirstMissingMethod) {
    // Capturing starts before the bridge does, since the error under test is logged during
    // nativeInit.
    LogCapture log;
    startSystemFunctions(loader("broken"));
    EXPECT_FALSE(SystemFunctionManager::getInstance()->isReady());
    // "listAssetFiles" and "refreshDCIM" are both missing: only the first is reported.
    EXPECT_EQ(log.errors(kJniTag), std::vector<std::string>{"get Method ListAssetFiles id Failed!"});
    log.clear();
    // After a failed init the bridge behaves as if it had never been started, even for a method
    // whose lookup was not the one reported.
    SystemFunctionManager::getInstance()->cacheMoreGame();
    EXPECT_EQ(log.errors(kJniTag), std::vector<std::string>{"SystemFunctionManager::cacheMoreGame() failed!"});
}

TEST_F(BridgeJniTest, NativeDestroyDropsTheAndroidObject) {
    jclass cls = nullptr;
    jobject object = startSystemFunctions(loader("full"), &cls);
    ASSERT_TRUE(SystemFunctionManager::getInstance()->isReady());
    callVoid(env, object, "nativeDestroy");
    EXPECT_FALSE(SystemFunctionManager::getInstance()->isReady());

    LogCapture log;
    SystemFunctionManager::getInstance()->showMoreGame();
    EXPECT_EQ(log.errors(kJniTag), std::vector<std::string>{"SystemFunctionManager::showMoreGame() failed!"});
    // The Java object is still alive and could record the call, so an empty record shows that the
    // native side no longer uses it.
    EXPECT_EQ(takeCalls(env, cls), u"");
}

// --- advertising bridge ----------------------------------------------------------------------------------------

TEST_F(BridgeJniTest, AdRequestsReachTheAndroidSide) {
    jobject full = loader("full");
    // Starting the system bridge is what gives the ads bridge its VM and class loader here; tests
    // that skip it set both through JniHelper. The ads class below comes from the same loader, so
    // its record is the one the bridge writes to.
    startSystemFunctions(full);
    jclass ads = loadClass(env, full, "com.common.ads.AdsManager");
    AdsManager& manager = *AdsManager::getInstance();
    LogCapture log;

    manager.preloadAllAds();
    // Auto show is switched off for the banner (8) before its preload is requested; the
    // interstitial (4) and cross-promotion (2) preloads follow.
    EXPECT_EQ(takeCalls(env, ads), u"setAutoShow 8 false\npreLoadAds 8\npreLoadAds 4\npreLoadAds 2\n");

    EXPECT_FALSE(manager.showAds(kTypeInterstitialAds));
    setStaticBoolean(env, ads, "showAnswer", true);
    EXPECT_TRUE(manager.showAds(kTypeCrosspromoAds));
    setStaticBoolean(env, ads, "showAnswer", false);
    // showAnswer is false again at this point, so the true does not come from Java, although the
    // request still reaches it as "showAds 8".
    EXPECT_TRUE(manager.showAds(kTypeBannerAds)) << "a banner always answers true";
    EXPECT_EQ(takeCalls(env, ads), u"showAds 4\nshowAds 2\nshowAds 8\n");

    EXPECT_FALSE(manager.isFullScreenShowing());
    setStaticBoolean(env, ads, "fullScreenShowing", true);
    EXPECT_TRUE(manager.isFullScreenShowing());
    setStaticBoolean(env, ads, "preloaded", true);
    EXPECT_TRUE(manager.isPreloaded(kTypeInterstitialAds));
    setStaticBoolean(env, ads, "autoShow", true);
    EXPECT_TRUE(manager.isAutoShow(kTypeBannerAds));
    manager.setVisible(kTypeBannerAds, true);
    manager.setLayout(kTypeBannerAds, 2);
    manager.removeAds(kTypeRectAds);
    manager.destroy();
    // isFullScreenShowing appears twice because each question goes to Java anew; a remembered
    // answer would have missed the change made between the two calls.
    EXPECT_EQ(takeCalls(env, ads), u"isFullScreenShowing\nisFullScreenShowing\nisPreloaded 4\nisAutoShow 8\n"
                                   u"setVisible 8 true\nsetLayout 8 2\nremove 16\ndestroy\n");
    EXPECT_FALSE(AdsManagerJni::getInstance().isAttached()) << "destroy drops the Android-side references";
    EXPECT_TRUE(log.errors(kJniTag).empty());
}

TEST_F(BridgeJniTest, AdsWithoutTheAndroidClassAnswerFalseAndLog) {
    // A VM whose class path has no com.common.ads.AdsManager.
    JniHelper::setJavaVM(vm());
    // No folder exists for this set, so the loader finds only the VM's own classes.
    JniHelper::useClassLoader(env, loader("missing"));
    AdsManager& manager = *AdsManager::getInstance();
    LogCapture log;
    EXPECT_FALSE(manager.showAds(kTypeInterstitialAds));
    EXPECT_FALSE(manager.isFullScreenShowing());
    manager.preloadAds(kTypeCrosspromoAds);
    // Messages are looked up one by one, so unlike the exact lists in other tests this one allows
    // any order, repeats and further errors.
    const auto errors = log.errors(kJniTag);
    for (const char* expected : {"AdsManagerJni::showAds() failed!", "AdsManagerJni::isFullScreenShowing() failed!",
                                 "AdsManagerJni::preLoadAds() failed!",
                                 "get AdsManager class Failed! (com/common/ads/AdsManager)"})
        EXPECT_NE(std::find(errors.begin(), errors.end(), expected), errors.end()) << expected;
    EXPECT_FALSE(AdsManagerJni::getInstance().isAttached());
}

TEST_F(BridgeJniTest, AdRequestBeforeAnyVmIsRegisteredIsLoggedAsFailed) {
    // Holds only because SetUp reset JniHelper, whatever tests ran before.
    ASSERT_EQ(JniHelper::getJavaVM(), nullptr);
    LogCapture log;
    EXPECT_FALSE(AdsManagerJni::getInstance().showAds(kTypeInterstitialAds));
    AdsManagerJni::getInstance().preLoadAds(kTypeInterstitialAds);
    EXPECT_EQ(log.errors(kJniTag), (std::vector<std::string>{"AdsManagerJni::showAds() failed!",
                                                             "AdsManagerJni::preLoadAds() failed!"}));
    log.clear();
    // Through the manager the same request does not reach the Android bridge while no VM is
    // registered: it answers false and logs nothing, where the direct call above logs a failure.
    EXPECT_FALSE(AdsManager::getInstance()->showAds(kTypeInterstitialAds)) << "the desktop has no ads";
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(BridgeJniTest, AdMethodOfTheWrongSignatureIsReportedOnceAndTheOthersWork) {
    jobject broken = loader("broken");
    JniHelper::setJavaVM(vm());
    JniHelper::useClassLoader(env, broken);
    jclass ads = loadClass(env, broken, "com.common.ads.AdsManager");
    LogCapture log;

    AdsManager::getInstance()->preloadAds(kTypeInterstitialAds);
    EXPECT_FALSE(AdsManager::getInstance()->showAds(kTypeInterstitialAds));
    // The second attempt shows that the failed lookup is remembered: the list below has one lookup
    // error but two call failures.
    EXPECT_FALSE(AdsManager::getInstance()->showAds(kTypeInterstitialAds));
    // Preloading works although showAds cannot be found, so ad methods stand or fail separately,
    // while the system bridge gives up entirely at its first missing method.
    EXPECT_EQ(takeCalls(env, ads), u"preLoadAds 4\n") << "the (I)V showAds is never called";
    EXPECT_EQ(log.errors(kJniTag),
              (std::vector<std::string>{"get MethodShowAds class Failed!", "AdsManagerJni::showAds() failed!",
                                        "AdsManagerJni::showAds() failed!"}));
}

TEST_F(BridgeJniTest, AndroidAdReportsBecomeListenerEvents) {
    // Writes each callback as a word and the ad kind, so order, kind and number of events can be
    // compared in one list.
    struct Recorder : AdsManagerDelegate {
        std::vector<std::string> events;
        void onAdsLoaded(ADS_TYPE k) override { events.push_back("loaded " + std::to_string(k)); }
        void onAdsLoadFailed(const std::string&, ADS_TYPE k) override {
            events.push_back("failed " + std::to_string(k));
        }
        void onAdsExpanded(ADS_TYPE k) override { events.push_back("expanded " + std::to_string(k)); }
        void onAdsCollapsed(ADS_TYPE k) override { events.push_back("collapsed " + std::to_string(k)); }
        void onAdsClicked(ADS_TYPE k) override { events.push_back("clicked " + std::to_string(k)); }
    } recorder;
    AdsManager::getInstance()->setDelegate(&recorder);

    // No bridge is started: reports coming in from Java work without JniHelper having been given a
    // VM.
    jclass ads = loadClass(env, loader("full"), "com.common.ads.AdsManager");
    registerNatives(env, ads,
                    {{"onLoadedSuccess", "(I)V", reinterpret_cast<void*>(&Java_com_common_ads_AdsManager_onLoadedSuccess)},
                     {"onLoadedFail", "(I)V", reinterpret_cast<void*>(&Java_com_common_ads_AdsManager_onLoadedFail)},
                     {"onAdsOpened", "(I)V", reinterpret_cast<void*>(&Java_com_common_ads_AdsManager_onAdsOpened)},
                     {"onAdsClosed", "(I)V", reinterpret_cast<void*>(&Java_com_common_ads_AdsManager_onAdsClosed)},
                     {"onAdsClicked", "(I)V", reinterpret_cast<void*>(&Java_com_common_ads_AdsManager_onAdsClicked)}});
    jmethodID report = env->GetStaticMethodID(ads, "report", "(Ljava/lang/String;I)V");
    LogCapture log;
    for (auto [event, kind] : std::vector<std::pair<const char*, int>>{
             {"loaded", 4}, {"failed", 2}, {"opened", 4}, {"clicked", 4}, {"closed", 4}, {"loaded", 5}}) {
        jstring name = env->NewStringUTF(event);
        env->CallStaticVoidMethod(ads, report, name, kind);
        // An unbound native method would show up here as a pending exception, and most JNI calls
        // are not allowed while one is pending.
        ASSERT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(name);
    }
    // The entry points called straight, as the Android side's native calls arrive.
    Java_com_common_ads_AdsManager_onAdsOpened(env, ads, kTypeCrosspromoAds);
    Java_com_common_ads_AdsManager_onAdsClosed(env, ads, kTypeCrosspromoAds);

    // Eight reports give seven events, as the "loaded" with kind 5 is dropped. Opened arrives as
    // expanded and closed as collapsed.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"loaded 4", "failed 2", "expanded 4", "clicked 4",
                                                         "collapsed 4", "expanded 2", "collapsed 2"}));
    EXPECT_TRUE(log.contains("unknown ad kind 5")) << "a kind that is not an ad kind is dropped";
}

// --- run-time permissions --------------------------------------------------------------------------------------

TEST_F(BridgeJniTest, PermissionRequestGoesToTheAndroidObjectAndTheAnswerComesBack) {
    std::vector<std::pair<int, bool>> answers;
    RuntimePermissionManager::getInstance()->onPermissionGrantedResult = [&](int code, bool granted) {
        answers.emplace_back(code, granted);
    };
    jclass cls = loadClass(env, loader("full"), "com.common.android.permission.PermissionJNI");
    registerNatives(env, cls,
                    {{"nativeInit", "()V", reinterpret_cast<void*>(&Java_com_common_android_permission_PermissionJNI_nativeInit)},
                     {"nativeNotifyGranted", "(IZ)V",
                      reinterpret_cast<void*>(&Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted)}});
    jobject permissions = newInstance(env, cls);
    callVoid(env, permissions, "nativeInit");
    ASSERT_TRUE(PermissionJni::getInstance().isReady());

    RuntimePermissionManager::getInstance()->requestRuntimePermissions(1, 8388608);
    // This is 2 to the power 40; cut to 32 bits it would reach Java as 0.
    RuntimePermissionManager::getInstance()->requestRuntimePermissions(2, 1099511627776L); // needs all 64 bits
    EXPECT_EQ(takeCalls(env, cls), u"requestRuntimePermissions 1 8388608\nrequestRuntimePermissions 2 1099511627776\n");
    // Sending a request gives no answer by itself; the callback runs when Java reports back.
    EXPECT_TRUE(answers.empty());

    jmethodID answer = env->GetMethodID(cls, "answer", "(IZ)V");
    for (auto [code, granted] : {std::pair{1, JNI_TRUE}, std::pair{2, JNI_FALSE}}) {
        env->CallVoidMethod(permissions, answer, code, granted);
        ASSERT_FALSE(env->ExceptionCheck());
    }
    // Code 3 was never requested, yet its answer is passed on: answers are not matched against
    // earlier requests.
    Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted(env, permissions, 3, JNI_TRUE);
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {3, true}}));
}

TEST_F(BridgeJniTest, PermissionWithoutTheAndroidObjectIsRefusedNotForgotten) {
    std::vector<std::pair<int, bool>> answers;
    RuntimePermissionManager::getInstance()->onPermissionGrantedResult = [&](int code, bool granted) {
        answers.emplace_back(code, granted);
    };
    LogCapture log;
    PermissionJni::getInstance().requestRuntimePermissions(1, 8388608);
    EXPECT_EQ(log.errors(kJniTag),
              std::vector<std::string>{"RuntimePermissionManager::requestRuntimePermissions() failed!"});
    // The refusal is delivered before the request call returns, so a caller waiting for its
    // callback is not left hanging.
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{1, false}}));
}

TEST_F(BridgeJniTest, PermissionObjectWithTheWrongRequestSignatureIsRefused) {
    jclass cls = loadClass(env, loader("broken"), "com.common.android.permission.PermissionJNI");
    registerNatives(env, cls,
                    {{"nativeInit", "()V", reinterpret_cast<void*>(&Java_com_common_android_permission_PermissionJNI_nativeInit)},
                     {"nativeNotifyGranted", "(IZ)V",
                      reinterpret_cast<void*>(&Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted)}});
    LogCapture log;
    // A failed method lookup leaves the bridge not ready, the state in which the test above sees
    // requests answered with false.
    callVoid(env, newInstance(env, cls), "nativeInit");
    EXPECT_FALSE(PermissionJni::getInstance().isReady());
    EXPECT_EQ(log.errors(kJniTag), std::vector<std::string>{"get Method RequestRuntimePermissions id Failed!"});
}
