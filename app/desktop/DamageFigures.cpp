/*
 * Gathers drawing figures for each screen while a headless run goes on, and writes them into the
 * run's summary. Each frame adds to the record found by the running screen's name, so coming back
 * to a screen continues its earlier figures.
 */
#include "DamageFigures.h"

#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/testing/HeadlessDriver.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
// Kept per frame up to ten minutes of a screen, for the median; the mean is over every frame.
constexpr std::size_t kKeptShares = 36'000;

double rounded(double value) { return std::round(value * 1000) / 1000; }
} // namespace

void DamageFigures::frameEnded(const HeadlessDriver& driver) {
    const Director& director = driver.director();
    if (director.getTotalFrames() == framesRun_) return; // in the background: no frame ran
    // Noted before the checks below, so a frame without a renderer or a screen name is passed over
    // for good.
    framesRun_ = director.getTotalFrames();
    const Renderer* renderer = director.getRenderer();
    const std::string name = driver.runningScreenName();
    if (!renderer || name.empty()) return;
    auto screen = std::find_if(screens_.begin(), screens_.end(), [&](const Screen& s) { return s.name == name; });
    if (screen == screens_.end()) {
        screen = screens_.emplace(screens_.end());
        screen->name = name;
    }
    const Renderer::FrameStats& stats = renderer->getLastFrameStats();
    const Size surface = driver.view().getSurfaceSize();
    const double pixels = static_cast<double>(surface.width) * surface.height;
    // With 72704 pixels redrawn on a 640x1136 surface (727040 pixels) the share is 0.1; a surface
    // without area gives 0 instead of a division by zero.
    const double share = pixels > 0 ? static_cast<double>(stats.redrawnPixels) / pixels : 0;
    ++screen->frames;
    if (stats.skipped) ++screen->skipped;
    if (stats.whole) ++screen->whole;
    screen->redrawnShare += share;
    // Past the limit the median speaks for the screen's first 36000 frames only, while the sum for
    // the mean keeps growing.
    if (screen->shares.size() < kKeptShares) screen->shares.push_back(static_cast<float>(share));
}

void DamageFigures::addTo(nlohmann::json& summary) const {
    nlohmann::json screens = nlohmann::json::array();
    for (const Screen& screen : screens_) {
        // A copy, because nth_element reorders its input and this method is const.
        std::vector<float> shares = screen.shares;
        double median = 0;
        if (!shares.empty()) {
            std::nth_element(shares.begin(), shares.begin() + static_cast<std::ptrdiff_t>(shares.size() / 2),
                             shares.end());
            // With an even count this is the upper of the two middle values, not their average: 0,
            // 0.1, 0.4, 1 gives index 2, so 0.4.
            median = shares[shares.size() / 2];
        }
        screens.push_back({{"screen", screen.name},
                           {"frames", screen.frames},
                           {"skippedUnchanged", screen.skipped},
                           {"drawnWhole", screen.whole},
                           {"redrawnShare",
                            {{"mean", rounded(screen.frames ? screen.redrawnShare / screen.frames : 0)},
                             {"median", rounded(median)}}}});
    }
    summary["damageFigures"] = screens;
}
