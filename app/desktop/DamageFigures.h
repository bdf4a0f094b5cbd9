#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class HeadlessDriver;
} // namespace engine

// How much of the screen the run drew, per screen in the order met: frames not drawn because nothing changed, frames
// drawn whole, and the part of the surface drawn over per frame (a frame not drawn counts as none).
class DamageFigures {
public:
    // After every step the driver runs.
    void frameEnded(const engine::HeadlessDriver& driver);
    // Adds damageFigures.
    void addTo(nlohmann::json& summary) const;

private:
    struct Screen {
        std::string name;
        std::uint64_t frames = 0, skipped = 0, whole = 0;
        double redrawnShare = 0; // summed over the frames
        std::vector<float> shares;
    };
    std::vector<Screen> screens_;
    std::uint64_t framesRun_ = 0;
};
