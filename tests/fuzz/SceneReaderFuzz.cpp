// Fuzz target of the scene-file reader: libFuzzer feeds it bytes; it must never crash, hang or leak.
// The first byte picks what the rest is: even, a whole .csb file (header, checksum, CBOR); odd, a bare CBOR payload,
// so the fuzzer also reaches the content checks that a checksum would otherwise keep it from.
#include "engine/studio/SceneBinary.h"
#include "engine/studio/SceneDocumentParser.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string error;
    std::optional<nlohmann::json> scene = (data[0] & 1) ? engine::studio::decodeCbor(data + 1, size - 1, error)
                                                        : engine::studio::decodeSceneBinary(data + 1, size - 1, error);
    if (scene) engine::studio::parseSceneDocument(*scene, error);
    return 0;
}
