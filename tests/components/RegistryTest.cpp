// Every component class can be made from its class name, and carries that name as its component name (so a node
// finds it by it); unknown names give nothing.
#include "ComponentFixture.h"

using namespace components_test;

namespace {

class Registry : public ComponentFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(Registry, TheClassNameMakesAComponentOfThatName) {
    const std::string name = GetParam();
    DynObject* made = DynObject::createDynObject(name);
    auto* component = dynamic_cast<OrvComponent*>(made);
    ASSERT_NE(component, nullptr) << name;
    EXPECT_EQ(component->getName(), name);
    EXPECT_EQ(component->getClassInfo()->name, name);

    engine::Node* holder = engine::Node::create();
    EXPECT_TRUE(holder->addComponent(component));
    EXPECT_EQ(holder->getComponent(name), component);
}

INSTANTIATE_TEST_SUITE_P(Components, Registry,
                         ::testing::Values("OrvComponent", "TouchComponent", "TouchMoveComponent", "MoveHideShade",
                                           "TouchNodeComponent", "TouchLineComonent", "InertiaComponent",
                                           "PercentChangeComponent", "TimerChangeComponent"));

TEST_F(ComponentFixture, AnUnknownClassNameMakesNothing) {
    EXPECT_EQ(DynObject::createDynObject("TouchMoveComponant"), nullptr);
    EXPECT_EQ(DynObject::createDynObject(""), nullptr);
}

} // namespace
