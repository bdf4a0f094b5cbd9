// XML property lists (sprite sheets and particle files are written in them): the parser, every typed read of every
// value, and the geometry strings sheets use.
#include "FuzzSupport.h"

#include "engine/base/PropertyList.h"

namespace {
void readAll(const engine::PlistValue& value) {
    value.asBool();
    value.asInteger();
    value.asReal();
    if (value.isString()) {
        engine::plist::parseRect(value.asString());
        engine::plist::parseVec2(value.asString());
        engine::plist::parseSize(value.asString());
        engine::plist::decodeBase64(value.asString());
    }
    for (const auto& item : value.asArray()) readAll(item);
    for (const auto& [key, item] : value.asDict()) {
        if (value.find(key) != &item) __builtin_trap();
        readAll(item);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto root = engine::plist::parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (root) readAll(*root);
    else if (error.empty()) __builtin_trap(); // a refusal says why
    return 0;
}
