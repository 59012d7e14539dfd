#pragma once
// Reflection: each component (and shared data asset) class declares its fields and its
// callable operations once, next to the class:
//
//   KB_REFLECT(PlayerMovement) {
//     t.Field("moveSpeed", &PlayerMovement::moveSpeed);
//     t.Field("footStepSFX", &PlayerMovement::footStepSFX);
//   }
//   KB_REFLECT(PlayerConfiguration) {
//     t.Op("EnablePlayerMovement", &PlayerConfiguration::EnablePlayerMovement);
//   }
//
// The scene loader, event hooks, buttons, animation events and `--check` all use that
// one declaration. A field's JSON form is given by FieldCodec<T>; services add codecs
// for their own types (sprites, sound clips, templates) beside those types.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/LoadContext.h"
#include "platform/core/OpArg.h"

namespace kb {

class DataAsset;

struct FieldInfo {
  std::string name;
  /// Reads the field of `object` (a pointer to the declaring class) from JSON.
  std::function<bool(void* object, const nlohmann::json& value, LoadContext& ctx)> load;
};

enum class ArgKind { None, Bool, Int, Float, String };

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  /// Calls the operation on `object`; the argument is converted to the declared kind.
  std::function<void(void* object, const OpArg& arg)> invoke;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::type_index base = typeid(void);  ///< a registered base class, or void
  std::uint32_t hooks = 0;
  bool isComponent = false;
  bool isDataAsset = false;
  std::function<std::unique_ptr<Component>()> createComponent;
  std::function<std::unique_ptr<DataAsset>()> createDataAsset;
  /// Casts an Object of this class to the pointer the field and op functions expect.
  std::function<void*(Object*)> cast;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;

  /// The field, searching base classes too.
  const FieldInfo* FindField(std::string_view field) const;
  const OpInfo* FindOp(std::string_view op) const;
  /// True when this class is `other` or derives from it.
  bool IsA(std::string_view other) const;
  const TypeInfo* Base() const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();
  /// Adds a class. A second class under a name already taken is not added; it is kept
  /// in Duplicates() and the program refuses to start (CheckNames).
  void Add(std::unique_ptr<TypeInfo> info);
  /// "two classes are registered as 'X'" for every name taken twice.
  const std::vector<std::string>& Duplicates() const { return duplicates_; }
  /// At start-up: true when every name is unique; otherwise writes each duplicate to
  /// stderr and returns false (the game must not run with either class picked at random).
  bool CheckNames() const;
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  const std::vector<std::unique_ptr<TypeInfo>>& All() const { return types_; }

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  // Every loaded component and every field's base class is looked up here: by hash, not
  // by a walk over every class.
  std::unordered_map<std::string_view, const TypeInfo*> byName_;  // views of the infos' names
  std::unordered_map<std::type_index, const TypeInfo*> byType_;
  std::vector<std::string> duplicates_;
};

template <class T>
ArgKind ArgKindOf() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) return ArgKind::Bool;
  else if constexpr (std::is_integral_v<U>) return ArgKind::Int;
  else if constexpr (std::is_floating_point_v<U>) return ArgKind::Float;
  else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) return ArgKind::String;
  else static_assert(sizeof(U) == 0, "operation arguments are bool, int, float or string");
}

/// Converts an argument to the kind an operation takes (numbers convert between
/// themselves; a missing argument gives the zero value).
template <class T>
std::remove_cvref_t<T> ConvertArg(const OpArg& arg) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
    if (auto* s = std::get_if<std::string>(&arg)) return U(*s);
    return U();
  } else {
    if (auto* b = std::get_if<bool>(&arg)) return static_cast<U>(*b);
    if (auto* i = std::get_if<int>(&arg)) return static_cast<U>(*i);
    if (auto* f = std::get_if<float>(&arg)) return static_cast<U>(*f);
    return U();
  }
}

/// Builds a TypeInfo; see KB_REFLECT.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// Declares a field read from scene data under `name`.
  template <class M>
  TypeBuilder& Field(const char* name, M T::*member) {
    info_.fields.push_back(FieldInfo{
        name, [member](void* object, const nlohmann::json& value, LoadContext& ctx) {
          return FieldCodec<M>::Load(static_cast<T*>(object)->*member, value, ctx);
        }});
    return *this;
  }

  /// Declares an operation callable from data, with no argument or one argument.
  template <class R>
  TypeBuilder& Op(const char* name, R (T::*fn)()) {
    info_.ops.push_back(OpInfo{name, ArgKind::None, [fn](void* object, const OpArg&) {
                                 (static_cast<T*>(object)->*fn)();
                               }});
    return *this;
  }
  template <class R, class A>
  TypeBuilder& Op(const char* name, R (T::*fn)(A)) {
    info_.ops.push_back(OpInfo{name, ArgKindOf<A>(), [fn](void* object, const OpArg& arg) {
                                 (static_cast<T*>(object)->*fn)(ConvertArg<A>(arg));
                               }});
    return *this;
  }

  /// Declares that T derives from the registered class B: B's fields and operations
  /// apply to T too.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base = std::type_index(typeid(B));
    return *this;
  }

 private:
  TypeInfo& info_;
};

/// Registers T under `name`; used by KB_REFLECT at static initialisation.
template <class T>
bool RegisterType(const char* name, void (*describe)(TypeBuilder<T>&)) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = std::type_index(typeid(T));
  if constexpr (std::is_base_of_v<Component, T>) {
    info->isComponent = true;
    info->hooks = HookMaskOf<T>();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info->createComponent = [] { return std::unique_ptr<Component>(new T()); };
  }
  if constexpr (std::is_base_of_v<DataAsset, T>) {
    info->isDataAsset = true;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info->createDataAsset = [] { return std::unique_ptr<DataAsset>(new T()); };
  }
  if constexpr (std::is_base_of_v<Object, T>)
    info->cast = [](Object* o) -> void* { return static_cast<T*>(o); };
  TypeBuilder<T> builder(*info);
  describe(builder);
  TypeRegistry::Get().Add(std::move(info));
  return true;
}

/// Calls the operation `op` of the component with an argument; returns false when the
/// component's class has no such operation.
bool CallOp(Component& component, std::string_view op, const OpArg& arg = {});
/// The same for a shared data asset.
bool CallOp(DataAsset& asset, std::string_view op, const OpArg& arg = {});

}  // namespace kb

#define KB_REFLECT(Type)                                                                   \
  static void kbDescribe_##Type(::kb::TypeBuilder<Type>& t);                               \
  [[maybe_unused]] static const bool kbRegistered_##Type =                                 \
      ::kb::RegisterType<Type>(#Type, &kbDescribe_##Type);                                 \
  static void kbDescribe_##Type([[maybe_unused]] ::kb::TypeBuilder<Type>& t)

