/*
 * Puts a scrolling text card on the running scene. open() looks for the scene first and only then
 * builds the card, whose initialiser reads the words from a bundled resource, hands them to the
 * dialog base and lays them out inside the scroll view. A missing or empty resource is replaced by
 * a fixed line, so the layout has words to measure either way.
 */
#include "helpers/PrivacyStatement.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <algorithm>

using namespace engine;

namespace {
constexpr const char* kTag = "PrivacyStatement";
const Color4B kInk{110, 40, 70, 255};
} // namespace

PrivacyStatement* PrivacyStatement::open() {
    Scene* scene = Director::getInstance()->getRunningScene();
    PrivacyStatement* statement = scene ? create() : nullptr;
    // One check covers both failures: no scene to stand on, and a card that did not initialise.
    if (!statement) {
        log::warn(kTag, "the privacy statement could not be shown");
        return nullptr;
    }
    scene->addChild(statement, kDialogZOrder);
    return statement;
}

PrivacyStatement* PrivacyStatement::create() {
    return createInitialised(new (std::nothrow) PrivacyStatement(),
                             [](PrivacyStatement& made) { return made.initStatement(); });
}

std::string PrivacyStatement::readStatement() {
    const std::string path = FileUtils::getInstance().fullPathForFilename(kTextFile);
    // An empty path means the resource was not found; it becomes an empty optional, so the test
    // below handles it together with an empty text.
    std::optional<std::string> text = path.empty() ? std::nullopt : FileUtils::readText(path);
    while (text && !text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
    // Checked after the trailing line breaks are gone, so a file holding nothing but "\r\n" counts
    // as empty too.
    if (!text || text->empty()) {
        log::warn(kTag, std::string("no privacy statement in ") + kTextFile + "; showing the short one");
        return kFallbackText;
    }
    return *text;
}

// The text is as tall as it wraps to; the scroll view's content is that tall (at least the view), text at its top.
bool PrivacyStatement::initStatement() {
    const std::string statement = readStatement();
    if (!initDialog(statement, kFile)) return false;
    scroll = getNodeByName<ui::ScrollView>(kScrollName);
    if (!scroll) {
        log::warn(kTag, std::string(kFile) + " has no \"" + kScrollName + "\": the statement is not shown");
        return true; // still closes with the button and the back key
    }
    const Size view = scroll->getContentSize();
    ui::Text* words = ui::Text::create(statement, ui::Text::kDefaultFont, kFontSize);
    if (!words) return true;
    words->setName(kTextName);
    words->setTextColor(kInk);
    words->setTextHorizontalAlignment(TextHAlignment::Left);
    words->setTextVerticalAlignment(TextVAlignment::Top);
    // Height 0 leaves the text free to grow while it wraps at the view's width, which gives the
    // height read next.
    words->setTextAreaSize({view.width, 0});
    const float height = words->getVirtualRenderer() ? words->getVirtualRenderer()->getContentSize().height : 0;
    // In a view 600 high, a text of 450 gives content of 600 and a text of 1500 gives content of
    // 1500.
    const Size inner{view.width, std::max(view.height, height)};
    words->setTextAreaSize({view.width, height});
    words->setAnchorPoint({0.5f, 1});
    // Hung by its top middle from the content's top edge, a short text leaves its spare room
    // below: 450 in 600 spans from 600 down to 150.
    words->setPosition({inner.width / 2, inner.height});
    scroll->setInnerContainerSize(inner);
    scroll->addChild(words);
    // Comes after the content has its size, since where the top lies depends on that height.
    scroll->jumpToTop();
    return true;
}
