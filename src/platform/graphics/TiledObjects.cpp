/*
 * Turns the objects drawn in a map's object layers into parts of the scene when the component is
 * created. OnCreate sorts objects by class and "template" property into solid colliders, camera
 * areas and template instances, and skips those with neither. WorldShape turns a drawn shape into
 * checked world points for all three routes, though templates use it only when their collider must
 * take the drawn outline. Collider and template entities are described as JSON, then built through
 * Template::FromJson and Instantiate. placed_ counts the entities made, and confinerSet_ lets one
 * camera area through.
 */
#include "platform/graphics/TiledObjects.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Template.h"
#include "platform/graphics/CameraConfiner.h"
#include "platform/graphics/TiledMap.h"
#include "platform/physics/PolygonCollider.h"

namespace kb {

KB_REFLECT(TiledObjects) {
  t.Field("map", &TiledObjects::map);
  t.Field("layer", &TiledObjects::layer);
}

namespace {

// Classes that are not templates: a shape of the level itself.
constexpr const char* kColliderClass = "Collider";
constexpr const char* kConfinerClass = "CameraConfiner";
constexpr int kEllipseSegments = 16;

// The template an object names: its "template" property, else its class.
std::string TemplatePathOf(const TiledObject& o) {
  // A bare word such as "Crate" becomes "templates/Crate.json". A name holding a slash or a dot,
  // such as "props/Crate.json", is already a path and is used unchanged.
  std::string name = o.properties.GetString("template", o.type);
  if (name.empty()) return "";
  if (name.find('/') == std::string::npos && name.find('.') == std::string::npos) return "templates/" + name + ".json";
  return name;
}

// The first component of this class on the template's root, or nullptr.
const nlohmann::json* RootComponent(const Template& t, const char* type) {
  // Looks only at the root's own component list, not at children. The is_object() test must come
  // before value(), which throws on anything but an object.
  const auto comps = t.root().find("components");
  if (comps == t.root().end() || !comps->is_array()) return nullptr;
  for (const auto& c : *comps)
    if (c.is_object() && c.value("type", "") == type) return &c;
  return nullptr;
}

const char* ShapeName(TiledShape s) {
  switch (s) {
    case TiledShape::Rectangle: return "rectangle";
    case TiledShape::Ellipse: return "ellipse";
    case TiledShape::Point: return "point";
    case TiledShape::Polygon: return "polygon";
    case TiledShape::Polyline: return "polyline";
    case TiledShape::Tile: return "tile";
  }
  return "shape";
}

// An object's shape in world units, checked. Closed shapes (rectangles, ellipses as 16
// points, polygons) come back counter-clockwise; a polyline keeps its drawn order.
bool WorldShape(const TiledMap& map, const TiledObject& o, Vec2 layerOffset, Vec2 origin, std::vector<Vec2>& out,
                std::string& why) {
  // Works on a copy because the layer offset is in Tiled pixels with y down, so it has to be added
  // before WorldOutline converts to world units. Later checks keep reading o.shape, since an
  // ellipse is relabelled as a polygon in the copy.
  TiledObject moved = o;
  moved.x += layerOffset.x;
  moved.y += layerOffset.y;
  if (o.shape == TiledShape::Ellipse) {
    // Around the centre of its box, turned with the object about its top-left corner.
    moved.shape = TiledShape::Polygon;
    // WorldOutline would return only the bounding box of an ellipse, so its points are made here,
    // relative to the box's top-left corner. For a 64 x 32 ellipse, i = 0 gives (64, 16) and i = 4
    // gives (32, 32), the middle of the bottom edge.
    moved.points.clear();
    for (int i = 0; i < kEllipseSegments; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kEllipseSegments;
      moved.points.push_back({o.width * 0.5f * (1.0f + std::cos(a)), o.height * 0.5f * (1.0f + std::sin(a))});
    }
  }
  // Written as a negated "greater than" so that a NaN size is refused along with zero and negative
  // ones.
  if ((o.shape == TiledShape::Rectangle || o.shape == TiledShape::Ellipse) && !(o.width > 0.0f && o.height > 0.0f)) {
    why = std::string("the ") + ShapeName(o.shape) + " has no area (width " + std::to_string(o.width) + ", height " +
          std::to_string(o.height) + ")";
    return false;
  }
  out = map.WorldOutline(moved);
  for (Vec2& p : out) p += origin;
  if (o.shape == TiledShape::Polyline) {
    for (Vec2 p : out)
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        why = "the polyline has a point that is not a finite number";
        return false;
      }
    // Used only to count points that lie more than 0.0001 units from the last one kept. The caller
    // still receives the full list, repeated points included.
    std::vector<Vec2> distinct;
    for (Vec2 p : out)
      if (distinct.empty() || Vec2::Distance(distinct.back(), p) > 1e-4f) distinct.push_back(p);
    if (distinct.size() < 2) {
      why = "the polyline needs at least 2 distinct points";
      return false;
    }
    return true;
  }
  if (o.shape == TiledShape::Point || o.shape == TiledShape::Tile) {
    why = std::string("a ") + ShapeName(o.shape) + " has no outline: draw a rectangle or a polygon";
    return false;
  }
  if (!PolygonCollider::IsValidOutline(out, why)) {
    why = std::string("the ") + ShapeName(o.shape) + " makes no area: " + why;
    return false;
  }
  // Shoelace sum, twice the signed area and positive for counter-clockwise with y up: (0,0),
  // (2,0), (2,1), (0,1) gives +4. A negative sum means clockwise, so the order is reversed.
  float area = 0.0f;
  for (size_t i = 0, j = out.size() - 1; i < out.size(); j = i++) area += out[j].x * out[i].y - out[i].x * out[j].y;
  if (area < 0.0f) std::reverse(out.begin(), out.end());
  return true;
}

// Bottom centre of the points' bounds: where a shaped entity stands.
Vec2 FootOf(const std::vector<Vec2>& pts) {
  // Needs at least one point, as pts[0] seeds the bounds. A box from (1, 2) to (3, 5) gives (2,
  // 2).
  float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y;
  for (Vec2 p : pts) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
  }
  return {(minX + maxX) * 0.5f, minY};
}

// Makes world points relative to the entity position `at`, so `at` must be the same position the
// entity is then given.
nlohmann::json LocalPoints(const std::vector<Vec2>& world, Vec2 at) {
  nlohmann::json pts = nlohmann::json::array();
  for (Vec2 p : world) pts.push_back({p.x - at.x, p.y - at.y});
  return pts;
}

// Splits "Component.field" (or "Child/Path:Component.field"); false when it names no field.
bool SplitField(const std::string& name, std::string& target, std::string& field) {
  // Splits at the last dot, so "Arm.L:Sprite.color" gives "Arm.L:Sprite" and "color". A dot at
  // either end is refused, and the outputs are then left untouched.
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return false;
  target = name.substr(0, dot);
  field = name.substr(dot + 1);
  return true;
}

}  // namespace

void TiledObjects::OnCreate() {
  if (!map) return;
  bool found = false;
  for (const TiledLayer& l : map->layers) {
    // An empty `layer` accepts every object layer; otherwise all object layers with that name are
    // used.
    if (l.kind != TiledLayerKind::Objects || (!layer.empty() && l.name != layer)) continue;
    found = true;
    for (const TiledObject& o : l.objects) {
      if (o.type.empty() && !o.properties.Has("template")) continue;
      const std::string place = map->path + ": layer '" + l.name + "', object " + std::to_string(o.id) +
                                (o.name.empty() ? "" : " '" + o.name + "'");
      // A "template" property takes precedence over the two reserved classes, so a "Collider"
      // object that has one is placed as a template.
      if (o.type == kColliderClass && !o.properties.Has("template")) {
        placed_ += PlaceCollider(l, o, place) ? 1 : 0;
        continue;
      }
      if (o.type == kConfinerClass && !o.properties.Has("template")) {
        ConfineCamera(l, o, place);
        continue;
      }
      placed_ += PlaceTemplate(l, o, place) ? 1 : 0;
    }
  }
  // Only a layer asked for by name is reported as missing. A map without object layers is accepted
  // when `layer` is empty.
  if (!found && !layer.empty())
    Log::Error("entity '" + entity().Path() + "', component 'TiledObjects', field 'layer': the map " + map->path +
               " has no object layer '" + layer + "'");
}

bool TiledObjects::PlaceTemplate(const TiledLayer& l, const TiledObject& o, const std::string& place) {
  const std::string path = TemplatePathOf(o);
  std::string error;
  auto tmpl = engine().assets().Get<Template>(path, &error);
  if (!tmpl) {
    Log::Error(place + ": no template " + path + " (" + error + ")");
    return false;
  }
  const float ppu = map->pixelsPerUnit;
  // Where it stands: the point, or the bottom centre of its rectangle, tile or outline.
  const float bottom = o.shape == TiledShape::Tile ? o.y : o.y + o.height;
  // Tiled anchors a tile object at its bottom-left corner and a rectangle at its top-left, hence
  // the two ways to find the bottom. A 32 x 64 rectangle at (64, 96) stands at (80, 160).
  const Vec2 at = o.shape == TiledShape::Point ? Vec2{o.x, o.y} : Vec2{o.x + o.width * 0.5f, bottom};
  Vec2 world = map->PixelToWorld(at + l.offset) + entity().Position();
  nlohmann::json overrides = nlohmann::json::object();
  nlohmann::json added = nlohmann::json::array();

  // The shape becomes the area of the template's collider.
  const nlohmann::json* box = RootComponent(*tmpl, "BoxCollider");
  const nlohmann::json* polygon = RootComponent(*tmpl, "PolygonCollider");
  const nlohmann::json* edges = RootComponent(*tmpl, "EdgeCollider");
  const bool outlined = o.shape == TiledShape::Polygon || o.shape == TiledShape::Polyline ||
                        o.shape == TiledShape::Ellipse || (o.shape == TiledShape::Rectangle && o.rotation != 0.0f);
  // The offset lifts the box by half its height because the entity stands at the bottom centre. At
  // 32 pixels per unit, 64 x 32 pixels gives size (2, 1) and offset (0, 0.5). A rectangle without
  // area leaves a box template at its own size.
  if (o.shape == TiledShape::Rectangle && !outlined && o.width > 0 && o.height > 0 && box && !polygon && !edges) {
    const float w = o.width / ppu, h = o.height / ppu;
    overrides["BoxCollider"] = {{"size", {w, h}}, {"offset", {0.0f, h * 0.5f}}};
  } else if ((outlined && (box || polygon || edges)) || (o.shape == TiledShape::Rectangle && (polygon || edges))) {
    std::vector<Vec2> shape;
    std::string why;
    if (!WorldShape(*map, o, l.offset, entity().Position(), shape, why)) {
      Log::Error(place + ": " + why);
      return false;
    }
    const bool line = o.shape == TiledShape::Polyline;
    // Closed shapes move the entity to the foot of the real outline, rotation included; a polyline
    // keeps the position found above. This must precede LocalPoints, which measures from the final
    // position.
    if (!line) world = FootOf(shape);
    const nlohmann::json points = LocalPoints(shape, world);
    // An EdgeCollider is tried first, since it can take both open lines and closed outlines. The
    // branches below need an area.
    if (edges) {
      overrides["EdgeCollider"] = {{"points", points}, {"loop", !line}};
    } else if (line) {
      Log::Error(place + ": a polyline encloses no area, and " + path + " takes an area: draw a polygon");
      return false;
    } else if (polygon) {
      overrides["PolygonCollider"] = {{"points", points}};
    } else {
      // A box template drawn as another shape: the same collider, shaped as drawn.
      nlohmann::json shaped = {{"type", "PolygonCollider"}};
      // Carries over the box's other settings but not its geometry. "enabled" is left out too, so
      // the new polygon does not inherit it, while the box itself is switched off below.
      for (auto it = box->begin(); it != box->end(); ++it)
        if (it.key() != "type" && it.key() != "size" && it.key() != "offset" && it.key() != "enabled")
          shaped[it.key()] = it.value();
      shaped["points"] = points;
      added.push_back(std::move(shaped));
      overrides["BoxCollider"] = {{"enabled", false}};
    }
  }
  // Runs after the shape overrides, so a property such as "BoxCollider.size" replaces the value
  // taken from the drawing.
  for (const TiledProperty& p : o.properties.list) {
    if (p.name == "template") continue;
    std::string target, field;
    if (!SplitField(p.name, target, field)) {
      Log::Error(place + ": property '" + p.name + "' is not a field (name it Component.field)");
      continue;
    }
    overrides[target][field] = p.value;
  }
  nlohmann::json element = {{"template", path},
                            {"name", o.name.empty() ? tmpl->root().value("name", path) : o.name},
                            {"position", {world.x, world.y}},
                            {"overrides", overrides}};
  if (!added.empty()) element["components"] = std::move(added);
  // Problems of the placed entity (an unknown field...) are reported at the object.
  const auto placedTemplate = Template::FromJson(std::move(element), place);
  return engine().Instantiate(*placedTemplate, world) != nullptr;
}

bool TiledObjects::PlaceCollider(const TiledLayer& l, const TiledObject& o, const std::string& place) {
  std::vector<Vec2> shape;
  std::string why;
  if (!WorldShape(*map, o, l.offset, entity().Position(), shape, why)) {
    Log::Error(place + ": " + why);
    return false;
  }
  const bool line = o.shape == TiledShape::Polyline;
  // A strip is anchored at its first point, a closed shape at its bottom centre.
  const Vec2 at = line ? shape.front() : FootOf(shape);
  // A polyline is a strip of edges; a closed shape a solid polygon, or with "oneSided"
  // one smooth loop that bodies slide along without catching on its corners.
  const bool loop = !line && o.properties.GetBool("oneSided", false);
  nlohmann::json collider = {{"type", line || loop ? "EdgeCollider" : "PolygonCollider"},
                             {"points", LocalPoints(shape, at)}};
  if (loop) collider["loop"] = true;
  // The new entity takes this entity's layer unless a "layer" property replaces it in the loop
  // below.
  nlohmann::json element = {{"name", o.name.empty() ? "Collider " + std::to_string(o.id) : o.name},
                            {"position", {at.x, at.y}},
                            {"layer", engine().project().LayerName(entity().layer())}};
  nlohmann::json others = nlohmann::json::array();
  for (const TiledProperty& p : o.properties.list) {
    if (p.name == "layer" || p.name == "tag") {
      element[p.name] = p.value;
      continue;
    }
    if (p.name == "oneSided" && !line) continue;  // chose the loop above
    std::string target, field;
    if (!SplitField(p.name, target, field)) {
      collider[p.name] = p.value;  // a field of the collider: isTrigger, friction, oneSided...
      continue;
    }
    if (target.find_first_of("/:") != std::string::npos) {
      Log::Error(place + ": property '" + p.name + "': a collider has no children (name it Component.field)");
      continue;
    }
    // Gathers properties by component, so "A.x" and "A.y" fill one entry of type "A". The iterator
    // is fetched again after push_back, which may have invalidated it.
    auto same = std::find_if(others.begin(), others.end(), [&](const nlohmann::json& c) { return c["type"] == target; });
    if (same == others.end()) {
      others.push_back({{"type", target}});
      same = others.end() - 1;
    }
    (*same)[field] = p.value;
  }
  if (loop) collider["oneSided"] = true;
  nlohmann::json components = nlohmann::json::array({collider});
  for (auto& c : others) components.push_back(std::move(c));
  element["components"] = std::move(components);
  const auto placedTemplate = Template::FromJson(std::move(element), place);
  return engine().Instantiate(*placedTemplate, at) != nullptr;
}

void TiledObjects::ConfineCamera(const TiledLayer& l, const TiledObject& o, const std::string& place) {
  // Refused here because WorldShape accepts polylines as valid.
  if (o.shape == TiledShape::Polyline) {
    Log::Error(place + ": a camera area is a closed shape: draw a rectangle or a polygon, not a polyline");
    return;
  }
  std::vector<Vec2> shape;
  std::string why;
  if (!WorldShape(*map, o, l.offset, entity().Position(), shape, why)) {
    Log::Error(place + ": " + why);
    return;
  }
  CameraConfiner* confiner = engine().FindFirst<CameraConfiner>(true);
  if (!confiner) {
    Log::Error(place + ": the scene has no CameraConfiner to take this camera area");
    return;
  }
  // The flag is set only once a shape has been handed over, so an area rejected earlier does not
  // block a later valid one.
  if (confinerSet_) {
    Log::Error(place + ": a second camera area; the first one drawn is kept");
    return;
  }
  // These points stay in world units, unlike collider points, which are made relative to their
  // entity.
  confiner->SetBoundingShape(shape);
  confinerSet_ = true;
}

}  // namespace kb
