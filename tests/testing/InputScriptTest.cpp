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

// One script that must not parse, with the complete error it must give. The text may span several
// lines, for rules that join lines, such as start coming first or a repeat needing its end.
struct BadLine {
    const char* text;
    const char* message;
};

// Runs a table of faulty scripts through the parser alone; no engine is needed, since nothing gets
// as far as running. The rows fix two kinds of answer for a bad argument: a word that is no number
// at all ("wait soon") gets the command's usage, while one that reads as a number but lies out of
// range, nan and inf included, gets the range and the argument's name.
TEST(InputScriptSyntax, BadLinesAreRefusedWithTheirLineNumber) {
    // Take care with \x in a new row: a C++ hex escape swallows all the hex digits after it, so
    // the character that follows must not be 0-9 or a-f, or the literal has to be split in two. In
    // the messages the backslash is doubled, because there the four visible characters \x1b are
    // expected and not the byte.
    const BadLine cases[] = {
        {"wait", "line 1: wait takes SECONDS"},
        {"drag a b", "line 1: drag takes X1 Y1 X2 Y2 SECONDS, NODE X Y SECONDS or NODE NODE SECONDS"},
        {"drag a b c", "line 1: drag takes X1 Y1 X2 Y2 SECONDS, NODE X Y SECONDS or NODE NODE SECONDS"},
        {"hold a", "line 1: hold takes X Y SECONDS or NODE SECONDS"},
        {"hold a soon", "line 1: hold takes X Y SECONDS or NODE SECONDS"},
        {"expect sound", "line 1: expect takes screen CLASS, visible NODE, hidden NODE, exists NODE, sound NAME, file NAME or stack-depth N"},
        {"expect smell x", "line 1: expect takes screen CLASS, visible NODE, hidden NODE, exists NODE, sound NAME, file NAME or stack-depth N"},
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
        // Frame-exact input (what a recording holds): frames from 1, touches with a phase, known keys.
        {"at 0 touch down 1 2", "line 1: at: FRAME must be a whole number from 1 to 5184000, not \"0\""},
        {"at 2.5 background", "line 1: at: FRAME must be a whole number from 1 to 5184000, not \"2.5\""},
        {"at soon background", "line 1: at takes FRAME and touch, tilt, key, background, foreground, focus-lost, focus-gained or screenshot"},
        {"at 3", "line 1: at takes FRAME and touch, tilt, key, background, foreground, focus-lost, focus-gained or screenshot"},
        {"at 3 fly", "line 1: at takes FRAME and touch, tilt, key, background, foreground, focus-lost, focus-gained or screenshot"},
        {"at 3 touch press 1 2", "line 1: touch takes down, move, up or cancel, then X Y and an optional ID"},
        {"at 3 touch down 1", "line 1: touch takes down, move, up or cancel, then X Y and an optional ID"},
        {"at 3 touch down 1 nan", "line 1: touch: Y must be a number from -10000 to 10000, not \"nan\""},
        {"at 3 touch up 1 2 0.5", "line 1: touch: ID must be a whole number from -2147483648 to 2147483647, not \"0.5\""},
        {"at 3 tilt 0 0 99", "line 1: tilt: Z must be a number from -16 to 16, not \"99\""},
        {"at 3 key back sideways", "line 1: key takes back, menu, left, right, up, down, enter, space, tab or backtab, then down or up"},
        {"at 3 key home down", "line 1: key takes back, menu, left, right, up, down, enter, space, tab or backtab, then down or up"},
        {"at 3 foreground now", "line 1: foreground takes no argument"},
        {"at 3 screenshot ../x", "line 1: screenshot: NAME must be a relative path inside the output folder, not \"../x\""},
        {"touch down 1 2", "line 1: unknown command 'touch' (touches at a frame are written at FRAME touch ...)"},
        // How a run starts: pairs, each once, values as the command line takes them, before everything else.
        {"start seed", "line 1: start takes pairs of seed N, frame WxH, screen NAME and flavor F"},
        {"start colour red", "line 1: start takes pairs of seed N, frame WxH, screen NAME and flavor F"},
        {"start seed -1", "line 1: start: seed N must be a whole number from 0 to 18446744073709551615, not \"-1\""},
        {"start seed 1 seed 2", "line 1: start: seed is given twice"},
        {"start frame 640", "line 1: start: frame takes WIDTHxHEIGHT, e.g. 1080x1920"},
        {"start frame 10x960", "line 1: start: frame WIDTH must be a whole number from 64 to 8192, not \"10\""},
        {"start frame 640x1e9", "line 1: start: frame HEIGHT must be a whole number from 64 to 8192, not \"1e9\""},
        {"wait 1\nstart seed 1", "line 2: start comes before every other command"},
        {"expect stack-depth", "line 1: expect stack-depth takes N or at most N"},
        {"expect stack-depth at least 2", "line 1: expect stack-depth takes N or at most N"},
        {"expect stack-depth -1", "line 1: expect stack-depth: N must be a whole number from 0 to 100, not \"-1\""},
        // File checks stay inside the writable folder, as screenshots stay inside the output folder.
        {"expect file ../../../../etc/passwd",
         "line 1: expect file: NAME must be a relative path inside the writable folder, not \"../../../../etc/passwd\""},
        {"expect file /etc/passwd",
         "line 1: expect file: NAME must be a relative path inside the writable folder, not \"/etc/passwd\""},
        // Frames only go forward.
        {"at 10 key back down\nat 5 key back up",
         "line 2: at: FRAME 5 comes before frame 10 of an earlier line"},
        // A point of a node: NODE@X,Y, two numbers in the coordinates' range, where a touch takes a node.
        {"tap a@1", "line 1: tap: a point of a node is written NODE@X,Y, not \"a@1\""},
        {"tap @1,2", "line 1: tap: a point of a node is written NODE@X,Y, not \"@1,2\""},
        {"drag a b@nan,2 1", "line 1: drag: X of b@nan,2 must be a number from -10000 to 10000, not \"nan\""},
        {"hold a@1,1e9 1", "line 1: hold: Y of a@1,1e9 must be a number from -10000 to 10000, not \"1e9\""},
        // Waiting for something, and repeating until it comes: a known condition, a time limit in range.
        {"wait until", "line 1: wait until takes screen CLASS, exists NODE, gone NODE, visible NODE, hidden NODE or "
                       "sound NAME, then an optional within SECONDS"},
        {"wait until smell x", "line 1: wait until takes screen CLASS, exists NODE, gone NODE, visible NODE, hidden "
                               "NODE or sound NAME, then an optional within SECONDS"},
        {"wait until gone x soon 5", "line 1: wait until takes screen CLASS, exists NODE, gone NODE, visible NODE, "
                                     "hidden NODE or sound NAME, then an optional within SECONDS"},
        {"wait until gone x within -1", "line 1: wait until: SECONDS must be a number from 0 to 600, not \"-1\""},
        {"repeat until gone x within 1e9\ntap 1 2\nend",
         "line 1: repeat until: SECONDS must be a number from 0 to 600, not \"1e9\""},
        {"repeat 5", "line 1: repeat takes until and what it waits for (repeat until gone NODE)"},
        {"repeat until gone x\ntap 1 2", "line 1: repeat has no end"},
        {"end", "line 1: end without a repeat"},
        {"repeat until gone x\ntap 1 2\nend now", "line 3: end takes no argument"},
        {"repeat until gone x\nend", "line 2: the repeat of line 1 repeats nothing"},
        {"repeat until gone x\nrepeat until gone y\ntap 1 2\nend\nend",
         "line 2: repeat cannot be repeated (inside the repeat of line 1)"},
        {"repeat until gone x\nat 3 key back down\nend", "line 2: at cannot be repeated (inside the repeat of line 1)"},
        // The words of a bad line are shown escaped: no raw byte reaches the terminal.
        {"\x1b]0;owned\x07 now", "line 1: unknown command '\\x1b]0;owned\\x07'"},
        {"w\xc3\xa4it 1", "line 1: unknown command 'w\\xc3\\xa4it'"},
    };
    for (const BadLine& c : cases) {
        // Made anew for each row, so a message left by the row before cannot satisfy the next one.
        std::string error;
        // The script is streamed into the failure because all rows share this one check, and its
        // source line would not tell which row broke. EXPECT rather than ASSERT lets the remaining
        // rows run.
        EXPECT_FALSE(InputScript::parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}

// Both size limits are tested just past the edge, and the line limit also exactly at it. Their
// messages carry no line number, as they concern the script as a whole.
TEST(InputScriptSyntax, AScriptTooLargeIsRefusedBeforeItIsRead) {
    std::string error;
    // 200001 newlines and nothing else. Blank lines are valid, and the text is far below the byte
    // limit of 16777216, so the count of lines is the one thing that can refuse it.
    const std::string lines(static_cast<std::size_t>(InputScript::kMostLines) + 1, '\n');
    EXPECT_FALSE(InputScript::parse(lines, error));
    EXPECT_EQ(error, "the script has more than 200000 lines, the most a script takes");
    // Exactly 200000 newlines are still taken: the limit is the largest count allowed, not the
    // first one refused.
    EXPECT_TRUE(InputScript::parse(std::string(static_cast<std::size_t>(InputScript::kMostLines), '\n'), error))
        << error;
    // One byte too many, all spaces and without a newline, so the line limit plays no part and the
    // byte limit must answer.
    EXPECT_FALSE(InputScript::parse(std::string(InputScript::kMostBytes + 1, ' '), error));
    EXPECT_EQ(error, "the script has 16777217 bytes; a script takes at most 16777216");
}

TEST(InputScriptSyntax, TheErrorNamesTheLineItIsOn) {
    std::string error;
    EXPECT_FALSE(InputScript::parse("wait 1\n# a comment\nwait -5\nexpect screen HomeLayer\n", error));
    EXPECT_EQ(error, "line 3: wait: SECONDS must be a number from 0 to 600, not \"-5\"");
}

// The counterpart of the refused numbers: both ends of a range belong to it, so 0 and 600 seconds,
// -10000 and 10000, and -16 and 16 all pass. An exponent is fine while the value fits (1e2 is 100
// seconds), and two dots inside a name, as in a..b, are not a step to the parent folder.
TEST(InputScriptSyntax, NumbersAtTheEdgesOfTheirRangesAndNamesInsideTheFolderAreTaken) {
    std::string error;
    EXPECT_TRUE(InputScript::parse("wait 0\nwait 600\ntap -10000 10000\ndrag a b 0\ntilt -16 16 0.5\nhold a 1e2\n"
                                   "screenshot shots/home\nscreenshot ./a..b\n",
                                   error))
        << error;
}

// Covers the mixtures a drag allows: a point of a node at both ends, or at the start with plain
// coordinates for the end. The time limit may be left out after both wait until and repeat until,
// and 0 and 600 are accepted as limits.
TEST(InputScriptSyntax, PointsOfNodesWaitsAndRepeatsAreTaken) {
    std::string error;
    EXPECT_TRUE(InputScript::parse("tap a@-10000,10000\ndrag a@1,2 b@3.5,-4 1\ndrag a@0,0 5 6 1\nhold a@1,1 2\n"
                                   "wait until screen HomeLayer\nwait until gone a within 600\n"
                                   "wait until sound \"sound/a b.mp3\" within 0\n"
                                   "repeat until visible b within 10\ntap a\nwait 1\nend\n"
                                   "repeat until hidden b\ntap 1 2\nend\n",
                                   error))
        << error;
}

// The name holds two spaces in a row, so splitting at blanks and joining again with one space
// would be caught.
TEST(InputScriptSyntax, QuotedWordsKeepTheirSpaces) {
    std::string error;
    auto script = InputScript::parse("# comment\n\nexpect sound \"sound/general/fridge  off.mp3\"\nhold a 1\n", error);
    // Has to stop the test here: the lines below go through the script, which is empty when
    // parsing failed.
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands().size(), 2u);
    EXPECT_EQ(script->commands()[0].line, 3);
    // Words 0 and 1 are "expect" and "sound"; the quoted name is a single word, stored without its
    // quotes.
    EXPECT_EQ(script->commands()[0].words[2], "sound/general/fridge  off.mp3");
}

// Two named nodes and a touch listener that writes down every touch.
class InputScriptRun : public GameFixture {
protected:
    // Prepares what the scripts act on: "from" at (100, 200) and "onto" at (400, 700), the numbers
    // that the expected touch points below are worked out from.
    void SetUp() override {
        // Must come first: the driver is a null pointer until the base class has set it up, and
        // driver() dereferences it without a check.
        GameFixture::SetUp();
        Scene* scene = Scene::create();
        for (auto [name, at] : {std::pair{"from", Vec2{100, 200}}, std::pair{"onto", Vec2{400, 700}}}) {
            Node* n = Node::create();
            n->setName(name);
            n->setPosition(at);
            scene->addChild(n);
        }
        // Writes down where and in which frame a touch arrived. Cancelled touches have no handler
        // here, so they would leave no entry.
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch* t, Event*) {
            touches.push_back({'b', t->getLocation(), frame()});
            // Claims the touch; a listener that declines it here is not given the moves and the
            // end that follow.
            return true;
        };
        listener->onTouchMoved = [this](Touch* t, Event*) { touches.push_back({'m', t->getLocation(), frame()}); };
        listener->onTouchEnded = [this](Touch* t, Event*) { touches.push_back({'e', t->getLocation(), frame()}); };
        // Registered by priority and not on a node, so it goes on listening when a test removes
        // "from" from the scene.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        driver().director().runWithScene(scene);
        // One frame passes before the test body, so the scene is running when a script looks up
        // its nodes. Frame counts therefore do not start at zero, and tests measure from a count
        // they take themselves.
        driver().step();
    }
    // The director's own count, stamped on touches. Compare it with other stamps, not with the
    // driver's framesRun().
    long frame() const { return static_cast<long>(Director::getInstance()->getTotalFrames()); }
    // Parses and plays a script on this fixture's driver. A script that does not parse fails the
    // test and comes back as a failed result carrying the parser's error, so callers can read ok
    // and message either way.
    InputScript::Result run(const std::string& text) {
        std::string error;
        auto script = InputScript::parse(text, error);
        EXPECT_TRUE(script) << error;
        // The null stands where the screenshot handler goes, so scripts played through this helper
        // should take no screenshots.
        return script ? script->run(driver(), nullptr) : InputScript::Result{false, error, {}};
    }
    struct Seen {
        // 'b' for began, 'm' for moved, 'e' for ended.
        char kind;
        Vec2 at;
        long frame;
    };
    // Grows through the whole test and is not emptied between calls of run(), so tests with
    // several scripts count from the back to reach the latest touches.
    std::vector<Seen> touches;
};

// A press on the first node, at least one move and a release on the second make the minimum of
// three entries. How many moves lie between is left open; the two ends are what counts.
TEST_F(InputScriptRun, DragFromOneNodeOntoAnother) {
    ASSERT_TRUE(run("drag from onto 0.5").ok);
    ASSERT_GE(touches.size(), 3u);
    EXPECT_EQ(touches.front().kind, 'b');
    EXPECT_NEAR(touches.front().at.x, 100, 0.5f);
    EXPECT_NEAR(touches.front().at.y, 200, 0.5f);
    EXPECT_EQ(touches.back().kind, 'e');
    EXPECT_NEAR(touches.back().at.x, 400, 0.5f);
    EXPECT_NEAR(touches.back().at.y, 700, 0.5f);
    // A name that matches no node fails the run instead of dragging to some default point.
    EXPECT_FALSE(run("drag from nowhere 0.5").ok);
}

// Offsets go through the node's transform. "from" is unscaled, so 10,20 gives (110, 220); "onto"
// is doubled, so the same offset gives (400 + 20, 700 + 40) = (420, 740), and -5,5 gives (390,
// 710).
TEST_F(InputScriptRun, APointOfANodeIsInTheNodesOwnSpace) {
    Node* onto = HeadlessDriver::findNode("onto");
    onto->setScale(2); // its own space: points twice as far apart, from its position (anchor 0, 0)
    ASSERT_TRUE(run("tap from@10,20\ndrag onto@10,20 from@0,0 0.2\nhold onto@-5,5 0.1").ok);
    // Two entries for the tap, at least three for the drag and two for the hold. The drag thus
    // starts at index 2, and its end is third from the back, whatever the number of moves.
    ASSERT_GE(touches.size(), 7u);
    EXPECT_NEAR(touches[0].at.x, 110, 0.5f);
    EXPECT_NEAR(touches[0].at.y, 220, 0.5f);
    EXPECT_NEAR(touches[2].at.x, 420, 0.5f) << "the drag starts at the point of the scaled node";
    EXPECT_NEAR(touches[2].at.y, 740, 0.5f);
    const Seen& dragEnd = touches[touches.size() - 3];
    EXPECT_EQ(dragEnd.kind, 'e');
    EXPECT_NEAR(dragEnd.at.x, 100, 0.5f);
    EXPECT_NEAR(dragEnd.at.y, 200, 0.5f);
    EXPECT_NEAR(touches.back().at.x, 390, 0.5f);
    EXPECT_NEAR(touches.back().at.y, 710, 0.5f);
    // The error gives the bare name of the node, without the point after the @.
    InputScript::Result missing = run("tap nowhere@1,2");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "line 1: no node named nowhere");
}

// Time is counted in frames at 60 a second: the node leaves after 0.5 s, so the first wait ends
// after about 30 frames, well before its limit of 5 s.
TEST_F(InputScriptRun, WaitUntilRunsFramesTillItHoldsOrItsTimeIsUp) {
    Node* from = HeadlessDriver::findNode("from");
    // The timer fires while the script steps the engine, so the condition comes true in the middle
    // of the wait.
    from->scheduleOnce([from](float) { from->removeFromParent(); }, 0.5f, "leave");
    const long start = driver().framesRun();
    ASSERT_TRUE(run("wait until gone from within 5").ok);
    EXPECT_NEAR(driver().framesRun() - start, 30, 2) << "it ends in the frame the node went";
    EXPECT_TRUE(run("wait until exists onto within 0").ok) << "what holds already takes no frame";

    const long before = driver().framesRun();
    // Relies on the first wait: "from" has gone by now and does not come back, so this one must
    // use up its time, exactly 30 frames for 0.5 s.
    InputScript::Result late = run("wait until exists from within 0.5");
    EXPECT_FALSE(late.ok);
    EXPECT_EQ(late.message, "line 1: waited 0.5 s for a node named from");
    EXPECT_EQ(driver().framesRun() - before, 30);
    // A wait for a screen also tells which one was running instead; the plain scene of this
    // fixture shows up as Node.
    InputScript::Result screen = run("wait until screen HomeLayer within 0.1");
    EXPECT_EQ(screen.message, "line 1: waited 0.1 s for screen HomeLayer (Node is running)");
    EXPECT_EQ(run("wait until hidden onto within 0.1").message, "line 1: waited 0.1 s for onto to be hidden");
}

// Waiting looks for a sound without using it up, whereas expect sound does use it up.
TEST_F(InputScriptRun, WaitingForASoundLeavesItsCheckAsItWas) {
    Node* from = HeadlessDriver::findNode("from");
    from->scheduleOnce([](float) { AudioEngine::getInstance().playEffect("sound/start.mp3"); }, 0.2f, "sound");
    // The sound comes 0.2 s into the wait. The expect after it passes only if the wait left the
    // sound unchecked.
    ASSERT_TRUE(run("wait until sound sound/start.mp3 within 1\nexpect sound sound/start.mp3").ok);
    InputScript::Result again = run("expect sound sound/start.mp3\nwait until sound sound/start.mp3 within 0.2");
    EXPECT_EQ(again.message, "line 2: waited 0.2 s for the sound sound/start.mp3") << "the check saw it already";
}

// The condition is tested before the lines of the body too, not just once a round, so a round can
// stop halfway.
TEST_F(InputScriptRun, RepeatPlaysItsLinesAgainUntilItHoldsCheckingBeforeEachLine) {
    Node* from = HeadlessDriver::findNode("from");
    from->scheduleOnce([from](float) { from->removeFromParent(); }, 1.0f, "leave");
    // With 19 frames a round, the rounds begin after frames 0, 19, 38 and 57. The fourth presses
    // at 10, is waiting when the node goes in frame 60, and must then skip the tap at 20 and go on
    // after the end.
    InputScript::Result result =
        run("repeat until gone from within 10\ntap 10 10\nwait 0.25\ntap 20 20\nend\ntap 30 30");
    ASSERT_TRUE(result.ok) << result.message;
    // A round takes 2 + 15 + 2 frames; the node goes in frame 60 of the repeat, during the fourth round's wait.
    ASSERT_FALSE(touches.empty());
    int rounds = 0;
    // The tap at 10 opens a round, so its presses count the rounds begun, including the one cut
    // short.
    for (const Seen& t : touches)
        if (t.kind == 'b' && t.at.x == 10) ++rounds;
    EXPECT_EQ(rounds, 4);
    EXPECT_EQ(touches.back().at.x, 30) << "the line after the end comes next";
    // The last two entries are the press and release at 30. The one before them is the release at
    // 10 of the fourth round; it would be at 20 had that round run to its end.
    EXPECT_EQ(touches[touches.size() - 3].at.x, 10) << "the round's last line did not run once the node had gone";

    // "onto" stays in the scene, so the time limit has to end this. The failure belongs to the
    // repeat's own line, not to the line of the body that was reached last.
    InputScript::Result late = run("repeat until gone onto within 1\ntap 1 1\nend");
    EXPECT_FALSE(late.ok);
    EXPECT_EQ(late.message, "line 1: repeated for 1 s waiting for onto to be gone");
    // Lines that take no time still let the time run out.
    InputScript::Result idle = run("repeat until gone onto within 0.5\nexpect exists onto\nend");
    EXPECT_EQ(idle.message, "line 1: repeated for 0.5 s waiting for onto to be gone");
    // A failing line of the body fails the run at its own line.
    EXPECT_EQ(run("repeat until gone onto\ntap 1 1\ntap nowhere\nend").message, "line 3: no node named nowhere");
}

// One second is 60 frames between press and release, give or take one.
TEST_F(InputScriptRun, HoldPressesForItsTimeWithoutMoving) {
    ASSERT_TRUE(run("hold from 1.0").ok);
    // Exactly two entries: a move sent while holding would make a third.
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].kind, 'b');
    EXPECT_EQ(touches[1].kind, 'e');
    EXPECT_NEAR(touches[1].frame - touches[0].frame, 60, 1);
    EXPECT_NEAR(touches[1].at.x, 100, 0.5f);
}

// A check sees sounds played before the script started as well, but a sound that has met one check
// does not meet the next in the same run.
TEST_F(InputScriptRun, SoundChecksSeeOnlyWhatPlayedSinceTheLastCheck) {
    AudioEngine::getInstance().playEffect("sound/start.mp3");
    InputScript::Result first = run("expect sound sound/start.mp3\nexpect sound sound/start.mp3");
    EXPECT_FALSE(first.ok);
    EXPECT_EQ(first.message, "line 2: expected the sound sound/start.mp3 since the last sound check");
    // Fails because this effect has not been played yet, so the pass further down is owed to the
    // playEffect between them. The quotes keep the name, which has a space in it, as one word.
    EXPECT_FALSE(run("expect sound \"sound/award stick_in.mp3\"").ok);
    AudioEngine::getInstance().playEffect("sound/award stick_in.mp3");
    EXPECT_TRUE(run("expect sound \"sound/award stick_in.mp3\"").ok);
}

// The plain form compares the number of scenes at this moment; "at most" compares the highest
// number there has been.
TEST_F(InputScriptRun, StackDepthChecksSeeTheStackNowAndTheDeepestItWas) {
    Director::getInstance()->pushScene(Scene::create());
    // A frame follows the push, and another the pop, before a script counts the scenes.
    driver().step();
    EXPECT_TRUE(run("expect stack-depth 2\nexpect stack-depth at most 2").ok);
    Director::getInstance()->popScene();
    driver().step();
    InputScript::Result now = run("expect stack-depth 1\nexpect stack-depth 2");
    EXPECT_FALSE(now.ok);
    EXPECT_EQ(now.message, "line 2: expected 2 scenes on the stack but 1 are there");
    // This script starts after the pop and still sees the depth of 2, so the record of the deepest
    // stack outlives a single run.
    InputScript::Result deepest = run("expect stack-depth at most 1");
    EXPECT_FALSE(deepest.ok) << "the stack held two scenes a moment ago";
    EXPECT_EQ(deepest.message, "line 1: expected the scene stack never deeper than 1 but it held 2 scenes");
}

TEST_F(InputScriptRun, AtFrameTouchesArriveAtThatFrameWhereTheySay) {
    // Frame numbers in a script count from the driver's first frame, not from the start of the
    // script, so they are built on the frames already run.
    const long start = driver().framesRun();
    ASSERT_TRUE(run("at " + std::to_string(start + 3) + " touch down 120.5 330.25\nat " + std::to_string(start + 7) +
                    " touch up 200 300")
                    .ok);
    // For input at frame start + 7 the script steps to start + 6 and queues it for the next frame.
    // The release is therefore still waiting when the run returns, and the step below delivers it.
    EXPECT_EQ(driver().framesRun(), start + 6) << "the input of a frame is queued; the frame itself has not run";
    EXPECT_EQ(touches.size(), 1u);
    driver().step();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[1].frame - touches[0].frame, 4);
    // Compared exactly, unlike the touches on nodes above: a point given in design units must
    // arrive unchanged. Both 120.5 and 330.25 can be held by a float without rounding.
    EXPECT_EQ(touches[0].at.x, 120.5f);
    EXPECT_EQ(touches[0].at.y, 330.25f);
}

TEST_F(InputScriptRun, FileChecksLookInTheWritableFolder) {
    // Points the writable folder at this test's own empty one, so files left by other runs cannot
    // make the check pass.
    FileUtils::getInstance().setWritablePath(temporaryFolder());
    InputScript::Result missing = run("expect file candy0.png");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "line 1: expected the file candy0.png in the writable folder");
    // The folder's path ends with a slash, so the name is simply appended. The content is a single
    // letter and no picture: the check asks whether the file is there, not what it holds.
    ASSERT_TRUE(FileUtils::writeText(temporaryFolder() + "candy0.png", "x"));
    EXPECT_TRUE(run("expect file candy0.png").ok);
}

} // namespace
