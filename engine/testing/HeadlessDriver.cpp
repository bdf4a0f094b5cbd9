/*
 * Drives the engine in fixed steps on a virtual clock, so a test can play input and inspect the
 * scene without waiting for real time. Input methods queue events on the view, touches after
 * conversion from design to frame points; step then advances the clock and runs the director's
 * main loop. tap and drag do their own stepping, the other input methods leave it to the caller.
 * Queries look nodes up by name in the running scene. The constructor configures the director
 * singleton and the destructor destroys it, so two drivers cannot be used side by side.
 */
#include "engine/testing/HeadlessDriver.h"

#include "engine/base/CheckedNumber.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/platform/GLView.h"
#include "engine/platform/HeadlessViewFactory.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/testing/Screenshot.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace engine {

HeadlessDriver::HeadlessDriver(const Options& options) : clock_(std::make_shared<VirtualClock>()) {
    Random::shared().setSeed(options.seed);
    Director* director = Director::getInstance();
    director->setClock(clock_);
    // Without rendering, or when createHeadlessView returns null, a NullView takes its place, so a
    // run can go on where drawing is not available.
    GLView* view = options.rendering ? createHeadlessView(options.frameSize, options.portraitFrame) : nullptr;
    if (!view) view = NullView::create(options.frameSize, options.portraitFrame);
    director->setOpenGLView(view);
    view_ = view;
}

HeadlessDriver::~HeadlessDriver() {
    // The caches are process-wide; emptied here (while the GL context lives) so each run starts clean.
    SpriteFrameCache::getInstance().removeAll();
    TextureCache::getInstance().removeAllTextures();
    Director::destroyInstance();
}

Director& HeadlessDriver::director() const { return *Director::getInstance(); }
GLView& HeadlessDriver::view() const { return *view_; }
bool HeadlessDriver::canDraw() const { return view_->canDraw(); }

void HeadlessDriver::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The clock moves before the main loop and by the same kStep, so code that reads the time
        // during a frame agrees with the delta it is given.
        clock_->advance(kStep);
        Director::getInstance()->mainLoop(static_cast<float>(kStep));
        ++framesRun_;
        // Sampled after the loop, so a scene pushed and popped within one frame does not count.
        deepestSceneStack_ = std::max(deepestSceneStack_, Director::getInstance()->getSceneCount());
        if (frameObserver_) frameObserver_();
    }
}

std::optional<int> HeadlessDriver::framesFor(double seconds) {
    // Rounds to the nearest whole step: 2.4 steps give 2 frames, 2.6 give 3. A negative or NaN
    // time fails the comparison and gives no value.
    std::optional<int> frames = seconds >= 0 ? toInteger<int>(std::round(seconds / kStep)) : std::nullopt;
    if (!frames) log::error("headless", "cannot run for " + numberText(seconds) + " seconds");
    return frames;
}

void HeadlessDriver::advance(double seconds) {
    if (std::optional<int> frames = framesFor(seconds)) step(*frames);
}

Vec2 HeadlessDriver::designToFrame(Vec2 p) const {
    Rect viewport = view_->getViewportRect();
    float x = p.x * view_->getScaleX() + viewport.origin.x;
    // Design y runs up and frame y down: with scale 2, no viewport offset and a frame 640 high,
    // design y 100 gives yUp 200 and frame y 440.
    float yUp = p.y * view_->getScaleY() + viewport.origin.y;
    Vec2 frame{x, view_->getFrameSize().height - yUp};
    // The view maps the frame point back to design units with rounding of its own: the nearest frame point that
    // arrives exactly at `p` is taken where there is one, so a recorded touch replays at the very point it was made.
    auto settle = [](float& coordinate, float want, bool grows, auto designOf) {
        const float first = coordinate;
        for (int i = 0; i < 8 && designOf(coordinate) != want; ++i) {
            // Moves to the neighbouring float, at most eight times, towards the wanted value. For
            // y `grows` is false: a design value that is too small moves the frame coordinate
            // down.
            bool up = (designOf(coordinate) < want) == grows;
            coordinate = std::nextafter(coordinate, up ? INFINITY : -INFINITY);
        }
        // Without an exact hit the first estimate is kept, not the last one tried.
        if (designOf(coordinate) != want) coordinate = first;
    };
    settle(frame.x, p.x, true, [&](float fx) { return view_->frameToDesign({fx, frame.y}).x; });
    settle(frame.y, p.y, false, [&](float fy) { return view_->frameToDesign({frame.x, fy}).y; }); // frame y runs down
    return frame;
}

void HeadlessDriver::queueTouch(int kind, Vec2 point, int id) {
    ViewInput input{static_cast<ViewInput::Kind>(kind)};
    input.touchId = id;
    input.framePoint = designToFrame(point);
    view_->queueInput(input);
}

void HeadlessDriver::touchDown(Vec2 p, int id) { queueTouch(int(ViewInput::Kind::TouchBegan), p, id); }
void HeadlessDriver::touchMove(Vec2 p, int id) { queueTouch(int(ViewInput::Kind::TouchMoved), p, id); }
void HeadlessDriver::touchUp(Vec2 p, int id) { queueTouch(int(ViewInput::Kind::TouchEnded), p, id); }
void HeadlessDriver::touchCancel(Vec2 p, int id) { queueTouch(int(ViewInput::Kind::TouchCancelled), p, id); }

void HeadlessDriver::tap(Vec2 p) {
    touchDown(p);
    // Gives the press a frame of its own before the release is queued.
    step();
    touchUp(p);
    step();
}

void HeadlessDriver::drag(const std::vector<Vec2>& path, double seconds) {
    std::optional<int> moves = framesFor(seconds);
    // Checked before the touch goes down, so a bad duration or an empty path leaves no touch
    // pressed.
    if (path.empty() || !moves) return;
    touchDown(path.front());
    step();
    // A time of zero still gets one move, which lands on the end of the path. With the press and
    // the release a drag takes frames + 2 steps.
    int frames = std::max(1, *moves);
    // Walk the polyline at constant speed, one move per frame.
    std::vector<float> lengths{0};
    for (std::size_t i = 1; i < path.size(); ++i) lengths.push_back(lengths.back() + path[i].distance(path[i - 1]));
    float total = lengths.back();
    for (int f = 1; f <= frames; ++f) {
        // `lengths` holds the distance from the start to each point: 0, 30, 40 for (0,0), (30,0),
        // (30,10). With four moves the third is 30 along and ends segment 1 at u = 1; the fourth
        // is 40 along and ends segment 2.
        float along = total * static_cast<float>(f) / frames;
        std::size_t seg = 1;
        while (seg + 1 < path.size() && lengths[seg] < along) ++seg;
        Vec2 point = path.back();
        if (path.size() > 1) {
            float segLength = lengths[seg] - lengths[seg - 1];
            // Repeated points make a segment of length zero; u = 1 avoids dividing by it.
            float u = segLength > 0 ? (along - lengths[seg - 1]) / segLength : 1.0f;
            point = Vec2::lerp(path[seg - 1], path[seg], std::clamp(u, 0.0f, 1.0f));
        }
        touchMove(point);
        step();
    }
    touchUp(path.back());
    step();
}

void HeadlessDriver::backKey() {
    ViewInput press{ViewInput::Kind::KeyPressed};
    press.key = KeyCode::Back;
    ViewInput release{ViewInput::Kind::KeyReleased};
    release.key = KeyCode::Back;
    view_->queueInput(press);
    view_->queueInput(release);
}

void HeadlessDriver::key(KeyCode key, bool pressed) {
    ViewInput input{pressed ? ViewInput::Kind::KeyPressed : ViewInput::Kind::KeyReleased};
    input.key = key;
    view_->queueInput(input);
}

void HeadlessDriver::tilt(const Acceleration& reading) {
    ViewInput input{ViewInput::Kind::Acceleration};
    input.acceleration = reading;
    // Replaces whatever timestamp the caller's reading carried.
    input.acceleration.timestamp = now();
    view_->queueInput(input);
}

void HeadlessDriver::setMotionSensor(bool present) {
    if (auto* simulated = dynamic_cast<SimulatedDeviceView*>(view_)) simulated->setMotionSensor(present);
    else log::warn("headless", "the view " + view_->describe() + " reports its own motion sensor");
}

void HeadlessDriver::enterBackground() { view_->queueInput(ViewInput{ViewInput::Kind::EnterBackground}); }
void HeadlessDriver::enterForeground() { view_->queueInput(ViewInput{ViewInput::Kind::EnterForeground}); }
void HeadlessDriver::loseFocus() { view_->queueInput(ViewInput{ViewInput::Kind::FocusLost}); }
void HeadlessDriver::gainFocus() { view_->queueInput(ViewInput{ViewInput::Kind::FocusGained}); }

Node* HeadlessDriver::findNode(const std::string& name) {
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    // During a transition the running scene is the transition itself, so the search goes to the
    // scene coming in.
    if (auto* transition = dynamic_cast<TransitionScene*>(running)) running = transition->getInScene();
    if (running->getName() == name) return running;
    return running->findDescendantByName(name);
}

Vec2 HeadlessDriver::worldPosition(const std::string& name) {
    Node* node = findNode(name);
    // A position is in the parent's space, so the parent converts it. An unknown name gives (0,
    // 0), which looks like a real point; nodePoint therefore checks for the node first.
    if (!node || !node->getParent()) return node ? node->getPosition() : Vec2{};
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

std::string HeadlessDriver::nodeNameOf(const std::string& word) { return word.substr(0, word.find('@')); }

// Takes a bare name for the node's position, or name@x,y for a point in the node's own space:
// "ok@10,5" is (10, 5) inside the node "ok", returned in world coordinates. An unknown node, a
// missing comma or an unreadable number gives no value.
std::optional<Vec2> HeadlessDriver::nodePoint(const std::string& word) {
    const std::size_t at = word.find('@');
    Node* node = findNode(word.substr(0, at));
    if (!node) return std::nullopt;
    if (at == std::string::npos) return worldPosition(word);
    const std::string point = word.substr(at + 1);
    const std::size_t comma = point.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const std::optional<double> x = parseNumberText(point.substr(0, comma));
    const std::optional<double> y = parseNumberText(point.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return node->convertToWorldSpace({float(*x), float(*y)});
}

bool HeadlessDriver::isShown(const std::string& name) {
    Node* node = findNode(name);
    if (!node) return false;
    // One hidden ancestor hides the node, so the walk goes up to the root. Opacity and being off
    // screen play no part.
    for (Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

Node* HeadlessDriver::runningScreen() {
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    if (auto* transition = dynamic_cast<TransitionScene*>(running)) running = transition->getInScene();
    for (Node* child : running->getChildren())
        if (child) return child;
    return nullptr;
}

std::string HeadlessDriver::runningScreenName() {
    Node* screen = runningScreen();
    return screen ? className(*screen) : std::string{};
}

Image* HeadlessDriver::captureFrame() const { return captureView(*view_); }

bool HeadlessDriver::screenshot(const std::string& fullPath) const { return saveScreenshot(*view_, fullPath); }

std::string HeadlessDriver::className(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free as the deleter. When it fails the
    // mangled name is used. The qualifiers are cut next: engine::ui::Button becomes Button.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

} // namespace engine
