/*
 * Puts a picture reference on a node by trying the supported node types in turn; the result of the
 * matching loader is passed back.
 */
#include "engine/studio/Timeline.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace engine::studio {

bool setNodePicture(Node* node, const PictureRef& picture) {
    // An empty name returns before a loader is called, so the node keeps its picture.
    if (!node || picture.empty()) return false;
    bool frame = picture.source == PictureRef::Source::Frame;
    ui::TextureResType type = frame ? ui::TextureResType::Plist : ui::TextureResType::Local;
    if (auto* sprite = dynamic_cast<Sprite*>(node))
        return frame ? sprite->setSpriteFrame(picture.name) : sprite->setTexture(picture.name);
    if (auto* image = dynamic_cast<ui::ImageView*>(node)) return image->loadTexture(picture.name, type);
    if (auto* button = dynamic_cast<ui::Button*>(node)) return button->loadTextureNormal(picture.name, type);
    return false;
}

} // namespace engine::studio
