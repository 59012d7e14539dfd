#include "platform/graphics/TiledObjects.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Template.h"
#include "platform/graphics/TiledMap.h"

namespace kb {

KB_REFLECT(TiledObjects) {
  t.Field("map", &TiledObjects::map);
  t.Field("layer", &TiledObjects::layer);
}

namespace {

// The template an object names: its "template" property, else its class.
std::string TemplatePathOf(const TiledObject& o) {
  std::string name = o.properties.GetString("template", o.type);
  if (name.empty()) return "";
  if (name.find('/') == std::string::npos && name.find('.') == std::string::npos) return "templates/" + name + ".json";
  return name;
}

bool HasRootComponent(const Template& t, const char* type) {
  const auto comps = t.root().find("components");
  if (comps == t.root().end() || !comps->is_array()) return false;
  for (const auto& c : *comps)
    if (c.is_object() && c.value("type", "") == type) return true;
  return false;
}

}  // namespace

void TiledObjects::OnCreate() {
  if (!map) return;
  const float ppu = map->pixelsPerUnit;
  bool found = false;
  for (const TiledLayer& l : map->layers) {
    if (l.kind != TiledLayerKind::Objects || (!layer.empty() && l.name != layer)) continue;
    found = true;
    for (const TiledObject& o : l.objects) {
      const std::string path = TemplatePathOf(o);
      if (path.empty()) continue;
      const std::string place = map->path + ": layer '" + l.name + "', object " + std::to_string(o.id) +
                                (o.name.empty() ? "" : " '" + o.name + "'");
      std::string error;
      auto tmpl = engine().assets().Get<Template>(path, &error);
      if (!tmpl) {
        Log::Error(place + ": no template " + path + " (" + error + ")");
        continue;
      }
      // Where it stands: the point, or the bottom centre of its rectangle or tile.
      const float bottom = o.shape == TiledShape::Tile ? o.y : o.y + o.height;
      Vec2 at = o.shape == TiledShape::Point ? Vec2{o.x, o.y} : Vec2{o.x + o.width * 0.5f, bottom};
      if (o.shape == TiledShape::Polygon || o.shape == TiledShape::Polyline) at = {o.x, o.y};
      const Vec2 offset{l.offset.x, l.offset.y};
      Vec2 world = map->PixelToWorld(at + offset) + entity().Position();
      nlohmann::json overrides = nlohmann::json::object();
      if ((o.shape == TiledShape::Rectangle) && o.width > 0 && o.height > 0 && HasRootComponent(*tmpl, "BoxCollider")) {
        const float w = o.width / ppu, h = o.height / ppu;
        overrides["BoxCollider"] = {{"size", {w, h}}, {"offset", {0.0f, h * 0.5f}}};
      }
      bool broken = false;
      for (const TiledProperty& p : o.properties.list) {
        if (p.name == "template") continue;
        const size_t dot = p.name.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == p.name.size()) {
          Log::Error(place + ": property '" + p.name + "' is not a field (name it Component.field)");
          broken = true;
          continue;
        }
        overrides[p.name.substr(0, dot)][p.name.substr(dot + 1)] = p.value;
      }
      (void)broken;
      nlohmann::json element = {{"template", path},
                                {"name", o.name.empty() ? tmpl->root().value("name", path) : o.name},
                                {"position", {world.x, world.y}},
                                {"overrides", overrides}};
      // Problems of the placed entity (an unknown field...) are reported at the object.
      const auto placedTemplate = Template::FromJson(std::move(element), place);
      if (engine().Instantiate(*placedTemplate, world)) ++placed_;
    }
  }
  if (!found && !layer.empty())
    Log::Error("entity '" + entity().Path() + "', component 'TiledObjects', field 'layer': the map " + map->path +
               " has no object layer '" + layer + "'");
}

}  // namespace kb
