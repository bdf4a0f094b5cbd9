/*
 * Makes the component that marks a scene root and finds it again on a node by its fixed component
 * name.
 */
#include "engine/studio/SceneInfo.h"

#include "engine/scene/Node.h"
#include "engine/studio/TimelineAction.h"

#include <new>

namespace engine::studio {

SceneInfo* SceneInfo::create(std::string file) {
    return createInitialised(new (std::nothrow) SceneInfo(), [&](SceneInfo& made) {
        made.setName(kComponentName);
        made.file_ = std::move(file);
        return true;
    });
}

SceneInfo* SceneInfo::of(const Node* node) {
    // A null node, a missing component or one of another type all give null.
    return node ? dynamic_cast<SceneInfo*>(node->getComponent(kComponentName)) : nullptr;
}

void SceneInfo::setTimeline(TimelineAction* timeline) { timeline_ = timeline; }

} // namespace engine::studio
