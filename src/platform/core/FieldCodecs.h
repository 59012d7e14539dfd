#pragma once
// The JSON forms of the common field types. Included by Reflection.h.
//   bool: true/false        int: 3           float: 1.5 (an integer is fine)
//   string: "text"          Vec2: [x, y]     Vec3: [x, y] or [x, y, z]
//   Color: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa"
//   list: [ ... ]           enum: its name as a string
//   Ref<Entity>: an entity path; Ref<Component class>: the path of the entity that has it
//   LayerMask: a list of layer names; shared data asset: its content path.

#include <cmath>
#include <climits>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/ContentJson.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Entity.h"
#include "platform/core/LayerMask.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Math.h"

namespace kb {

/// How a field of type T is read from JSON. `Load` returns false after reporting the
/// problem through ctx.Error. Specialise it for new field types.
template <class T, class Enable = void>
struct FieldCodec;

/// Specialise with a static `Get()` returning the name/value pairs of an enum class, to
/// read it from scene data by name.
template <class E>
struct EnumNames;

namespace codec_detail {
std::string Describe(const nlohmann::json& value);
bool ParseColor(const nlohmann::json& value, Color& out);
}  // namespace codec_detail

template <>
struct FieldCodec<bool> {
  static bool Load(bool& out, const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_boolean()) {
      ctx.Error("expected true or false, found " + codec_detail::Describe(v));
      return false;
    }
    out = v.get<bool>();
    return true;
  }
};

/// Whole numbers must fit the field's type: 2^31 for an int, -1 for an unsigned field,
/// 1e308 or 1.5 anywhere are problems, not a wrapped or undefined value.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static bool Load(T& out, const nlohmann::json& v, LoadContext& ctx) {
    constexpr long long lo = static_cast<long long>(std::numeric_limits<T>::min());
    constexpr long long hi = std::numeric_limits<T>::max() > static_cast<unsigned long long>(LLONG_MAX)
                                 ? LLONG_MAX
                                 : static_cast<long long>(std::numeric_limits<T>::max());
    long long value = 0;
    std::string why;
    if (!JsonRead::Int(v, value, why, lo, hi)) {
      ctx.Error(why);
      return false;
    }
    out = static_cast<T>(value);
    return true;
  }
};

/// Numbers must be finite and fit a float.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static bool Load(T& out, const nlohmann::json& v, LoadContext& ctx) {
    float value = 0.0f;
    std::string why;
    if (!JsonRead::Float(v, value, why)) {
      ctx.Error(why);
      return false;
    }
    out = static_cast<T>(value);
    return true;
  }
};

template <>
struct FieldCodec<std::string> {
  static bool Load(std::string& out, const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_string()) {
      ctx.Error("expected a text, found " + codec_detail::Describe(v));
      return false;
    }
    out = v.get<std::string>();
    return true;
  }
};

template <>
struct FieldCodec<Vec2> {
  static bool Load(Vec2& out, const nlohmann::json& v, LoadContext& ctx) {
    float x = 0, y = 0;
    std::string why;
    if (v.is_array() && v.size() == 2 && JsonRead::Float(v[0], x, why) && JsonRead::Float(v[1], y, why)) {
      out = {x, y};
      return true;
    }
    ctx.Error("expected [x, y] of finite numbers, found " + codec_detail::Describe(v));
    return false;
  }
};

template <>
struct FieldCodec<Vec3> {
  static bool Load(Vec3& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_array() && (v.size() == 2 || v.size() == 3)) {
      float c[3] = {0, 0, 0};
      bool numbers = true;
      std::string why;
      for (size_t i = 0; i < v.size(); ++i) numbers = numbers && JsonRead::Float(v[i], c[i], why);
      if (numbers) {
        out = {c[0], c[1], c[2]};
        return true;
      }
    }
    ctx.Error("expected [x, y] or [x, y, z] of finite numbers, found " + codec_detail::Describe(v));
    return false;
  }
};

template <>
struct FieldCodec<Color> {
  static bool Load(Color& out, const nlohmann::json& v, LoadContext& ctx) {
    if (codec_detail::ParseColor(v, out)) return true;
    ctx.Error("expected a colour [r, g, b, a] or \"#rrggbbaa\", found " + codec_detail::Describe(v));
    return false;
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Load(E& out, const nlohmann::json& v, LoadContext& ctx) {
    std::string known;
    if (v.is_string()) {
      for (const auto& [name, value] : EnumNames<E>::Get()) {
        if (v.get<std::string>() == name) {
          out = value;
          return true;
        }
      }
    }
    // The number underneath a named value stands for it too ("bodyType": 0); a number
    // that names no value is refused like an unknown name.
    const bool tooLarge = v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX);
    if (v.is_number_integer() && !tooLarge) {
      for (const auto& [name, value] : EnumNames<E>::Get()) {
        if (v.get<std::int64_t>() == static_cast<std::int64_t>(value)) {
          out = value;
          return true;
        }
      }
    }
    for (const auto& [name, value] : EnumNames<E>::Get()) known += (known.empty() ? "" : ", ") + std::string(name);
    ctx.Error("expected one of " + known + ", found " + codec_detail::Describe(v));
    return false;
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Load(std::vector<T>& out, const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_array()) {
      ctx.Error("expected a list, found " + codec_detail::Describe(v));
      return false;
    }
    out.clear();
    out.reserve(v.size());
    const std::string field = ctx.field;
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
      ctx.field = field + "[" + std::to_string(i) + "]";
      T element{};
      if (FieldCodec<T>::Load(element, v[i], ctx)) out.push_back(std::move(element));
      else ok = false;
    }
    ctx.field = field;
    return ok;
  }
};

template <>
struct FieldCodec<LayerMask> {
  static bool Load(LayerMask& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_number()) {
      long long bits = 0;
      std::string why;
      if (!JsonRead::Int(v, bits, why, 0, 0xFFFFFFFFll)) {
        ctx.Error("a layer mask as a number is 32 bits: " + why);
        return false;
      }
      out.bits = static_cast<std::uint32_t>(bits);
      return true;
    }
    if (!v.is_array()) {
      ctx.Error("expected a list of layer names, found " + codec_detail::Describe(v));
      return false;
    }
    out.bits = 0;
    bool ok = true;
    for (const auto& name : v) {
      if (!name.is_string()) {
        ctx.Error("expected a layer name, found " + codec_detail::Describe(name));
        ok = false;
        continue;
      }
      const int index = ctx.LayerIndex(name.get<std::string>());
      if (index < 0) ok = false;
      else out.bits |= 1u << index;
    }
    return ok;
  }
};

/// References to entities and components: resolved once the scene exists.
template <class T>
struct FieldCodec<Ref<T>> {
  static bool Load(Ref<T>& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
      out.Reset();
      return true;
    }
    if (!v.is_string()) {
      ctx.Error("expected an entity path, found " + codec_detail::Describe(v));
      return false;
    }
    const std::string path = v.get<std::string>();
    Ref<T>* target = &out;
    ctx.Defer([target, path](LoadContext& c) {
      Entity* e = c.ResolvePath(path);
      if (!e) {
        c.Error("no entity '" + path + "' in the scene");
        return;
      }
      if constexpr (std::is_same_v<T, Entity>) {
        *target = e;
      } else {
        T* component = e->GetComponent<T>();
        if (!component) {
          c.Error("entity '" + path + "' has no component of the required type");
          return;
        }
        *target = component;
      }
    });
    return true;
  }
};

/// A list of references. The paths are resolved together into the list itself (a
/// component member, so its address holds until the resolve phase); an entry that does
/// not resolve stays empty, so the others keep their indices. A field read twice (a
/// template value, then an override) takes the last list.
template <class T>
struct FieldCodec<std::vector<Ref<T>>> {
  static bool Load(std::vector<Ref<T>>& out, const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_array()) {
      ctx.Error("expected a list, found " + codec_detail::Describe(v));
      return false;
    }
    std::vector<std::string> paths(v.size());
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i].is_string()) {
        paths[i] = v[i].get<std::string>();
      } else if (!v[i].is_null()) {
        const std::string field = ctx.field;
        ctx.field = field + "[" + std::to_string(i) + "]";
        ctx.Error("expected an entity path, found " + codec_detail::Describe(v[i]));
        ctx.field = field;
        ok = false;
      }
    }
    out.assign(paths.size(), Ref<T>{});
    std::vector<Ref<T>>* target = &out;
    ctx.Defer([target, paths = std::move(paths)](LoadContext& c) {
      std::vector<Ref<T>> resolved(paths.size());
      const std::string field = c.field;
      for (size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].empty()) continue;
        c.field = field + "[" + std::to_string(i) + "]";
        Entity* e = c.ResolvePath(paths[i]);
        if (!e) {
          c.Error("no entity '" + paths[i] + "' in the scene");
          continue;
        }
        if constexpr (std::is_same_v<T, Entity>) {
          resolved[i] = e;
        } else if (T* component = e->GetComponent<T>()) {
          resolved[i] = component;
        } else {
          c.Error("entity '" + paths[i] + "' has no component of the required type");
        }
      }
      c.field = field;
      *target = std::move(resolved);
    });
    return ok;
  }
};

/// Shared data assets (one instance per content path, kept across scene loads).
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<DataAsset, T>>> {
  static bool Load(std::shared_ptr<T>& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (!v.is_string()) {
      ctx.Error("expected the content path of a data asset, found " + codec_detail::Describe(v));
      return false;
    }
    std::string error;
    auto asset = ctx.LoadDataAsset(v.get<std::string>(), error);
    if (!asset) {
      ctx.Error(error);
      return false;
    }
    out = std::dynamic_pointer_cast<T>(asset);
    if (!out) {
      ctx.Error("the data asset " + v.get<std::string>() + " is of another type");
      return false;
    }
    return true;
  }
};

}  // namespace kb

#include "platform/core/Assets.h"

namespace kb {

template <class T>
concept LoadableAsset = requires(Engine& e, const std::string& p, std::string& err) {
  { T::LoadAsset(e, p, err) } -> std::convertible_to<std::shared_ptr<T>>;
};

/// Other assets (sprites, sound clips, templates, animation controllers): a content path,
/// loaded through the asset cache.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<!std::is_base_of_v<DataAsset, T> && LoadableAsset<T>>> {
  static bool Load(std::shared_ptr<T>& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
      out.reset();
      return true;
    }
    if (!v.is_string()) {
      ctx.Error("expected a content path, found " + codec_detail::Describe(v));
      return false;
    }
    std::string error;
    out = ctx.assets().template Get<T>(v.get<std::string>(), &error);
    if (!out) {
      ctx.Error(error);
      return false;
    }
    return true;
  }
};

}  // namespace kb
