/*
 * Small value types for 2D and 3D geometry: points, sizes, rectangles, affine transforms and a 4x4
 * matrix, plus angle and clamping helpers. They hold plain floats and own nothing, so copying them
 * is cheap and they share no state. Rect is built from a Vec2 origin and a Size, and its edge
 * getters feed the hit tests, the union and AffineTransform::applyToRect. That last method sends
 * corners through apply and returns the box around them.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
inline float degreesToRadians(float degrees) { return degrees * kPi / 180.0f; }
inline float radiansToDegrees(float radians) { return radians * 180.0f / kPi; }

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison of both floats; results of arithmetic are better compared with nearlyEqual.
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    float distance(Vec2 o) const { return (*this - o).length(); }
    float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise from this vector with y pointing up: (1,0) cross
    // (0,1) is 1, and swapping the two gives -1.
    float cross(Vec2 o) const { return x * o.y - y * o.x; }
    // A zero vector has no direction, so it comes back as zero instead of being divided by a zero
    // length.
    Vec2 normalized() const { float l = length(); return l > 0 ? Vec2{x / l, y / l} : Vec2{}; }
    // Angle of the vector from the x axis, counter-clockwise, in radians.
    float angle() const { return std::atan2(y, x); }
    // t is not clamped, so values outside 0 to 1 extrapolate: from 2 to 6, t = 0.25 gives 3 and t
    // = 1.5 gives 8.
    static Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

// Compares each axis on its own, so the accepted area is a square around b, not a circle; a
// difference equal to epsilon still passes.
inline bool nearlyEqual(Vec2 a, Vec2 b, float epsilon = 1e-3f) {
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon;
}

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;
    bool isZero() const { return width == 0 && height == 0; }
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }
    Vec2 center() const { return {getMidX(), getMidY()}; }

    // Edges included, as a touch on the border of a button counts.
    bool containsPoint(Vec2 p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Looks for a gap on either axis and negates the result. The comparisons are strict, so
    // rectangles that only share an edge intersect: x ranges 0 to 10 and 10 to 20 count.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // A zero-sized rectangle still contributes its origin: a default Rect joined with {5,5,2,2}
    // gives {0,0,7,7}. Start from the first real rectangle when accumulating bounds.
    Rect unionWith(const Rect& r) const {
        float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
        float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out tx and ty, because a direction or an offset must not move with the translation.
    Vec2 applyToVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this ∘ other: applies `other` first, then this.
    AffineTransform operator*(const AffineTransform& o) const {
        // Order matters: translation(10,0) * scaling(2,2) takes (1,1) to (2,2) and then to (12,2),
        // while the reverse product gives (22,2).
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    AffineTransform inverted() const {
        // A zero determinant means the transform flattens the plane and cannot be undone; the
        // caller then gets identity. Otherwise, with a = d = 2 and tx = 10, det is 4 and the
        // inverse has a = 0.5 and tx = -5, which takes x = 12 back to 1.
        float det = a * d - b * c;
        if (det == 0) return identity();
        float inv = 1.0f / det;
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
    // Needs all four corners, since a rotation can make any of them the extreme one. A quarter
    // turn (a=0, b=1, c=-1, d=0) takes {0,0,4,2} to {-2,0,2,4}. For other angles the result is the
    // enclosing box, larger than the turned shape.
    Rect applyToRect(const Rect& r) const {
        Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                     apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (const Vec2& q : p) {
            minX = std::min(minX, q.x); maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y); maxY = std::max(maxY, q.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
};

// Column-major 4x4 matrix for projections and the 3D grid effects.
struct Mat4 {
    // The element at row r, column c is m[c * 4 + r]; the defaults form the identity.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    static Mat4 lookAt(Vec3 eye, Vec3 center, Vec3 up);
    static Mat4 fromAffine(const AffineTransform& t);
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const; // with perspective divide
};

// Expects lo <= hi. A NaN fails both comparisons and comes back unchanged.
template <class T>
constexpr T clampValue(T v, T lo, T hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace engine
