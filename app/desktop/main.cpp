#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"

int main() {
    using namespace engine;
    Director* director = Director::getInstance();
    director->setOpenGLView(NullView::create({640, 960}));
    director->runWithScene(Scene::create());
    for (int i = 0; i < 60; ++i) director->mainLoop(1.0f / 60);
    Director::destroyInstance();
    return 0;
}
