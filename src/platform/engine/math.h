#pragma once
// Small value types shared by the engine and the app: vectors, a rotation quaternion,
// colours and rectangles. Plain aggregates, cheap to copy, described for reflection.

#include <boost/describe.hpp>
#include <cmath>

namespace pelko {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2, Vec2) = default;
  [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y); }
};
BOOST_DESCRIBE_STRUCT(Vec2, (), (x, y))

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  friend bool operator==(Vec3, Vec3) = default;
  [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y + z * z); }
  static Vec3 One() { return {1, 1, 1}; }
};
BOOST_DESCRIBE_STRUCT(Vec3, (), (x, y, z))

// Rotation as a unit quaternion (x, y, z, w).
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  friend bool operator==(Quat, Quat) = default;
  friend Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  [[nodiscard]] Vec3 Rotate(Vec3 v) const {
    const Vec3 u{x, y, z};
    const auto cross = [](Vec3 a, Vec3 b) {
      return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
  }
  // Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
  static Quat Euler(float xDeg, float yDeg, float zDeg);
  [[nodiscard]] Vec3 EulerAngles() const;
};
BOOST_DESCRIBE_STRUCT(Quat, (), (x, y, z, w))

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color, Color) = default;
};
BOOST_DESCRIBE_STRUCT(Color, (), (r, g, b, a))

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(Rect, Rect) = default;
  [[nodiscard]] bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
};
BOOST_DESCRIBE_STRUCT(Rect, (), (x, y, width, height))

}  // namespace pelko
