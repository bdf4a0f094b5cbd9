#include "engine/studio/SceneInfo.h"

#include "engine/scene/Node.h"
#include "engine/studio/TimelineAction.h"

#include <new>

namespace engine::studio {

SceneInfo* SceneInfo::create(std::string file) {
    auto* info = new (std::nothrow) SceneInfo();
    if (!info) return nullptr;
    info->setName(kComponentName);
    info->file_ = std::move(file);
    info->autorelease();
    return info;
}

SceneInfo* SceneInfo::of(const Node* node) {
    return node ? dynamic_cast<SceneInfo*>(node->getComponent(kComponentName)) : nullptr;
}

void SceneInfo::setTimeline(TimelineAction* timeline) { timeline_ = timeline; }

} // namespace engine::studio
