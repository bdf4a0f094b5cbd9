/*
 * Makes, places and clears away the overlay pictures of a node. The caller keeps the list: make
 * fills it, placeOn attaches it, and finish empties it.
 */
#include "components/ChangingPictures.h"

#include "engine/base/Log.h"

using namespace engine;

namespace changing_pictures {

std::vector<RefPtr<Sprite>> make(const std::vector<std::string>& paths) {
    std::vector<RefPtr<Sprite>> pictures;
    for (const std::string& path : paths) {
        Sprite* picture = Sprite::create(path);
        if (!picture) {
            log::warn("components", "changing picture left out: " + path);
            continue;
        }
        // The name is what baseChildren uses to tell overlays from the node's own children.
        picture->setName(kName);
        picture->setOpacity(0);
        pictures.emplace_back(picture);
    }
    return pictures;
}

void placeOn(Node* owner, const std::vector<RefPtr<Sprite>>& pictures) {
    if (!owner) return;
    const Size& size = owner->getContentSize();
    for (const RefPtr<Sprite>& picture : pictures) {
        // Skipping placed pictures makes repeated calls harmless.
        if (picture->getParent()) continue;
        picture->setPosition(size.width / 2, size.height / 2);
        owner->addChild(picture.get(), 1);
    }
}

std::vector<Node*> baseChildren(const Node* owner) {
    std::vector<Node*> base;
    if (!owner) return base;
    for (Node* child : owner->getChildren())
        if (child->getName() != kName) base.push_back(child);
    return base;
}

void finish(Node* owner, std::vector<RefPtr<Sprite>>& pictures) {
    if (!owner) return;
    // With an empty list there is no last picture to take, so the sprite keeps its own.
    if (auto* sprite = dynamic_cast<Sprite*>(owner); sprite && !pictures.empty())
        sprite->setSpriteFrame(pictures.back()->getSpriteFrame());
    // The frame was taken over first, while the list still held the last picture.
    for (const RefPtr<Sprite>& picture : pictures) picture->removeFromParent();
    pictures.clear();
    owner->setOpacity(255);
}

} // namespace changing_pictures
