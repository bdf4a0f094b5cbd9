/*
 * Starts both eyes small at the right edge of the screen and springs them back to the places the
 * layout gave them.
 */
#include "EyesEntrance.h"

#include "components/EyesComponent.h"
#include "core/StudioLayer.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/director/Director.h"

#include <string>

using namespace engine;

namespace EyesEntrance {

void popInFromRight(StudioLayer* scene, float startRise) {
    if (!scene) return;
    const float screenRight = Director::getInstance()->getVisibleOrigin().x + Director::getInstance()->getVisibleSize().width;
    for (int i = 0; i < 2; ++i) {
        Node* eye = scene->getNodeByName("eye" + std::to_string(i));
        if (!eye) continue;
        // Read before the eye is moved: the start height and the target of the move both come from
        // it.
        const Vec2 home = eye->getPosition();
        Node* parent = eye->getParent();
        // Positions count in the parent's space, so the screen edge is converted; only x is used,
        // the height comes from `home`.
        const float startX = parent ? parent->convertToNodeSpace({screenRight, 0}).x : screenRight;
        // Both leave their places at once (no eye waits in place to jump away); the second one starts 0.1 s later.
        eye->setScale(0.3f);
        eye->setPosition({startX, home.y + startRise});
        // Scaling and moving run side by side for 0.6 s, so eye0 lands at 0.6 s and eye1 at 0.7 s.
        eye->runAction(Sequence::create(
            {DelayTime::create(0.1f * i), Spawn::create({easeElasticOut(ScaleTo::create(0.6f, 1.0f), 0.3f),
                                                         Sequence::create({easeElasticOut(MoveTo::create(0.6f, home), 0.3f),
                                                                           CallFunc::create([eye] {
                                                                               // Added after the move, once the eye is at `home`.
                                                                               eye->addComponent(EyesComponent::create());
                                                                           })})})}));
    }
}

} // namespace EyesEntrance
