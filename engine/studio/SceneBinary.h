#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The compact scene file (.csb): a 16-byte header, then the scene as CBOR.
//   bytes 0-3   magic "LPSB"
//   bytes 4-5   binary version, little endian (1)
//   bytes 6-7   reserved, 0
//   bytes 8-11  payload length, little endian
//   bytes 12-15 CRC-32 of the payload, little endian
// The checksum lets the reader reject a damaged file before it looks at its content.
namespace engine::studio {

constexpr std::uint16_t kSceneBinaryVersion = 1;
constexpr std::size_t kSceneHeaderSize = 16;
constexpr std::size_t kMaxScenePayload = 64u << 20;
constexpr int kMaxCborDepth = 200;

std::uint32_t crc32(const std::uint8_t* data, std::size_t size);

// Header followed by the CBOR of `scene`.
std::vector<std::uint8_t> encodeSceneBinary(const nlohmann::json& scene);
// Checks the header and checksum and decodes the CBOR payload.
std::optional<nlohmann::json> decodeSceneBinary(const std::uint8_t* data, std::size_t size, std::string& error);
// Decodes CBOR with a bound on nesting, so hostile input cannot exhaust the stack.
std::optional<nlohmann::json> decodeCbor(const std::uint8_t* data, std::size_t size, std::string& error);

// The exporter's whole job: a JSON source checked against the format, then encoded. Never throws.
std::optional<std::vector<std::uint8_t>> exportSceneSource(std::string_view jsonText, std::string& error);

} // namespace engine::studio
