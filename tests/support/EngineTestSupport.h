#pragma once
// Small helpers shared by the engine unit tests: a fresh engine per test and a node that records its lifecycle.
#include "TestTools.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace enginetest {

// One engine per test: a headless driver at 640 x 960 with no drawing, and a running, entered scene.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver_ = std::make_unique<engine::HeadlessDriver>(options());
        scene_ = engine::Scene::create();
        director().runWithScene(scene_);
        driver_->step(); // the scene enters during the first frame
    }
    void TearDown() override { driver_.reset(); }

    virtual engine::HeadlessDriver::Options options() const { return {}; }

    engine::HeadlessDriver& driver() { return *driver_; }
    engine::Director& director() { return *engine::Director::getInstance(); }
    engine::Scene* scene() { return scene_; }
    // Runs `frames` fixed 1/60 s frames.
    void frames(int count) { driver_->step(count); }

private:
    std::unique_ptr<engine::HeadlessDriver> driver_;
    engine::Scene* scene_ = nullptr; // held by the director
};

// Records the lifecycle moments of a node into a shared list, as "name:moment".
class RecordingNode : public engine::Node {
public:
    static RecordingNode* create(std::string name, std::vector<std::string>* journal) {
        auto* node = new RecordingNode();
        node->setName(std::move(name));
        node->journal_ = journal;
        node->autorelease();
        return node;
    }
    void onEnter() override {
        note("enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("enterFinished");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exitStarted");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Node::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Node::cleanup();
    }

private:
    void note(const char* moment) {
        if (journal_) journal_->push_back(getName() + ":" + moment);
    }
    std::vector<std::string>* journal_ = nullptr;
};

// A scene that records its lifecycle moments.
class RecordingScene : public engine::Scene {
public:
    static RecordingScene* create(std::string name, std::vector<std::string>* journal) {
        auto* scene = new RecordingScene();
        scene->init();
        scene->setName(std::move(name));
        scene->journal_ = journal;
        scene->autorelease();
        return scene;
    }
    void onEnter() override {
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("enterFinished");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exitStarted");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Scene::cleanup();
    }

private:
    void note(const char* moment) {
        if (journal_) journal_->push_back(getName() + ":" + moment);
    }
    std::vector<std::string>* journal_ = nullptr;
};

} // namespace enginetest
