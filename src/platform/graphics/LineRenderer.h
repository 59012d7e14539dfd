#pragma once
// A line through two or more points (a grappling rope, a laser sight), `width` world
// units wide, its colour blending from startColor to endColor along it. Points are in
// world space, or in the entity's local space when useWorldSpace is false.

#include <vector>

#include "platform/core/Math.h"
#include "platform/graphics/Renderer.h"

namespace kb {

class LineRenderer : public Renderer {
 public:
  std::vector<Vec2> points;
  float width = 0.06f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  bool useWorldSpace = true;

  /// Sets the number of points (new ones at the origin).
  void SetPositionCount(int count) { points.resize(static_cast<size_t>(count < 0 ? 0 : count)); }
  int PositionCount() const { return static_cast<int>(points.size()); }
  /// Sets one point; out-of-range indices are ignored (logged).
  void SetPosition(int index, Vec2 p);
  Vec2 GetPosition(int index) const;
  /// Sets both colours.
  void SetColor(Color c) { startColor = endColor = c; }

  bool WorldBounds(Rect& out) const override;
  void Draw(RenderContext& ctx) override;

 private:
  Vec2 World(size_t i) const;
};

}  // namespace kb
