// Input scripts: the parser, and a run of what it accepts against a small scene (scripts short enough to run fast).
#include "FuzzSupport.h"

#include "engine/base/CheckedNumber.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/InputScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    engine::FileUtils::getInstance().setWritablePath(fuzz::scratchFolder());
    engine::Scene* scene = engine::Scene::create();
    // Gives the scene two named nodes at the same position, built once and shared by the inputs
    // that follow.
    for (const char* name : {"a", "b"}) {
        engine::Node* node = engine::Node::create();
        node->setName(name);
        node->setPosition({100, 200});
        scene->addChild(node);
    }
    fuzz::driver().director().runWithScene(scene);
    fuzz::driver().step();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto script = engine::InputScript::parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!script) {
        if (error.rfind("line ", 0) != 0) __builtin_trap(); // every refusal names its line
        return 0;
    }
    double seconds = 0;
    for (const auto& command : script->commands()) {
        const std::string& c = command.words[0];
        // A wait or repeat until something holds may take all of its time limit (a repeat's last round a little more).
        if ((c == "wait" && command.words[1] == "until") || c == "repeat")
            seconds += engine::InputScript::awaitedSeconds(command);
        else if (c == "wait" || c == "hold" || c == "drag")
            seconds += engine::parseNumberText(command.words.back()).value_or(0);
    }
    if (seconds <= 2 && script->commands().size() <= 64) script->run(fuzz::driver(), [](const std::string&) { return false; });
    fuzz::endInput();
    return 0;
}
