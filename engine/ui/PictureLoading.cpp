/*
 * Plist names go to the sprite frame lookup, other names to the texture loader; empty names are
 * refused.
 */
#include "engine/ui/PictureLoading.h"

#include "engine/scene/Sprite.h"

namespace engine::ui {

bool loadPicture(Sprite* sprite, const std::string& name, TextureResType type) {
    if (!sprite || name.empty()) return false;
    return type == TextureResType::Plist ? sprite->setSpriteFrame(name) : sprite->setTexture(name);
}

} // namespace engine::ui
