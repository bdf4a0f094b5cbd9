// The XML property-list reader shared by sprite sheets and particle files.
#include "engine/base/PropertyList.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Puts the body inside the XML declaration and the plist element, so a test writes only the value.
// An empty body therefore means a plist element with nothing in it. The error pointer may be null
// when the reason is not wanted.
std::optional<PlistValue> parseBody(const std::string& body, std::string* error = nullptr) {
    return plist::parse("<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>", error);
}

TEST(PropertyList, ReadsEveryValueKindIntoATree) {
    auto root = parseBody(R"(<dict>
        <key>name</key><string>fire &amp; smoke</string>
        <key>count</key><integer>-42</integer>
        <key>speed</key><real>2.5e1</real>
        <key>on</key><true/>
        <key>off</key><false/>
        <key>bytes</key><data>
            aGVs
            bG8=
        </data>
        <key>list</key><array><integer>1</integer><dict><key>deep</key><string>yes</string></dict><array/></array>
        <key>empty</key><dict/>
    </dict>)");
    // The fatal checks end the test here if parsing failed; the lines below dereference root.
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->isDict());
    EXPECT_EQ(root->getString("name"), "fire & smoke");
    EXPECT_EQ(root->getInteger("count"), -42);
    EXPECT_DOUBLE_EQ(root->getReal("speed"), 25.0);
    EXPECT_TRUE(root->getBool("on"));
    // The fallback passed is true, so a false result can only come from the file.
    EXPECT_FALSE(root->getBool("off", true));
    const PlistValue::Data& bytes = root->find("bytes")->asData();
    // The base64 text is split over two indented lines; "aGVs" gives "hel" and "bG8=" gives "lo",
    // so the white space between them has to be skipped.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello");
    const PlistValue::Array& list = root->find("list")->asArray();
    // Fatal, because the next lines index up to list[2].
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].asInteger(), 1);
    EXPECT_EQ(list[1].getString("deep"), "yes");
    EXPECT_TRUE(list[2].isArray());
    EXPECT_TRUE(root->find("empty")->isDict());
    EXPECT_EQ(root->find("absent"), nullptr);
}

TEST(PropertyList, TypedReadsConvertNumbersAndFallBackOtherwise) {
    auto root = parseBody("<dict><key>real</key><real>3.75</real><key>int</key><integer>7</integer>"
                          "<key>text</key><string>12.5</string><key>word</key><string>blue</string></dict>");
    ASSERT_TRUE(root);
    // The fraction is cut off, not rounded: 3.75 reads as 3.
    EXPECT_EQ(root->getInteger("real"), 3);
    EXPECT_DOUBLE_EQ(root->getReal("int"), 7.0);
    EXPECT_DOUBLE_EQ(root->getReal("text"), 12.5) << "tools write numbers as strings too";
    EXPECT_DOUBLE_EQ(root->getReal("word", -1), -1);
    EXPECT_DOUBLE_EQ(root->getReal("absent", 9), 9);
    // Text is read as a number, but a number is not turned into text: the integer 7 does not come
    // back as "7".
    EXPECT_EQ(root->getString("int"), "");
    // Asking a string for its array gives an empty one, so a caller can loop over a value of the
    // wrong kind without checking it first.
    EXPECT_TRUE(root->find("word")->asArray().empty());
}

// A real or a numeric string no 64-bit integer holds is no integer: the fallback, not a cast's undefined result.
TEST(PropertyList, IntegerReadsOfNumbersBeyondSixtyFourBitsGiveTheFallback) {
    // The smallest 64-bit integer is about -9.22e18, so -9.3e18 lies just outside, while 1e300 is
    // far beyond the upper end.
    auto root = parseBody("<dict><key>huge</key><real>1e300</real><key>low</key><real>-9.3e18</real>"
                          "<key>text</key><string>1e300</string><key>spaced</key><string> 12 </string>"
                          "<key>nan</key><string>nan</string></dict>");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getInteger("huge", -1), -1);
    EXPECT_EQ(root->getInteger("low", -1), -1);
    EXPECT_EQ(root->getInteger("text", -1), -1);
    // Spaces around the number are accepted here, whereas readNumber refuses " 3".
    EXPECT_EQ(root->getInteger("spaced", -1), 12);
    // Only the integer read falls back; the same entry is still available as a real.
    EXPECT_DOUBLE_EQ(root->getReal("huge"), 1e300);
    EXPECT_DOUBLE_EQ(root->getReal("nan", 4), 4) << "a number must be finite";
    EXPECT_EQ(root->find("nan")->asBool(true), true) << "not a number: the fallback";
}

TEST(PropertyList, MalformedInputIsRejectedWithAReason) {
    const char* bodies[] = {
        "<dict><key>a</key></dict>",                   // key without value
        "<dict><string>x</string></dict>",             // value without key
        "<dict><key>a</key><integer>12x</integer></dict>",
        "<dict><key>a</key><real>fast</real></dict>",
        "<dict><key>a</key><real>nan</real></dict>",
        "<dict><key>a</key><real>-inf</real></dict>",
        "<dict><key>a</key><real>1e999</real></dict>",
        "<dict><key>a</key><integer>1e300</integer></dict>", // a real in <integer> is kept only when it fits
        "<dict><key>a</key><data>!!!</data></dict>",
        "<dict><key>a</key><colour>red</colour></dict>",
        "",
        "<dict><key>a</key><string>unclosed</dict>",
    };
    for (const char* body : bodies) {
        // Declared inside the loop so that each body has to supply its own reason.
        std::string error;
        EXPECT_FALSE(parseBody(body, &error)) << body;
        EXPECT_FALSE(error.empty()) << body;
    }
    std::string error;
    // Calls the parser directly, since parseBody would add the plist element whose absence is
    // being tested.
    EXPECT_FALSE(plist::parse("<dict/>", &error));
    EXPECT_FALSE(error.empty());
}

TEST(PropertyList, DeepNestingIsRefusedRatherThanOverflowingTheStack) {
    // The 5000 arrays are all closed again, so the text is well formed and its depth is the only
    // ground for refusal.
    std::string body;
    for (int i = 0; i < 5000; ++i) body += "<array>";
    for (int i = 0; i < 5000; ++i) body += "</array>";
    std::string error;
    EXPECT_FALSE(parseBody(body, &error));
    // Looks for the word "deep" in the reason, so a refusal on some other ground would not pass.
    EXPECT_NE(error.find("deep"), std::string::npos) << error;
}

TEST(PropertyList, GeometryStrings) {
    // The parentheses round the expected value keep the macro from splitting it at the commas
    // inside the braces.
    EXPECT_EQ(plist::parseRect("{{1,2},{30,40}}"), (Rect{1, 2, 30, 40}));
    EXPECT_EQ(plist::parseRect("{ {1.5, -2}, {3, 4} }"), (Rect{1.5f, -2, 3, 4}));
    EXPECT_EQ(plist::parseVec2("{-3,4.25}"), (Vec2{-3, 4.25f}));
    EXPECT_EQ(plist::parseSize("{16,12}"), (Size{16, 12}));
    // Each text goes to both parsers, and one acceptance is enough to fail. "{{1,2},{3}}" lacks a
    // number for a rectangle, and "{1,2,3}" has one too many for a point.
    for (const char* bad : {"", "{1,2", "{{1,2},{3}}", "{a,b}", "1,2", "{1,2,3}"})
        EXPECT_FALSE(plist::parseVec2(bad) || plist::parseRect(bad)) << bad;
}

} // namespace
