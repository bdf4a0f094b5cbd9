#pragma once
#include "engine/base/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace Ubo {

class EventSprite;
class MyScollView;

// The items of a strip: one picture path per item, in item order, and what a tap on an item does. Subclasses make
// richer items by overriding getItem.
class MyBaseAdapter : public engine::Ref {
public:
    // The tapped item, its position in the strip (0 for the first) and the strip.
    using ItemClick = std::function<void(EventSprite* item, unsigned long index, MyScollView* strip)>;

    static MyBaseAdapter* create(std::vector<std::string> filePath = {});
    virtual bool init() { return true; }

    // A new item showing file path `index`; null and a log line when the index is past the end or the picture is
    // missing.
    virtual EventSprite* getItem(unsigned long index);
    virtual unsigned long getCount() { return filePath.size(); }
    virtual void setItemClick(ItemClick click) { itemClick = std::move(click); }
    virtual ItemClick getItemClick() { return itemClick; }
    // The strip showing this adapter (not owned).
    virtual void setMyScollView(MyScollView* strip) { this->strip = strip; }
    MyScollView* getMyScollView() const { return strip; }
    std::vector<std::string> getFilePath() const { return filePath; }

protected:
    explicit MyBaseAdapter(std::vector<std::string> filePath) : filePath(std::move(filePath)) {}

    std::vector<std::string> filePath;
    ItemClick itemClick;
    MyScollView* strip = nullptr;
};

} // namespace Ubo
