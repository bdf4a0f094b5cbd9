#pragma once
#include "engine/base/Ref.h"

#include <string>

namespace engine {

class Node;

// A named behaviour attached to one node. The owner holds one reference; a node has at most one component of a
// given name.
class Component : public Ref {
public:
    static Component* create();
    virtual bool init() { return true; }

    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Node* getOwner() const { return owner_; }
    void setOwner(Node* owner) { owner_ = owner; }

    // Called every frame while the owner is on stage.
    virtual void update(float dt);
    virtual void onEnter() {}
    virtual void onExit() {}
    // Attach and detach notifications, called by the owner after/before it changes its component list.
    virtual void onAdd() {}
    virtual void onRemove() {}

protected:
    Component() = default;
    std::string name_;
    Node* owner_ = nullptr;
    bool enabled_ = true;
};

} // namespace engine
