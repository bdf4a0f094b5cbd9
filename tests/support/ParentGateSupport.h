#pragma once
// Finding and answering the grown-ups' question in screen tests, as a parent would: wait for it to take input, type
// the sum on its keys, tap the tick.
#include "helpers/ParentGate.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace gatetest {

// The gate on the running scene, if any.
inline ParentGate* openGate() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* gate = dynamic_cast<ParentGate*>(child)) return gate;
    return nullptr;
}

// Steps until the gate takes input (its "in" has played); whether it did within two seconds.
inline bool waitForInput(engine::HeadlessDriver& driver, ParentGate* gate) {
    for (int i = 0; i < 120 && gate->getIsChange(); ++i) driver.step();
    return !gate->getIsChange();
}

// Taps the keys of `digits` and then the tick.
inline void typeAndConfirm(engine::HeadlessDriver& driver, ParentGate* gate, const std::string& digits) {
    for (char digit : digits) driver.tap(gate->getPosinWord(ParentGate::kKeyPrefix + std::string(1, digit)));
    driver.tap(gate->getPosinWord(MyDialog::okName));
}

// Answers the open gate rightly and steps until it has gone.
inline void passGate(engine::HeadlessDriver& driver) {
    ParentGate* gate = openGate();
    ASSERT_NE(gate, nullptr) << "no grown-ups' question is open";
    ASSERT_TRUE(waitForInput(driver, gate)) << "the question never took input";
    typeAndConfirm(driver, gate, std::to_string(gate->getAnswer()));
    for (int i = 0; i < 120 && openGate(); ++i) driver.step();
    ASSERT_EQ(openGate(), nullptr) << "the question stayed after the right answer";
}

} // namespace gatetest
