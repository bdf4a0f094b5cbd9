#pragma once
#include "components/OrvPolygon.h"
#include "components/TouchComponent.h"

#include <optional>
#include <vector>

// How a TouchMoveComponent moves its node and what it reports.
enum MoveComponentType {
    // Dragged; dropped with the check point outside every target, it springs back to its start.
    kMoveBackOutsideTarget = 0,
    // Follows the finger only while the check point (or check polygon) stays inside a target.
    kMoveInsideTarget = 1,
    // Follows the finger and reports the target under the check point on every move.
    kMoveReportTarget = 2,
    // Dragged freely.
    kMoveFree = 3,
};

// Drags its node with the finger and tells whether a check point of the node lies in one of its target shapes
// (world coordinates). The node is raised to z-order 500 while dragged.
class TouchMoveComponent : public TouchComponent {
    DECLARE_DYNCLASS(TouchMoveComponent)
public:
    static constexpr int kRaisedZOrder = 500;
    static constexpr int kBackActionTag = 999;
    static constexpr float kStandDelay = 0.4f;
    static constexpr float kBackDuration = 0.2f;

    bool isCotain(engine::Touch* touch) override;
    bool touchBeganLis(engine::Touch* touch, engine::Event* event) override;
    void touchMoveLis(engine::Touch* touch, engine::Event* event) override;
    void touchEndLis(engine::Touch* touch, engine::Event* event) override;
    void touchCanceLis(engine::Touch* touch, engine::Event* event) override;

    virtual bool getBrintTop() const { return brintTop; }
    virtual void setBrintTop(bool raise) { brintTop = raise; }
    virtual int getMoveType() const { return moveType; }
    virtual void setMoveType(int type);
    virtual OrvPolygon* getCheckPolygon() const { return checkPolygon.get(); }
    virtual void setCheckPolygon(OrvPolygon* polygon) { checkPolygon = polygon; }
    virtual engine::Vec2 getCheckPoint() const { return checkPoint; }
    virtual void setCheckPoint(engine::Vec2 fraction) { checkPoint = fraction; }
    virtual engine::Vec2 getLocationPoint() const { return locationPoint; }
    virtual void setLocationPoint(engine::Vec2 location) { locationPoint = location; }
    // Where the check point would be (world) if the node stood at `position` in its parent.
    virtual engine::Vec2 getCheckPointInPoints(engine::Vec2 position);
    // Sends the node back to where it stood before its first drag (elastic, 0.2 s), then "ComponentTouchCancle".
    virtual void backToStart();
    virtual void checkTouchMove(float elapsed);
    virtual void bakeToStartEnd(float elapsed);

    void setTarget(OrvPolygon* target);
    void setTargets(const std::vector<OrvPolygon*>& shapes);
    void removeTargets(std::size_t index);
    void removeTargets(OrvPolygon* target);
    const std::vector<engine::RefPtr<OrvPolygon>>& getTargets() const { return targets; }
    // The first target that contains the point, or -1.
    int getTargetIndex(engine::Vec2 point) const;
    // The check point is inside a target now.
    bool checkInlimit();

    void setOrnagnalPos(engine::Vec2 position) { ornagnalPos = position; }
    engine::Vec2 getOrnagnalPos() const { return ornagnalPos.value_or(engine::Vec2{}); }
    int getOldZorder() const { return savedZOrder.value_or(0); }

protected:
    TouchMoveComponent() = default;

    void raise(engine::Node* node);
    void restoreZOrder(engine::Node* node);
    void endStandCheck();
    // The index of the target that takes the check polygon when the finger is at `worldTouch`, or -1.
    int checkPolygonTargetIndex(engine::Node* node, engine::Vec2 worldTouch) const;

    bool brintTop = true;
    MoveComponentType moveType = kMoveFree;
    engine::RefPtr<OrvPolygon> checkPolygon;
    engine::Vec2 checkPoint{0.5f, 0.5f};
    engine::Vec2 locationPoint;
    std::optional<int> savedZOrder;
    std::optional<engine::Vec2> ornagnalPos;
    std::vector<engine::RefPtr<OrvPolygon>> targets;
    bool moving = false;
};
