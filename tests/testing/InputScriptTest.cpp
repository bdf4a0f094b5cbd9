// The input script language: what it accepts, and what its commands do to the running game.
#include "GameFixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/testing/InputScript.h"

using namespace engine;

namespace {

struct BadLine {
    const char* text;
    const char* message;
};

TEST(InputScriptSyntax, BadLinesAreRefusedWithTheirLineNumber) {
    const BadLine cases[] = {
        {"wait", "line 1: wait takes SECONDS"},
        {"drag a b", "line 1: drag takes X1 Y1 X2 Y2 SECONDS, NODE X Y SECONDS or NODE NODE SECONDS"},
        {"drag a b c", "line 1: drag takes X1 Y1 X2 Y2 SECONDS, NODE X Y SECONDS or NODE NODE SECONDS"},
        {"hold a", "line 1: hold takes X Y SECONDS or NODE SECONDS"},
        {"hold a soon", "line 1: hold takes X Y SECONDS or NODE SECONDS"},
        {"expect sound", "line 1: expect takes screen CLASS, visible NODE, hidden NODE, exists NODE, sound NAME or file NAME"},
        {"expect smell x", "line 1: expect takes screen CLASS, visible NODE, hidden NODE, exists NODE, sound NAME or file NAME"},
        {"expect sound \"sound/a.mp3", "line 1: a quote is not closed"},
        {"fly away", "line 1: unknown command 'fly'"},
        // Numbers: finite and in the range of their argument (seconds 0 to 600, coordinates -10000 to 10000, tilt
        // -16 to 16 g), said with the argument's name.
        {"wait -5", "line 1: wait: SECONDS must be a number from 0 to 600, not \"-5\""},
        {"wait nan", "line 1: wait: SECONDS must be a number from 0 to 600, not \"nan\""},
        {"wait 1e9", "line 1: wait: SECONDS must be a number from 0 to 600, not \"1e9\""},
        {"wait inf", "line 1: wait: SECONDS must be a number from 0 to 600, not \"inf\""},
        {"wait 100000", "line 1: wait: SECONDS must be a number from 0 to 600, not \"100000\""},
        {"wait soon", "line 1: wait takes SECONDS"},
        {"drag 1 2 3 4 -3", "line 1: drag: SECONDS must be a number from 0 to 600, not \"-3\""},
        {"drag a 1 2 -3", "line 1: drag: SECONDS must be a number from 0 to 600, not \"-3\""},
        {"drag a b -3", "line 1: drag: SECONDS must be a number from 0 to 600, not \"-3\""},
        {"drag nan 2 3 4 1", "line 1: drag: X1 must be a number from -10000 to 10000, not \"nan\""},
        {"hold 1 2 -1", "line 1: hold: SECONDS must be a number from 0 to 600, not \"-1\""},
        {"hold a 700", "line 1: hold: SECONDS must be a number from 0 to 600, not \"700\""},
        {"tap nan 5", "line 1: tap: X must be a number from -10000 to 10000, not \"nan\""},
        {"tap 5 -inf", "line 1: tap: Y must be a number from -10000 to 10000, not \"-inf\""},
        {"tap 1e39 5", "line 1: tap: X must be a number from -10000 to 10000, not \"1e39\""},
        {"tilt 0 nan -1", "line 1: tilt: Y must be a number from -16 to 16, not \"nan\""},
        {"tilt 0 0 1e300", "line 1: tilt: Z must be a number from -16 to 16, not \"1e300\""},
        // Screenshots stay in the output folder.
        {"screenshot /etc/passwd", "line 1: screenshot: NAME must be a relative path inside the output folder, not "
                                   "\"/etc/passwd\""},
        {"screenshot ../x", "line 1: screenshot: NAME must be a relative path inside the output folder, not \"../x\""},
        {"screenshot a/../../x", "line 1: screenshot: NAME must be a relative path inside the output folder, not "
                                 "\"a/../../x\""},
        {"screenshot \"a\nb\"", "line 1: a quote is not closed"},
        {"screenshot \"a\x1b[2Jb\"", "line 1: screenshot: NAME must be a relative path inside the output folder, not "
                                       "\"a\\x1b[2Jb\""},
        // The words of a bad line are shown escaped: no raw byte reaches the terminal.
        {"\x1b]0;owned\x07 now", "line 1: unknown command '\\x1b]0;owned\\x07'"},
        {"w\xc3\xa4it 1", "line 1: unknown command 'w\\xc3\\xa4it'"},
    };
    for (const BadLine& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}

TEST(InputScriptSyntax, TheErrorNamesTheLineItIsOn) {
    std::string error;
    EXPECT_FALSE(InputScript::parse("wait 1\n# a comment\nwait -5\nexpect screen HomeLayer\n", error));
    EXPECT_EQ(error, "line 3: wait: SECONDS must be a number from 0 to 600, not \"-5\"");
}

TEST(InputScriptSyntax, NumbersAtTheEdgesOfTheirRangesAndNamesInsideTheFolderAreTaken) {
    std::string error;
    EXPECT_TRUE(InputScript::parse("wait 0\nwait 600\ntap -10000 10000\ndrag a b 0\ntilt -16 16 0.5\nhold a 1e2\n"
                                   "screenshot shots/home\nscreenshot ./a..b\n",
                                   error))
        << error;
}

TEST(InputScriptSyntax, QuotedWordsKeepTheirSpaces) {
    std::string error;
    auto script = InputScript::parse("# comment\n\nexpect sound \"sound/general/fridge  off.mp3\"\nhold a 1\n", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands().size(), 2u);
    EXPECT_EQ(script->commands()[0].line, 3);
    EXPECT_EQ(script->commands()[0].words[2], "sound/general/fridge  off.mp3");
}

// Two named nodes and a touch listener that writes down every touch.
class InputScriptRun : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Scene* scene = Scene::create();
        for (auto [name, at] : {std::pair{"from", Vec2{100, 200}}, std::pair{"onto", Vec2{400, 700}}}) {
            Node* n = Node::create();
            n->setName(name);
            n->setPosition(at);
            scene->addChild(n);
        }
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch* t, Event*) {
            touches.push_back({'b', t->getLocation(), frame()});
            return true;
        };
        listener->onTouchMoved = [this](Touch* t, Event*) { touches.push_back({'m', t->getLocation(), frame()}); };
        listener->onTouchEnded = [this](Touch* t, Event*) { touches.push_back({'e', t->getLocation(), frame()}); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        driver().director().runWithScene(scene);
        driver().step();
    }
    long frame() const { return static_cast<long>(Director::getInstance()->getTotalFrames()); }
    InputScript::Result run(const std::string& text) {
        std::string error;
        auto script = InputScript::parse(text, error);
        EXPECT_TRUE(script) << error;
        return script ? script->run(driver(), nullptr) : InputScript::Result{false, error, {}};
    }
    struct Seen {
        char kind;
        Vec2 at;
        long frame;
    };
    std::vector<Seen> touches;
};

TEST_F(InputScriptRun, DragFromOneNodeOntoAnother) {
    ASSERT_TRUE(run("drag from onto 0.5").ok);
    ASSERT_GE(touches.size(), 3u);
    EXPECT_EQ(touches.front().kind, 'b');
    EXPECT_NEAR(touches.front().at.x, 100, 0.5f);
    EXPECT_NEAR(touches.front().at.y, 200, 0.5f);
    EXPECT_EQ(touches.back().kind, 'e');
    EXPECT_NEAR(touches.back().at.x, 400, 0.5f);
    EXPECT_NEAR(touches.back().at.y, 700, 0.5f);
    EXPECT_FALSE(run("drag from nowhere 0.5").ok);
}

TEST_F(InputScriptRun, HoldPressesForItsTimeWithoutMoving) {
    ASSERT_TRUE(run("hold from 1.0").ok);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].kind, 'b');
    EXPECT_EQ(touches[1].kind, 'e');
    EXPECT_NEAR(touches[1].frame - touches[0].frame, 60, 1);
    EXPECT_NEAR(touches[1].at.x, 100, 0.5f);
}

TEST_F(InputScriptRun, SoundChecksSeeOnlyWhatPlayedSinceTheLastCheck) {
    AudioEngine::getInstance().playEffect("sound/start.mp3");
    InputScript::Result first = run("expect sound sound/start.mp3\nexpect sound sound/start.mp3");
    EXPECT_FALSE(first.ok);
    EXPECT_EQ(first.message, "line 2: expected the sound sound/start.mp3 since the last sound check");
    EXPECT_FALSE(run("expect sound \"sound/award stick_in.mp3\"").ok);
    AudioEngine::getInstance().playEffect("sound/award stick_in.mp3");
    EXPECT_TRUE(run("expect sound \"sound/award stick_in.mp3\"").ok);
}

TEST_F(InputScriptRun, FileChecksLookInTheWritableFolder) {
    FileUtils::getInstance().setWritablePath(temporaryFolder());
    InputScript::Result missing = run("expect file candy0.png");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "line 1: expected the file candy0.png in the writable folder");
    ASSERT_TRUE(FileUtils::writeText(temporaryFolder() + "candy0.png", "x"));
    EXPECT_TRUE(run("expect file candy0.png").ok);
}

} // namespace
