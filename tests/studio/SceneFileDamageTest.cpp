/*
 * Breaks scene files by cutting, padding, byte changes and invalid content, and checks that they
 * are refused with a reason. Most tests start from one small exported scene. Damage then goes
 * either through a file on disk to both readers, which must return null and log, or straight to a
 * decoder, whose error text shows which check refused it.
 */
#include "StudioTestSupport.h"

#include "engine/studio/SceneReader.h"

#include <nlohmann/json.hpp>

using namespace engine;
using namespace engine::studio;
using nlohmann::json;

namespace {

class SceneFileDamageTest : public StudioFixture {
protected:
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value; a
    // failed export is reported and gives an empty vector.
    std::vector<std::uint8_t> goodBytes() {
        // A brace list made up only of pairs led by a string becomes a JSON object, any other an
        // array: "children" is an array of two objects, "size" the array [10, 10].
        json root = {{"name", "root"},
                     {"children", {{{"kind", "panel"}, {"name", "a"}, {"size", {10, 10}}}, {{"name", "b"}}}}};
        json timeline = {{"animations", {{{"name", "in"}, {"start", 0}, {"end", 5}}}}};
        std::string error;
        auto bytes = exportSceneSource(scene(root, timeline).dump(), error);
        EXPECT_TRUE(bytes) << error;
        return bytes.value_or(std::vector<std::uint8_t>{});
    }

    // Reads the bytes as a file; expects null and one log line of the reader naming the file.
    void expectRejected(const std::vector<std::uint8_t>& bytes, const std::string& why) {
        SCOPED_TRACE(why);
        std::string path = writeBytes("damaged.csb", bytes);
        // Capturing starts after the file is written, so the lines checked below come from the two
        // reads.
        LogCapture log{LogLevel::Warning};
        EXPECT_EQ(readScene(path), nullptr);
        EXPECT_EQ(readTimeline(path), nullptr);
        // Stops here when nothing was logged, because front() on an empty list is undefined.
        ASSERT_FALSE(log.lines().empty());
        EXPECT_TRUE(log.contains("studio: cannot load")) << log.lines().front().text();
    }
};

// The control for the other tests: a refusal proves something only if the undamaged bytes load in
// both readers.
TEST_F(SceneFileDamageTest, TheGoodFileLoads) {
    std::string path = writeBytes("good.csb", goodBytes());
    EXPECT_TRUE(readScene(path));
    EXPECT_TRUE(readTimeline(path));
}

TEST_F(SceneFileDamageTest, MissingFileGivesNullAndALogLine) {
    LogCapture log{LogLevel::Warning};
    EXPECT_EQ(readScene("no/such/scene.csb"), nullptr);
    EXPECT_TRUE(log.contains("no/such/scene.csb"));
    EXPECT_TRUE(log.contains("not found"));
}

TEST_F(SceneFileDamageTest, EveryTruncationIsRejected) {
    std::vector<std::uint8_t> bytes = goodBytes();
    // Keeps the lengths below inside the vector: even kSceneHeaderSize + 1 is then at most the
    // full size.
    ASSERT_GT(bytes.size(), kSceneHeaderSize);
    for (std::size_t length : {std::size_t{0}, std::size_t{3}, kSceneHeaderSize - 1, kSceneHeaderSize,
                               kSceneHeaderSize + 1, bytes.size() / 2, bytes.size() - 1})
        expectRejected(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + long(length)),
                       "truncated to " + std::to_string(length));
    std::vector<std::uint8_t> padded = bytes;
    padded.push_back(0);
    expectRejected(padded, "one byte too many");
}

TEST_F(SceneFileDamageTest, EveryLengthShortOfTheWholeIsRefusedForWhatItIs) {
    // Each shorter length, one by one: too short for a header, or a payload shorter than the header says (found
    // before the checksum or the content are looked at).
    const std::vector<std::uint8_t> bytes = goodBytes();
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        std::string error;
        EXPECT_FALSE(decodeSceneDocument(bytes.data(), length, error)) << "length " << length;
        // At kSceneHeaderSize - 1 the header itself is incomplete; from kSceneHeaderSize on it can
        // be read, and the payload length it states does not match.
        const char* expected = length < kSceneHeaderSize ? "too short" : "truncated or padded";
        EXPECT_NE(error.find(expected), std::string::npos) << "length " << length << ": " << error;
    }
}

TEST_F(SceneFileDamageTest, EveryChangedPayloadByteIsCaughtByTheChecksum) {
    std::vector<std::uint8_t> bytes = goodBytes();
    for (std::size_t i = kSceneHeaderSize; i < bytes.size(); ++i) {
        std::vector<std::uint8_t> damaged = bytes;
        // XOR with a nonzero value changes any byte, so no pass tests undamaged data by chance:
        // 0x00 becomes 0x5A, 0x5A becomes 0x00.
        damaged[i] ^= 0x5A;
        std::string error;
        EXPECT_FALSE(decodeSceneDocument(damaged.data(), damaged.size(), error)) << "byte " << i;
        EXPECT_NE(error.find("checksum"), std::string::npos) << error;
    }
    expectRejected([&] { auto d = bytes; d[bytes.size() - 2] ^= 1; return d; }(), "a flipped bit");
}

TEST_F(SceneFileDamageTest, ForeignHeadersAreRejected) {
    std::vector<std::uint8_t> bytes = goodBytes();
    auto wrongMagic = bytes;
    wrongMagic[0] = 'X';
    expectRejected(wrongMagic, "wrong magic");
    auto newerVersion = bytes;
    newerVersion[4] = 2;
    expectRejected(newerVersion, "another version");
    // The zeros are sixteen '0' characters, not NUL bytes, at which the string would end; with the
    // 8-byte PNG signature that makes 24 bytes.
    std::string png = "\x89PNG\r\n\x1a\n0000000000000000";
    expectRejected(std::vector<std::uint8_t>(png.begin(), png.end()), "a picture file");
}

// Content that passes the checksum but breaks the format: caught by the same checks as the exporter's.
TEST_F(SceneFileDamageTest, WellFormedButInvalidContentIsRejected) {
    struct Case {
        const char* why;
        json content;
    };
    const Case cases[] = {
        {"not an object", json::array({1, 2})},
        {"other format", {{"format", "other"}, {"version", 1}, {"root", json::object()}}},
        {"newer content version", {{"format", "lollipop-scene"}, {"version", 2}, {"root", json::object()}}},
        {"wrong type", scene({{"position", "here"}})},
        {"unknown kind", scene({{"kind", "teapot"}})},
        {"frames out of order",
         scene(json::object(), {{"tracks", {{{"node", "a"}, {"property", "opacity"},
                                             {"frames", {{{"frame", 5}, {"value", 1}}, {{"frame", 2}, {"value", 1}}}}}}}})},
        {"huge tag", scene({{"tag", 1e300}})},
    };
    // Encoding directly skips exportSceneSource, which would refuse such content before there were
    // bytes to read.
    for (const Case& c : cases) expectRejected(encodeSceneBinary(c.content), c.why);
}

TEST_F(SceneFileDamageTest, DeeplyNestedContentIsRejectedWithoutExhaustingTheStack) {
    // 100 000 nested CBOR arrays: far past the nesting bound.
    std::vector<std::uint8_t> cbor(100000, 0x81);
    // The integer 0 fills the innermost one-element array, so the input is complete and only its
    // depth is wrong.
    cbor.push_back(0x00);
    std::string error;
    EXPECT_FALSE(decodeCbor(cbor.data(), cbor.size(), error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}

} // namespace
