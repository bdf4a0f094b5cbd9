#pragma once
#include <vector>

namespace engine {

class Ref;

// Holds the references handed over by `Ref::autorelease` until the end of the frame.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void add(Ref* object);
    // Releases everything added so far; objects autoreleased while draining go into the next drain.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

} // namespace engine
