/*
 * Supplies a strip's items from a list of picture paths, building a new sprite at each request, so
 * asking twice for one index gives two separate items.
 */
#include "strips/MyBaseAdapter.h"

#include "strips/EventSprite.h"

#include "engine/base/Log.h"

#include <new>

namespace Ubo {

MyBaseAdapter* MyBaseAdapter::create(std::vector<std::string> filePath) {
    return engine::createInitialised(new (std::nothrow) MyBaseAdapter(std::move(filePath)));
}

EventSprite* MyBaseAdapter::getItem(unsigned long index) {
    // The index is unsigned, so a -1 passed by mistake becomes a huge number and is refused here
    // too.
    if (index >= filePath.size()) {
        engine::log::error("strips", "no item " + std::to_string(index) + " in an adapter of " +
                                         std::to_string(filePath.size()));
        return nullptr;
    }
    return EventSprite::create(filePath[index]);
}

} // namespace Ubo
