#pragma once
// Private to the physics service: turns a collider's shapes, given in its entity's local
// space, into Box2D fixtures on the body it moves with.

#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace kb {

class Collider;

class ShapeBuilder {
 public:
  /// Pose of the collider's local space in the body's space: a point p of the collider
  /// lands at position + rotate(rotation, scale * p).
  struct Pose {
    Vec2 position;
    float rotation = 0.0f;  // degrees
    Vec2 scale{1.0f, 1.0f};
  };

  ShapeBuilder(b2Body& body, const b2FixtureDef& material, Pose pose, std::vector<b2Fixture*>& out);

  /// A box of `size` centred at `centre`, turned by `degrees`.
  bool AddBox(Vec2 centre, Vec2 size, float degrees = 0.0f);
  /// A circle; a non-uniform scale uses its larger axis.
  bool AddCircle(Vec2 centre, float radius);
  /// A simple polygon, convex or not, of any number of points in either winding.
  bool AddPolygon(const std::vector<Vec2>& points);
  /// A line strip (closed when `loop`). Two-sided edges unless `oneSided`: then one smooth
  /// chain that blocks bodies to the right of its direction of travel (solid on the left).
  bool AddEdges(const std::vector<Vec2>& points, bool loop, bool oneSided);

  /// Why the last Add failed.
  const std::string& error() const { return error_; }
  /// Reports a problem found by the collider itself; returns false.
  bool Fail(std::string why) {
    error_ = std::move(why);
    return false;
  }

 private:
  Vec2 Apply(Vec2 local) const;
  void Create(const b2Shape& shape);

  b2Body& body_;
  b2FixtureDef material_;
  Pose pose_;
  std::vector<b2Fixture*>& out_;
  std::string error_;
};

/// Splits a simple polygon into convex pieces Box2D accepts (at most 8 points each,
/// counter-clockwise, no slivers). Returns false with `error` set when the points make no
/// polygon (fewer than 3 distinct points, no area, edges that cross).
bool DecomposePolygon(std::vector<Vec2> points, std::vector<std::vector<Vec2>>& pieces, std::string& error);

}  // namespace kb
