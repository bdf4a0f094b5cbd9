#pragma once
#include "engine/base/Math.h"

// The fixed 640 × 960 design size stretched along the long side to the device's aspect; set once at start.
class CMVisibleRect {
public:
    static void setupVisibleRect(float designWidth, float designHeight);

    static engine::Size getDesignSize() { return designSize_; }
    static float getRealDesignScale() { return realDesignScale_; }
    static engine::Size getRealDesignSize() { return realDesignSize_; }
    static engine::Vec2 getDesignOffset() { return designOffset_; }
    static engine::Vec2 getDesignCenter() { return {designSize_.width * 0.5f, designSize_.height * 0.5f}; }
    static engine::Vec2 getCenterOfScene();

private:
    static engine::Size designSize_;
    static float realDesignScale_;
    static engine::Size realDesignSize_;
    static engine::Vec2 designOffset_;
};
