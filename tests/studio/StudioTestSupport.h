#pragma once
#include "GameFixture.h"
#include "TestTools.h"

#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/studio/SceneBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Scene sources written by the test, exported in-process by the exporter's own code, saved as .csb files in the
// test's temporary folder.
class StudioFixture : public GameFixture {
protected:
    using GameFixture::GameFixture;

    // A scene object around `root` (and `timeline` when given).
    static nlohmann::json scene(nlohmann::json root, nlohmann::json timeline = nullptr) {
        nlohmann::json s = {{"format", "lollipop-scene"}, {"version", 1}, {"root", std::move(root)}};
        if (!timeline.is_null()) s["timeline"] = std::move(timeline);
        return s;
    }

    // Exports the source and writes it as NAME.csb; returns its full path.
    std::string writeScene(const std::string& name, const nlohmann::json& source) {
        std::string error;
        auto bytes = engine::studio::exportSceneSource(source.dump(), error);
        EXPECT_TRUE(bytes) << error;
        if (!bytes) return {};
        return writeBytes(name, *bytes);
    }

    // A plain PNG picture of that size in the temporary folder; returns its full path.
    std::string writePicture(const std::string& name, int width, int height, engine::Color4B fill = {200, 80, 40, 255}) {
        std::string path = temporaryFolder() + name;
        engine::Image* image = engine::Image::createBlank(width, height, fill);
        EXPECT_TRUE(image && image->saveToFile(path));
        return path;
    }

    std::string writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::string path = temporaryFolder() + name;
        EXPECT_TRUE(engine::FileUtils::writeFile(path, bytes.data(), bytes.size()));
        return path;
    }
};
