#pragma once
#include "engine/scene/Node.h"

#include <string>

// Throws rings of little drops while the mixture is stirred: after run(interval), one ring of ten drops each time
// more than `interval` seconds have passed; each drop flies 25 units outwards while it fades.
class MixPoint : public engine::Node {
public:
    static MixPoint* create();
    bool init() override;

    void setPointPath(const std::string& path);
    const std::string& getPointPath() const { return pointPath; }
    float getInterval() const { return interval; }
    float getRingRadius() const { return ringRadius; }

    // Starts the bursts, or only changes the interval when they already run.
    void run(float seconds);
    // Ends the bursts; drops already thrown fly on and fade out.
    void stop();
    bool isBursting() const;

    void updateTime(float frameTime);
    // One ring of ten drops.
    void crateFunc();

protected:
    MixPoint() = default;

private:
    float elapsed = 0;
    std::string pointPath;
    float ringRadius = 150;
    float interval = 0;
    // The picture could not be made: later rings are skipped without asking again (and logging every ring).
    bool pointMissing = false;
};
