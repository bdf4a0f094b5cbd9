#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {
class Node;
}

namespace engine::studio {

class TimelineAction;

// Marks the root of a tree read from a scene file: which file it came from, and the timeline the reader started
// on it (a nested scene file with "play"), if any. Timelines of an outer file do not look inside such a root.
class SceneInfo : public Component {
public:
    static constexpr const char* kComponentName = "__sceneFile";
    static SceneInfo* create(std::string file);
    static SceneInfo* of(const Node* node);

    const std::string& getFile() const { return file_; }
    TimelineAction* getTimeline() const { return timeline_.get(); }
    void setTimeline(TimelineAction* timeline);

private:
    SceneInfo() = default;
    std::string file_;
    RefPtr<TimelineAction> timeline_;
};

} // namespace engine::studio
