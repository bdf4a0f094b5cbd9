// Particle systems from files: field mapping, the picture by name or embedded, damaged files, position types and
// the node's life on stage (logic-only runs: the null view).
#include "EffectsTestSupport.h"

#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessDriver.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Each test gets its own driver with a running scene, so nothing placed on one stage carries over
// to the next test. Members are destroyed in reverse order: `paths_` goes first and the driver
// last.
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        driver_.director().runWithScene(scene_);
        driver_.step();
    }

    HeadlessDriver driver_;
    effectstest::ResourcePaths paths_;
    Scene* scene_ = nullptr;
};

// The expected numbers are those stored in burst.plist, and other tests here lean on them too: the
// endless duration and the rate of 40 per second decide how long those tests advance the driver
// and what counts they expect.
TEST_F(ParticleSystemTest, ReadsTheFileFieldsAndThePictureBesideIt) {
    ParticleSystem* system = ParticleSystem::create("burst.plist");
    ASSERT_NE(system, nullptr);
    const ParticleConfig& c = system->getConfig();
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_FLOAT_EQ(c.emissionRate, 40);
    EXPECT_EQ(c.duration, ParticleConfig::kDurationInfinity);
    EXPECT_EQ(c.mode, ParticleEmitterMode::Gravity);
    EXPECT_FLOAT_EQ(c.angle, 90);
    EXPECT_FLOAT_EQ(c.angleVar, 35);
    EXPECT_FLOAT_EQ(c.gravity.speed, 180);
    EXPECT_FLOAT_EQ(c.gravity.gravity.y, -150);
    EXPECT_FLOAT_EQ(c.startSize, 24);
    EXPECT_FLOAT_EQ(c.endSize, 6);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.4f);
    EXPECT_FLOAT_EQ(c.startColorVar.b, 0.2f);
    EXPECT_FLOAT_EQ(c.endColor.a, 0.2f);
    EXPECT_FLOAT_EQ(c.positionVar.x, 20);
    // ASSERT rather than EXPECT, because the next line dereferences the texture. The path is
    // searched for the file name only, so the test does not depend on the folder it was found in.
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_NE(system->getTexture()->getPath().find("dot.png"), std::string::npos);
    // GL_SRC_ALPHA over premultiplied pictures is drawn as GL_ONE.
    EXPECT_EQ(system->getBlendFunc(), (BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
}

TEST_F(ParticleSystemTest, EmbeddedPicturesGzippedOrPlainAreDecoded) {
    // The file name is streamed into every check because both files share the same lines. A failed
    // ASSERT leaves the whole test, so the second file is then not tried.
    for (const char* file : {"burst_embedded.plist", "burst_plain_png.plist"}) {
        ParticleSystem* system = ParticleSystem::create(file);
        ASSERT_NE(system, nullptr) << file;
        ASSERT_NE(system->getTexture(), nullptr) << file;
        EXPECT_EQ(system->getTexture()->getPixelsWide(), 16) << file;
        EXPECT_EQ(system->getTexture()->getPixelsHigh(), 16) << file;
    }
}

// One row of the damaged-file table. `name` serves both as the file name on disk and as the label
// in failure messages, so it must be unique and valid in a path; `logPart` is a piece of text the
// log must contain after the load fails.
struct DamagedCase {
    const char* name;
    std::string body;     // inside <dict>, or the whole file when `whole` is set
    bool whole;
    const char* logPart;
};

std::string particleFile(const std::string& dictBody) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + dictBody + "</dict></plist>";
}

// Enough valid fields to get past the maxParticles check, so that a row adding one bad field fails
// for that field and not for an earlier one.
const std::string kGoodFields = "<key>maxParticles</key><real>10</real><key>particleLifespan</key><real>1</real>";
const std::string kNamedPicture = "<key>textureFileName</key><string>dot.png</string>";

TEST_F(ParticleSystemTest, DamagedFilesAndMissingPicturesGiveNullAndALogLine) {
    TemporaryFolder folder;
    // Each row expects a message specific to its damage, since a null result alone would not tell
    // which check refused the file. The three embedded pictures fail at successive stages: base64,
    // then inflating, then decoding the image.
    const DamagedCase cases[] = {
        {"notXml", "this is not a property list", true, "plist"},
        {"truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxPart", true, "plist"},
        {"rootIsArray", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>", true, "dictionary"},
        {"noMaxParticles", "<key>particleLifespan</key><real>1</real>" + kNamedPicture, false, "maxParticles"},
        {"zeroParticles", "<key>maxParticles</key><real>0</real>" + kNamedPicture, false, "maxParticles"},
        {"hugeParticles", "<key>maxParticles</key><real>1e12</real>" + kNamedPicture, false, "maxParticles"},
        {"speedNotANumber", kGoodFields + "<key>speed</key><string>fast</string>" + kNamedPicture, false, "speed"},
        {"unknownEmitter", kGoodFields + "<key>emitterType</key><real>3</real>" + kNamedPicture, false, "emitterType"},
        {"emitterBeyondAnInteger", kGoodFields + "<key>emitterType</key><real>1e30</real>" + kNamedPicture, false,
         "unknown emitterType 1e+30"},
        {"blendDestinationNegative", kGoodFields + "<key>blendFuncDestination</key><real>-71</real>" + kNamedPicture,
         false, "blendFuncDestination -71 is not an OpenGL blend factor"},
        {"blendSourceUnknown", kGoodFields + "<key>blendFuncSource</key><real>770.5</real>" + kNamedPicture, false,
         "blendFuncSource 770.5 is not an OpenGL blend factor"},
        {"sizeBeyondAFloat", kGoodFields + "<key>startParticleSize</key><real>1e300</real>" + kNamedPicture, false,
         "startParticleSize 1e+300 is out of range"},
        {"speedNaN", kGoodFields + "<key>speed</key><real>nan</real>" + kNamedPicture, false, "bad <real>"},
        {"pictureMissing", kGoodFields + "<key>textureFileName</key><string>nowhere.png</string>", false,
         "nowhere.png"},
        {"noPictureAtAll", kGoodFields, false, "no picture"},
        {"embeddedNotBase64", kGoodFields + "<key>textureImageData</key><string>!!not base64!!</string>", false,
         "base64"},
        {"embeddedTruncatedGzip", kGoodFields + "<key>textureImageData</key><string>H4sIAAAAAAAAA+s=</string>", false,
         "inflate"},
        {"embeddedNotAPicture", kGoodFields + "<key>textureImageData</key><string>aGVsbG8gd29ybGQ=</string>", false,
         "decoded"},
    };
    // The capture is new on each pass, so a line logged for one row cannot satisfy the next.
    // EXPECT keeps the loop going after a failure, so one run reports every bad row.
    for (const DamagedCase& c : cases) {
        std::string path = folder.write(std::string(c.name) + ".plist", c.whole ? c.body : particleFile(c.body));
        LogCapture log;
        EXPECT_EQ(ParticleSystem::create(path), nullptr) << c.name;
        // `back()` is reached only when at least one line was logged.
        EXPECT_TRUE(log.contains(c.logPart)) << c.name << ": " << (log.lines().empty() ? "no log" : log.lines().back().text());
    }
    LogCapture log;
    EXPECT_EQ(ParticleSystem::create("no_such_effect.plist"), nullptr);
    EXPECT_TRUE(log.contains("no_such_effect.plist"));
}

TEST_F(ParticleSystemTest, ADamagedFileIsSaidOnceNotAtEveryBurst) {
    TemporaryFolder folder;
    const std::string path = folder.write("crumbs.plist", "this is not a property list");
    {
        // The capture ends with this block, so the count covers the failed loads only and not the
        // later good one.
        LogCapture log;
        EXPECT_EQ(ParticleSystem::create(path), nullptr);
        const std::size_t said = log.lines().size();
        // Without this check, a loader that logged nothing at all would pass the comparison below
        // with 0 == 0.
        EXPECT_GT(said, 0u);
        for (int burst = 0; burst < 20; ++burst) EXPECT_EQ(ParticleSystem::create(path), nullptr);
        EXPECT_EQ(log.lines().size(), said) << "said for the file once, not at every burst";
    }
    // Written anew (a good file now, with its picture beside it): read again.
    const std::string good = FileUtils::getInstance().fullPathForFilename("burst.plist");
    ASSERT_FALSE(good.empty());
    const auto goodText = FileUtils::readText(good);
    // The +1 keeps the slash: "/a/b/burst.plist" gives "/a/b/" and then "/a/b/dot.png". With no
    // slash, npos + 1 wraps to 0 and the bare "dot.png" remains.
    const auto dot = FileUtils::readFile(good.substr(0, good.rfind('/') + 1) + "dot.png");
    ASSERT_TRUE(goodText && dot);
    ASSERT_TRUE(FileUtils::writeFile(folder.path("dot.png"), dot->data(), dot->size()));
    ASSERT_TRUE(FileUtils::writeText(path, *goodText));
    // Same path as the failed loads, so a failure remembered for the path regardless of the file's
    // new content would show here as null.
    EXPECT_NE(ParticleSystem::create(path), nullptr);
}

TEST_F(ParticleSystemTest, EmitsOnStageAndAutoRemovesWhenFinished) {
    ParticleSystem* system = ParticleSystem::create("burst.plist");
    ASSERT_NE(system, nullptr);
    // Replaces the endless duration from the file; otherwise emission would never finish and
    // auto-removal would have nothing to react to.
    system->setDuration(0.25f);
    system->setAutoRemoveOnFinish(true);
    // Holds a reference across the removal from the scene, so the checks after it still read a
    // live node.
    RefPtr<ParticleSystem> held = system;
    scene_->addChild(system);
    // 0.2 s is inside the 0.25 s duration. At 40 per second about 8 particles are out, so "more
    // than 4" leaves room for frame rounding.
    driver_.advance(0.2);
    EXPECT_TRUE(system->isActive());
    EXPECT_GT(system->getParticleCount(), 4u);
    // Now 0.3 s in total: emission is over, but live particles must keep the node on stage until
    // the last one is gone.
    driver_.advance(0.1);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParent(), scene_) << "still playing out";
    driver_.advance(1.5);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, StopAndResetControlEmission) {
    ParticleSystem* system = ParticleSystem::create("burst.plist");
    ASSERT_NE(system, nullptr);
    scene_->addChild(system);
    driver_.advance(0.5);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    // Stopping ends emission only; the particles already out need this time to die off.
    driver_.advance(2);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), scene_) << "no auto-removal unless asked";
    // The same node restarts while still attached, with no second `addChild`.
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    driver_.advance(0.25);
    EXPECT_GT(system->getParticleCount(), 0u);
}

// Draw positions are measured relative to the emitter, so a particle that stays put in the world
// shifts opposite to the emitter's movement, and one that travels with it shows no shift.
TEST_F(ParticleSystemTest, PositionTypesDecideWhetherLiveParticlesFollowTheEmitter) {
    Node* holder = Node::create();
    scene_->addChild(holder);
    const ParticlePositionType types[] = {ParticlePositionType::Free, ParticlePositionType::Relative,
                                          ParticlePositionType::Grouped};
    std::vector<ParticleSystem*> systems;
    for (ParticlePositionType type : types) {
        ParticleSystem* s = ParticleSystem::create("burst.plist");
        ASSERT_NE(s, nullptr);
        s->setPositionType(type);
        s->setPosition(100, 100);
        holder->addChild(s);
        systems.push_back(s);
    }
    // Runs long enough for every system to have a particle, as index 0 is read below unchecked.
    // From here on the driver must not step, or index 0 could have moved or be another particle.
    driver_.step(6);
    std::vector<Vec2> before;
    for (ParticleSystem* s : systems) before.push_back(s->drawPositionOf(s->getParticles()[0]));
    // Move the emitters by (+50, 0) and their parent by (0, +30); particles do not move in between.
    for (ParticleSystem* s : systems) s->setPosition(150, 100);
    holder->setPosition(0, 30);
    for (std::size_t i = 0; i < systems.size(); ++i) {
        Vec2 now = systems[i]->drawPositionOf(systems[i]->getParticles()[0]);
        Vec2 shift = now - before[i];
        Vec2 expected;
        // The emitter moves (+50, +30) in the world: +50 of its own and +30 through the holder.
        // Free lags by both, giving (-50, -30). Relative is carried by the holder, so only the
        // emitter's own +50 remains, giving (-50, 0).
        switch (types[i]) {
        case ParticlePositionType::Free: expected = {-50, -30}; break;     // stays put in the world
        case ParticlePositionType::Relative: expected = {-50, 0}; break;   // follows the parent only
        case ParticlePositionType::Grouped: expected = {0, 0}; break;      // follows the emitter
        }
        EXPECT_TRUE(nearlyEqual(shift, expected)) << i << ": " << shift.x << "," << shift.y;
    }
}

// Uses no fixture because each run needs a driver built with its own seed; the resource paths are
// shared by all three runs.
TEST(ParticleSystemSeed, TheDriverSeedRepeatsARun) {
    effectstest::ResourcePaths paths;
    auto runOnce = [](std::uint64_t seed) {
        HeadlessDriver::Options options;
        options.seed = seed;
        HeadlessDriver driver(options);
        Scene* scene = Scene::create();
        driver.director().runWithScene(scene);
        ParticleSystem* system = ParticleSystem::create("burst.plist");
        scene->addChild(system);
        driver.advance(0.5);
        std::vector<Vec2> positions;
        // Positions are copied out because the driver is destroyed when the lambda returns.
        for (const Particle& p : system->getParticles()) positions.push_back(p.position);
        return positions;
    };
    // The initialisers run left to right, so each driver is gone before the next one starts.
    std::vector<Vec2> first = runOnce(5), again = runOnce(5), other = runOnce(6);
    // Two empty runs would also compare equal, so the repeat check means something only when
    // particles exist.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

} // namespace
