/*
 * Draws an outline picture on the CPU and keeps it placed over a rectangle that a callback
 * supplies. Entering a scene schedules updates, and each update advances the pulse clock and calls
 * place(), which asks for the bounds, has the picture redrawn if needed, then sets position and
 * scale. The picture therefore changes seldom, while the scale absorbs small size changes and the
 * pulse.
 */
#include "engine/ui/FocusRing.h"

#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <new>
#include <vector>

namespace engine::ui {

namespace {

// Distance from a point to the outline of a rounded rectangle centred at the origin (half sizes hw, hh, corner
// radius r), negative inside.
float roundedBoxDistance(float x, float y, float hw, float hh, float r) {
    // With hw 50, hh 30 and r 10, the point (50, 0) gives qx 10 and qy -20, so the distance is 10
    // + 0 - 10 = 0: on the outline.
    const float qx = std::abs(x) - (hw - r), qy = std::abs(y) - (hh - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// A ring of `thickness` along a rounded rectangle of `width` × `height` pixels, its edges smoothed over a pixel;
// premultiplied RGBA.
std::vector<std::uint8_t> ringPixels(int width, int height, float thickness, Color4B color) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);
    // Insets the line's middle by half its thickness plus one pixel, so the smoothed outer edge is
    // not cut off by the picture's border.
    const float hw = width / 2.0f - thickness / 2 - 1, hh = height / 2.0f - thickness / 2 - 1;
    const float radius = std::min({hw, hh, 28.0f});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float d = std::abs(roundedBoxDistance(x + 0.5f - width / 2.0f, y + 0.5f - height / 2.0f, hw, hh,
                                                        radius));
            // For thickness 7 the cover is full up to 3 pixels from the middle, half at 3.5 and
            // zero from 4 on.
            const float cover = std::clamp(thickness / 2 + 0.5f - d, 0.0f, 1.0f) * (color.a / 255.0f);
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::lround(color.r * cover));
            p[1] = static_cast<std::uint8_t>(std::lround(color.g * cover));
            p[2] = static_cast<std::uint8_t>(std::lround(color.b * cover));
            p[3] = static_cast<std::uint8_t>(std::lround(255 * cover));
        }
    return rgba;
}

} // namespace

FocusRing* FocusRing::create(Color4B color, std::function<Rect()> follow) {
    return createInitialised(new (std::nothrow) FocusRing(),
                             [&](FocusRing& made) { return made.initRing(color, std::move(follow)); });
}

bool FocusRing::initRing(Color4B color, std::function<Rect()> follow) {
    if (!Sprite::init()) return false;
    color_ = color;
    follow_ = std::move(follow);
    setVisible(false);
    return true;
}

void FocusRing::onEnter() {
    Sprite::onEnter();
    scheduleUpdate();
    place();
}

void FocusRing::onExit() {
    unscheduleUpdate();
    Sprite::onExit();
}

void FocusRing::update(float dt) {
    time_ = std::fmod(time_ + dt, kPulseSeconds);
    place();
}

void FocusRing::place() {
    const Rect bounds = follow_ ? follow_() : Rect{};
    if (bounds.size.width <= 0 || bounds.size.height <= 0) {
        setVisible(false);
        return;
    }
    const Size wanted{bounds.size.width + 2 * kMargin, bounds.size.height + 2 * kMargin};
    redrawFor(wanted);
    const Size drawn = getContentSize();
    if (drawn.width <= 0 || drawn.height <= 0) {
        setVisible(false);
        return;
    }
    // Runs from 1 at time 0 to 1.035 at 0.6 s and back at 1.2 s, so the wrap in update() causes no
    // jump.
    const float pulse = 1 + kPulse * 0.5f * (1 - std::cos(2 * std::numbers::pi_v<float> * time_ / kPulseSeconds));
    setPosition({bounds.getMidX(), bounds.getMidY()});
    setScaleX(wanted.width / drawn.width * pulse);
    setScaleY(wanted.height / drawn.height * pulse);
    setVisible(true);
}

// Compares with the size last drawn, not last shown, so slow growth still adds up to a redraw:
// drawn at 200 wide, 223 is stretched and 224 redrawn.
void FocusRing::redrawFor(Size bounds) {
    // A button's squash changes its bounds a little each frame: the picture is only stretched for that.
    if (std::abs(bounds.width - drawnFor_.width) < 24 && std::abs(bounds.height - drawnFor_.height) < 24) return;
    const int width = std::clamp(static_cast<int>(std::lround(bounds.width)), 8, 2048);
    const int height = std::clamp(static_cast<int>(std::lround(bounds.height)), 8, 2048);
    std::vector<std::uint8_t> rgba = ringPixels(width, height, kThickness, color_);
    Texture2D* texture = Texture2D::createWithData(rgba.data(), width, height, true);
    // drawnFor_ stays unchanged on failure, so the next place() tries again.
    if (!texture) return;
    setTexture(texture);
    drawnFor_ = bounds;
}

} // namespace engine::ui
