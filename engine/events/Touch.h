/*
 * Records where a touch started, where it was and where it is now, so that listeners can read its
 * movement.
 */
#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger. Locations are in design units, origin lower left.
class Touch : public Ref {
public:
    static Touch* create(int id, Vec2 location);
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // The old location is saved before it is overwritten: from (10, 10), moveTo (13, 14) gives a
    // delta of (3, 4).
    void moveTo(Vec2 location) { previous_ = location_; location_ = location; }

private:
    Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}
    int id_;
    Vec2 location_, previous_, start_;
};

} // namespace engine
