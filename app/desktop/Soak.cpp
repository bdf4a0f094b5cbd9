#include "Soak.h"

#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/testing/HeadlessDriver.h"

#include <string>

using namespace engine;

InputScript::Result runSoak(HeadlessDriver& driver, double seconds, std::uint64_t seed) {
    InputScript::Result result;
    Random random(seed ^ 0x5EED5EEDull);
    Director& director = driver.director();
    Size visible = director.getVisibleSize();
    auto point = [&] { return Vec2{random.range(0, visible.width), random.range(0, visible.height)}; };
    double end = driver.now() + seconds;
    while (driver.now() < end && !director.hasEnded()) {
        float roll = random.uniform();
        std::string what;
        if (roll < 0.6f) {
            Vec2 p = point();
            driver.tap(p);
            what = "tap " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y));
        } else if (roll < 0.8f) {
            Vec2 a = point(), b = point();
            driver.drag({a, b}, random.range(0.1f, 0.8f));
            what = "drag";
        } else if (roll < 0.86f) {
            driver.backKey();
            driver.step();
            what = "back";
        } else if (roll < 0.94f) {
            driver.tilt({random.range(-1, 1), random.range(-1, 1), -0.8, 0});
            driver.step();
            what = "tilt";
        } else {
            driver.enterBackground();
            driver.step(3);
            driver.enterForeground();
            driver.step();
            what = "background and back";
        }
        result.log.push_back(what);
        driver.advance(random.range(0.05f, 0.6f));
        if (director.hasEnded()) break; // the player may well have said yes to quitting
        if (!director.getRunningScene()) {
            result.ok = false;
            result.message = "after " + what + ": no scene is running";
            break;
        }
        if (director.getSceneCount() > 2) {
            result.ok = false;
            result.message = "after " + what + ": the scene stack is " + std::to_string(director.getSceneCount()) + " deep";
            break;
        }
    }
    return result;
}
