// Replacing the picture of a named node of a scene file: by path (a file, else a frame of the sprite-frame cache),
// by frame, sprite or texture; sprites, images and buttons take it, other nodes and unknown names stay as they are.
#include "FrameworkFixture.h"

#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

using namespace engine;
using namespace framework_test;

namespace {

// Swaps pictures on a small scene file and reads back which texture and size each node shows
// afterwards. SetUp() gives the sprite, the image and all three states of the button the old
// picture, and registers a frame cut from the new one. The cases then call the changeNode()
// overloads and compare through pictureOf(), which finds the drawn sprite whatever the kind of
// node. The two pictures and the frame differ in size, so the content size tells them apart where
// the texture path can't.
const std::string kOld = "ui/btn_ok.png";   // 120 x 120
const std::string kNew = "ui/btn_play.png"; // 220 x 220
const std::string kFrameName = "play_corner";

// The size test has to come first: the subtraction is unsigned and would wrap for a text shorter
// than the ending. Paths are compared by their end because the loaded path may have a directory in
// front.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Buttons and images draw through an inner sprite, so that one is asked for its texture; a plain
// sprite is asked itself. Any other node, or a sprite without a texture, gives an empty string.
std::string pictureOf(Node* node) {
    Sprite* shown = nullptr;
    if (auto* button = dynamic_cast<ui::Button*>(node)) shown = button->getRendererNormal();
    else if (auto* image = dynamic_cast<ui::ImageView*>(node)) shown = image->getVirtualRenderer();
    else shown = dynamic_cast<Sprite*>(node);
    return shown && shown->getTexture() ? shown->getTexture()->getPath() : std::string{};
}

class ChangeNode : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        json image = {{"kind", "image"}, {"name", "img"}, {"position", {300, 500}}, {"picture", {{"file", kOld}}}};
        json pressed = button("btn", 500, 500, kOld);
        // Both extra states start with a picture of their own, so the button case can see the
        // pressed one replaced and the disabled one dropped.
        pressed["pressed"] = {{"file", kOld}};
        pressed["disabled"] = {{"file", kOld}};
        json text = {{"kind", "text"}, {"name", "label"}, {"text", "hi"}, {"position", {320, 200}}};
        layer = keep(StudioLayer::create(writeScene("change.csb", sceneSource({sprite("spr", 100, 500, kOld), image, pressed, text}))));
        ASSERT_NE(layer, nullptr);
        Texture2D* play = TextureCache::getInstance().addImage(kNew);
        ASSERT_NE(play, nullptr);
        // A 50 x 60 piece of the 220 x 220 picture: a node of that size shows the frame, one of
        // 220 x 220 the whole file.
        SpriteFrameCache::getInstance().addSpriteFrame(SpriteFrame::create(play, Rect{0, 0, 50, 60}), kFrameName);
    }
    StudioLayer* layer = nullptr;
};

TEST_F(ChangeNode, PathToAFileReplacesThePictureOfSpritesImagesAndButtons) {
    for (const char* name : {"spr", "img", "btn"}) layer->changeNode(name, kNew);

    EXPECT_TRUE(endsWith(pictureOf(layer->getNodeByName("spr")), kNew));
    EXPECT_EQ(layer->getNodeByName("spr")->getContentSize(), Size(220, 220));
    EXPECT_TRUE(endsWith(pictureOf(layer->getNodeByName("img")), kNew));
    auto* button = layer->getNodeByName<ui::Button>("btn");
    EXPECT_TRUE(endsWith(pictureOf(button), kNew));
    ASSERT_NE(button->getRendererClicked()->getTexture(), nullptr);
    EXPECT_TRUE(endsWith(button->getRendererClicked()->getTexture()->getPath(), kNew));
    EXPECT_FALSE(button->hasDisabledTexture());
}

TEST_F(ChangeNode, PathThatIsNoFileIsTakenAsAFrameName) {
    layer->changeNode("spr", kFrameName);
    Node* spr = layer->getNodeByName("spr");
    EXPECT_TRUE(endsWith(pictureOf(spr), kNew));
    // The path alone proves little here, as the frame and the whole file share one texture; the
    // size shows that the frame was used.
    EXPECT_EQ(spr->getContentSize(), Size(50, 60));

    // A button takes the whole picture file the frame comes from.
    layer->changeNode("btn", kFrameName);
    EXPECT_TRUE(endsWith(pictureOf(layer->getNodeByName("btn")), kNew));
}

TEST_F(ChangeNode, FrameSpriteAndTextureAreTakenAsTheyAre) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(kFrameName);
    layer->changeNode("spr", frame);
    EXPECT_EQ(layer->getNodeByName("spr")->getContentSize(), Size(50, 60));

    Sprite* source = Sprite::create(kNew);
    layer->changeNode("img", source);
    EXPECT_TRUE(endsWith(pictureOf(layer->getNodeByName("img")), kNew));

    layer->changeNode("btn", TextureCache::getInstance().addImage(kNew));
    EXPECT_TRUE(endsWith(pictureOf(layer->getNodeByName("btn")), kNew));
}

TEST_F(ChangeNode, NeitherFileNorFrameOtherKindsAndUnknownNamesChangeNothing) {
    std::string before = pictureOf(layer->getNodeByName("spr"));
    layer->changeNode("spr", std::string("ui/no_such_picture.png"));
    // The casts choose the overload: a bare nullptr would fit several pointer types and not
    // compile.
    layer->changeNode("spr", static_cast<SpriteFrame*>(nullptr));
    layer->changeNode("spr", static_cast<Texture2D*>(nullptr));
    layer->changeNode("spr", static_cast<Sprite*>(nullptr));
    EXPECT_EQ(pictureOf(layer->getNodeByName("spr")), before);
    EXPECT_EQ(layer->getNodeByName("spr")->getContentSize(), Size(120, 120));

    Node* label = layer->getNodeByName("label");
    Size labelSize = label->getContentSize();
    layer->changeNode("label", kNew);
    // pictureOf() knows only buttons, images and sprites, so an unchanged size is the sign that
    // the text was left alone.
    EXPECT_EQ(label->getContentSize(), labelSize);

    layer->changeNode("nobody", kNew); // nothing to change, nothing breaks
    EXPECT_EQ(layer->getNodeByName("nobody"), nullptr);
}

} // namespace
