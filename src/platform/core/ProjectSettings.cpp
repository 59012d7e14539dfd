/*
 * Fills the project settings from a JSON document and answers lookups of layers, sorting layers,
 * tags and scenes by name. Parse reports a bad value and carries on, so one pass can collect
 * several problems. Names become indexes by their position in the lists, and layer indexes select
 * the rows and bits of collide_, which holds the pairs of layers that collide.
 */
#include "platform/core/ProjectSettings.h"

#include "platform/core/ContentJson.h"

namespace kb {

namespace {
// Returns false both for a missing key, which is not an error and leaves out as it was, and for a
// malformed list, which is reported. Parse ignores the result and relies on the errors list.
bool ReadNames(const nlohmann::json& doc, const char* key, std::vector<std::string>& out, const std::string& file,
               std::vector<std::string>& errors) {
  auto it = doc.find(key);
  if (it == doc.end()) return false;
  if (!it->is_array()) {
    errors.push_back(file + ": \"" + key + "\" must be a list of names");
    return false;
  }
  // Collected aside so that a bad entry halfway leaves out unchanged rather than half filled.
  std::vector<std::string> names;
  for (const auto& n : *it) {
    if (!n.is_string()) {
      errors.push_back(file + ": \"" + key + "\" must be a list of names");
      return false;
    }
    names.push_back(n.get<std::string>());
  }
  out = std::move(names);
  return true;
}
}  // namespace

bool ProjectSettings::Parse(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors) {
  // The caller's list may already hold errors from elsewhere, so success means that this call
  // added none.
  const size_t before = errors.size();
  if (!doc.is_object()) {
    errors.push_back(file + ": the project settings must be a JSON object");
    return false;
  }
  raw = doc;
  JsonObject keys(doc, [&](const std::string& key, const std::string& message) {
    errors.push_back(file + ": \"" + key + "\": " + message);
  });
  keys.String("title", title);
  ReadNames(doc, "layers", layers, file, errors);
  // A layer is one bit of a 32-bit mask, so names past index 31 have no bit. The first 32 are
  // kept, yet Parse still returns false.
  if (layers.size() > 32) {
    errors.push_back(file + ": at most 32 physics layers");
    layers.resize(32);
  }
  ReadNames(doc, "tags", tags, file, errors);
  ReadNames(doc, "sortingLayers", sortingLayers, file, errors);
  if (auto it = doc.find("ignoreLayerCollisions"); it != doc.end()) {
    if (!it->is_array()) {
      errors.push_back(file + ": \"ignoreLayerCollisions\" must be a list of [layer, layer] pairs");
    } else {
      for (const auto& pair : *it) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
          errors.push_back(file + ": \"ignoreLayerCollisions\" must be a list of [layer, layer] pairs");
          continue;
        }
        // Needs layers to be filled already, which is why the names are read first. A layer cut
        // off above counts as unknown here.
        const int a = LayerIndex(pair[0].get<std::string>()), b = LayerIndex(pair[1].get<std::string>());
        if (a < 0 || b < 0) {
          errors.push_back(file + ": \"ignoreLayerCollisions\" names an unknown layer in " + pair.dump());
          continue;
        }
        SetLayersCollide(a, b, false);
      }
    }
  }
  if (auto it = doc.find("scenes"); it != doc.end()) {
    if (!it->is_array()) {
      errors.push_back(file + ": \"scenes\" must be a list of {\"name\", \"file\"}");
    } else {
      // Any list replaces the earlier scenes, even when some entries are rejected; SceneIndex then
      // counts only the entries kept.
      scenes.clear();
      for (const auto& s : *it) {
        if (!s.is_object() || !s.contains("name") || !s.contains("file") || !s["name"].is_string() ||
            !s["file"].is_string()) {
          errors.push_back(file + ": each scene needs a \"name\" and a \"file\"");
          continue;
        }
        scenes.push_back({s["name"].get<std::string>(), s["file"].get<std::string>()});
      }
    }
  }
  if (auto it = doc.find("gravity"); it != doc.end()) {
    // Read into locals first, so that a bad second number does not leave gravity half changed.
    float x = 0, y = 0;
    std::string why;
    if (it->is_array() && it->size() == 2 && JsonRead::Float((*it)[0], x, why, -1e4f, 1e4f) &&
        JsonRead::Float((*it)[1], y, why, -1e4f, 1e4f))
      gravity = {x, y};
    else errors.push_back(file + ": \"gravity\" must be [x, y] in metres per second squared, found " + DescribeJson(*it));
  }
  if (auto it = doc.find("fixedTimeStep"); it != doc.end()) {
    if (it->is_number() && it->get<double>() > 0.0 && it->get<double>() <= 0.1)
      fixedTimeStep = it->get<float>();
    else errors.push_back(file + ": \"fixedTimeStep\" must be a number of seconds in (0, 0.1]");
  }
  keys.String("startScene", startScene);
  return errors.size() == before;
}

int ProjectSettings::LayerIndex(std::string_view name) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i] == name) return static_cast<int>(i);
  return -1;
}

const std::string& ProjectSettings::LayerName(int index) const {
  static const std::string none;
  return index >= 0 && index < static_cast<int>(layers.size()) ? layers[static_cast<size_t>(index)] : none;
}

LayerMask ProjectSettings::Mask(std::initializer_list<std::string_view> names) const {
  LayerMask m;
  // An unknown name gives index -1, which Of turns into no bits. Layers 0 and 3 give 1 | 8 = 9.
  for (std::string_view n : names) m = m | LayerMask::Of(LayerIndex(n));
  return m;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return (collide_[a] & (1u << b)) != 0;
}

void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  // Both rows are updated so the relation stays symmetric: ignoring layers 1 and 3 clears bit 3 of
  // collide_[1] and bit 1 of collide_[3].
  if (collide) {
    collide_[a] |= 1u << b;
    collide_[b] |= 1u << a;
  } else {
    collide_[a] &= ~(1u << b);
    collide_[b] &= ~(1u << a);
  }
}

LayerMask ProjectSettings::CollisionMask(int layer) const {
  return layer >= 0 && layer < 32 ? LayerMask{collide_[layer]} : LayerMask{};
}

int ProjectSettings::SortingLayerIndex(std::string_view name) const {
  for (size_t i = 0; i < sortingLayers.size(); ++i)
    if (sortingLayers[i] == name) return static_cast<int>(i);
  return -1;
}

bool ProjectSettings::HasTag(std::string_view tag) const {
  for (const auto& t : tags)
    if (t == tag) return true;
  return false;
}

int ProjectSettings::SceneIndex(std::string_view name) const {
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace kb
