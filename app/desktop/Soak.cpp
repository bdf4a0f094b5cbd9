#include "Soak.h"

#include "SoakChecks.h"
#include "SoakInput.h"
#include "SoakRescue.h"
#include "SoakTargets.h"

#include "helpers/MyDialog.h"
#include "screens/BaseHomeLayer.h"

#include "engine/base/CheckedNumber.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/HeadlessDriver.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

using namespace engine;

namespace {

// The screens a whole game passes through.
const std::vector<std::string> kGameScreens{"LoadingLayer",   "HomeLayer",         "AddIngredients",
                                            "MixLayer",       "SpoonedLayer",      "FrozenLayer",
                                            "DecorationLayer", "CandyBoxDecoration", "EatLayer"};
// How many of the last inputs a failure names.
constexpr std::size_t kLastInputs = 20;
// How often the player agrees to start over: never until it has seen every screen (a new game starts at home, and
// the question comes often), then often, so that home, where leaks are counted, comes round again.
constexpr float kStartOverEarly = 0, kStartOverLate = 0.4f;

Scene* shownScene() {
    Scene* running = Director::getInstance()->getRunningScene();
    if (auto* transition = dynamic_cast<TransitionScene*>(running)) running = transition->getInScene();
    return running;
}

MyDialog* openDialog() {
    Scene* scene = shownScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* dialog = dynamic_cast<MyDialog*>(child)) return dialog;
    return nullptr;
}

std::optional<Vec2> buttonOf(const MyDialog& dialog, const std::string& name) {
    Node* button = dialog.getNodeByName(name);
    if (!button || !button->getParent()) return std::nullopt;
    return button->getParent()->convertToWorldSpace(button->getPosition());
}

struct Logged {
    std::int64_t frame;
    std::string line;
};

class Player {
public:
    Player(HeadlessDriver& driver, const SoakOptions& options)
        : driver_(driver), options_(options), random_(options.seed ^ 0x5EED5EEDull),
          checks_(driver, SoakChecks::Limits{}), rescue_(options.seed) {}

    SoakReport run();

private:
    void afterFrame();
    bool done() const;
    SoakInput next();
    std::optional<SoakInput> answer(MyDialog& dialog);
    std::optional<SoakInput> fromTour();
    SoakInput randomMove();
    SoakInput pause();
    void play(const SoakInput& input);

    Vec2 pointIn(const Rect& box) {
        return {box.getMinX() + box.size.width * random_.range(0.15f, 0.85f),
                box.getMinY() + box.size.height * random_.range(0.15f, 0.85f)};
    }
    Rect visible() const {
        Director* director = Director::getInstance();
        return {director->getVisibleOrigin(), director->getVisibleSize()};
    }
    // Where things are made: the middle of the screen.
    Rect workArea() const {
        Rect v = visible();
        return {v.getMinX() + 0.15f * v.size.width, v.getMinY() + 0.25f * v.size.height, 0.7f * v.size.width,
                0.5f * v.size.height};
    }
    int frames(int low, int high) { return random_.intRange(low, high); }
    bool seenEveryScreen() const { return report_.screensReached.size() >= kGameScreens.size(); }

    HeadlessDriver& driver_;
    const SoakOptions& options_;
    Random random_;
    SoakChecks checks_;
    SoakRescue rescue_;
    SoakReport report_;
    double startedAt_ = 0;
    std::optional<std::string> failure_;
    std::int64_t failureFrame_ = 0;
    double failureTime_ = 0;

    std::string screen_;
    std::int64_t screenSince_ = 0; // the frame the screen came, or its last tour part ended
    bool tourOnThisScreen_ = false; // a tour part has been played since the screen came
    bool tourOnLastScreen_ = false; // on the screen before
    std::deque<SoakInput> queued_;                       // the rest of a move of several inputs
    const std::vector<InputScript::Command>* part_ = nullptr; // a tour part being played, on partScreen_
    std::size_t partAt_ = 0;
    int waitedOnLine_ = 0; // frames waited on the part's `wait until` line
    std::string partScreen_;

    std::vector<std::string> lines_; // every input, as script lines, for the replay
    std::deque<Logged> last_;        // the last inputs but waits
};

void Player::afterFrame() {
    std::optional<std::string> broken = checks_.afterFrame();
    if (broken && !failure_) {
        failure_ = broken;
        failureFrame_ = checks_.frame();
        failureTime_ = driver_.now();
    }
    std::string screen = driver_.runningScreenName();
    if (screen != screen_) {
        screen_ = screen;
        screenSince_ = checks_.frame();
        tourOnLastScreen_ = tourOnThisScreen_;
        tourOnThisScreen_ = false;
    }
    if (!screen.empty() &&
        std::find(report_.screensReached.begin(), report_.screensReached.end(), screen) == report_.screensReached.end()) {
        report_.screensReached.push_back(screen);
        if (!tourOnLastScreen_) report_.screensReachedByPlay.push_back(screen);
    }
}

bool Player::done() const {
    if (failure_) return true;
    if (options_.events > 0 && report_.events >= options_.events) return true;
    if (options_.seconds > 0 && driver_.now() - startedAt_ >= options_.seconds) return true;
    return false;
}

void Player::play(const SoakInput& input) {
    const std::int64_t frame = checks_.frame();
    std::string line = input.scriptLine();
    if (input.kind != SoakInput::Kind::Wait) {
        ++report_.inputs;
        last_.push_back({frame, line});
        if (last_.size() > kLastInputs) last_.pop_front();
    }
    lines_.push_back(std::move(line));
    report_.events += input.play(driver_);
}

SoakInput Player::pause() { return SoakInput::wait(frames(2, 6)); }

// A question on screen: quitting is always refused, starting over seldom agreed to, anything else answered at will.
std::optional<SoakInput> Player::answer(MyDialog& dialog) {
    if (dialog.getIsChange()) return pause(); // coming in or going: it takes no answer yet
    const bool quitQuestion = dynamic_cast<BaseHomeLayer*>(driver_.runningScreen()) != nullptr;
    auto refuse = [&]() -> SoakInput {
        if (random_.uniform() < 0.25f) return SoakInput::back();
        for (const std::string* name : {&MyDialog::noName, &MyDialog::closeName, &MyDialog::okName})
            if (auto at = buttonOf(dialog, *name)) return SoakInput::tap(*at);
        return SoakInput::back();
    };
    if (quitQuestion) return refuse();
    if (auto yes = buttonOf(dialog, MyDialog::yesName)) {
        // Not played on under: a random tap would agree to starting over far more often than the player does.
        if (random_.uniform() < (seenEveryScreen() ? kStartOverLate : kStartOverEarly)) return SoakInput::tap(*yes);
        return refuse();
    }
    if (random_.uniform() < 0.3f) return std::nullopt; // played on under it
    if (auto ok = buttonOf(dialog, MyDialog::okName)) return SoakInput::tap(*ok);
    return refuse();
}

// The next line of the tour part under way, or of a new one where the screen has stood still too long.
std::optional<SoakInput> Player::fromTour() {
    const std::int64_t stall = std::llround(options_.stallSeconds / HeadlessDriver::kStep);
    if (!part_ && !screen_.empty() && checks_.frame() - screenSince_ > stall) {
        if ((part_ = rescue_.nextPart(screen_))) {
            partAt_ = 0;
            waitedOnLine_ = 0;
            partScreen_ = screen_;
            tourOnThisScreen_ = true;
            ++report_.tourParts[screen_];
        } else {
            screenSince_ = checks_.frame(); // the tour has nothing for it: random play goes on
        }
    }
    while (part_) {
        if (screen_ != partScreen_ || partAt_ >= part_->size()) {
            part_ = nullptr;
            screenSince_ = checks_.frame();
            break;
        }
        if (auto wait = SoakRescue::waitFor((*part_)[partAt_], waitedOnLine_)) return wait;
        if (auto input = SoakRescue::inputFor((*part_)[partAt_++], driver_)) return input;
    }
    return std::nullopt;
}

SoakInput Player::randomMove() {
    const std::vector<SoakTarget> targets = findSoakTargets();
    auto pick = [&](std::initializer_list<SoakTarget::Kind> kinds) -> const SoakTarget* {
        std::vector<const SoakTarget*> fit;
        for (const SoakTarget& t : targets)
            if (std::find(kinds.begin(), kinds.end(), t.kind) != kinds.end()) fit.push_back(&t);
        if (fit.empty()) return nullptr;
        return fit[static_cast<std::size_t>(random_.intRange(0, static_cast<int>(fit.size()) - 1))];
    };
    using K = SoakTarget::Kind;
    auto anyTarget = [&]() -> const SoakTarget* {
        float r = random_.uniform();
        const SoakTarget* t = r < 0.35f ? pick({K::Button}) : r < 0.6f ? pick({K::StripItem}) : pick({K::Thing});
        return t ? t : pick({K::Button, K::StripItem, K::Thing, K::Area});
    };
    const Rect screen = visible();
    const float roll = random_.uniform();
    if (roll < 0.40f) {
        const SoakTarget* t = anyTarget();
        return SoakInput::tap(pointIn(t ? t->box : screen));
    }
    if (roll < 0.46f) return SoakInput::tap(pointIn(screen));
    if (roll < 0.62f) {
        // A thing or a strip item dragged onto the work area, onto another thing, or anywhere.
        const SoakTarget* from = pick({K::StripItem, K::Thing});
        Vec2 start = pointIn(from ? from->box : screen);
        float where = random_.uniform();
        const SoakTarget* onto = where < 0.3f ? anyTarget() : nullptr;
        Vec2 end = onto ? pointIn(onto->box) : where < 0.8f ? pointIn(workArea()) : pointIn(screen);
        return SoakInput::drag(start, end, frames(10, 60));
    }
    if (roll < 0.67f) {
        // A swipe: quick, across a strip or anything.
        const SoakTarget* t = pick({K::StripItem, K::Thing, K::Area});
        Rect box = t ? t->box : screen;
        return SoakInput::drag(pointIn(box), pointIn(screen), frames(3, 8));
    }
    if (roll < 0.75f) {
        const SoakTarget* t = anyTarget();
        return SoakInput::hold(pointIn(t ? t->box : screen), frames(20, 120));
    }
    if (roll < 0.78f) return SoakInput::back();
    if (roll < 0.88f) {
        float kind = random_.uniform();
        if (kind < 0.5f) return SoakInput::tilt(random_.uniform() < 0.5f ? 0.8 : -0.8, 0, -0.6); // a pour
        if (kind < 0.8f) return SoakInput::tilt(random_.range(-1.5f, 1.5f), random_.range(-1.5f, 1.5f), random_.range(-1.5f, 0.5f));
        return SoakInput::tilt(0, 0, -1); // flat
    }
    if (roll < 0.89f) {
        queued_.push_back(SoakInput::wait(frames(5, 90)));
        queued_.push_back(SoakInput::foreground());
        return SoakInput::background();
    }
    if (roll < 0.91f) return SoakInput::wait(frames(60, 180)); // looking on while things play out
    // A stroke back and forth over a thing (stirring, rubbing, eating along).
    const SoakTarget* t = pick({K::Thing, K::Area});
    Rect box = t ? t->box : workArea();
    Vec2 a = pointIn(box), b = pointIn(screen);
    queued_.push_back(SoakInput::drag(b, a, frames(10, 30)));
    return SoakInput::drag(a, b, frames(10, 30));
}

SoakInput Player::next() {
    if (!queued_.empty()) {
        SoakInput input = queued_.front();
        queued_.pop_front();
        return input;
    }
    if (MyDialog* dialog = openDialog())
        if (auto input = answer(*dialog)) return *input;
    if (checks_.homeSettling()) return SoakInput::wait(10); // hands off until our objects are counted
    if (auto input = fromTour()) return *input;
    SoakInput move = randomMove();
    // Then a moment before the next: mostly short, now and then a longer look.
    float look = random_.uniform();
    queued_.push_back(SoakInput::wait(look < 0.7f ? frames(0, 2) : look < 0.95f ? frames(3, 15) : frames(15, 60)));
    return move;
}

SoakReport Player::run() {
    startedAt_ = driver_.now();
    std::function<void()> outer = driver_.frameObserver();
    driver_.setFrameObserver([this, outer] {
        if (outer) outer();
        afterFrame();
    });
    while (!done()) {
        SoakInput input = next();
        if (input.kind == SoakInput::Kind::Wait && input.frames == 0) continue;
        play(input);
    }
    driver_.setFrameObserver(outer);

    report_.frames = checks_.frame();
    for (const std::string& screen : kGameScreens)
        if (std::find(report_.screensReached.begin(), report_.screensReached.end(), screen) == report_.screensReached.end())
            report_.screensMissed.push_back(screen);
    report_.homeCounts = checks_.homeCounts();
    for (const Logged& l : last_) report_.result.log.push_back("frame " + std::to_string(l.frame) + ": " + l.line);
    if (!failure_) return report_;

    report_.invariantFailures = 1;
    std::string where = "seed " + std::to_string(options_.seed) + ", frame " + std::to_string(failureFrame_) + " (" +
                        numberText(std::round((failureTime_ - startedAt_) * 1000) / 1000) + " s into the soak)";
    report_.result.ok = false;
    report_.result.message = where + ": " + *failure_;
    std::string lastInputs;
    for (const Logged& l : last_) lastInputs += "\n  frame " + std::to_string(l.frame) + ": " + l.line;
    report_.result.message += "\nthe last " + std::to_string(last_.size()) + " inputs:" + lastInputs;
    if (!options_.replayFile.empty()) {
        std::string script = options_.replayHeader + "# " + where + ": " + *failure_ + "\n";
        for (const std::string& line : lines_) script += line + "\n";
        script += "# the invariant broke in the last input's frames\n";
        if (FileUtils::writeText(options_.replayFile, script)) {
            report_.replayWritten = options_.replayFile;
            report_.result.message += "\nreplayed by " + options_.replayFile;
        }
    }
    return report_;
}

} // namespace

SoakReport runSoak(HeadlessDriver& driver, const SoakOptions& options) {
    Player player(driver, options);
    return player.run();
}
