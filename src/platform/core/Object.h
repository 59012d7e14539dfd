#pragma once
// Safe references. Every entity and component is an Object with an id in one registry;
// a Ref keeps that id, never a bare pointer, and reads as empty once the object is gone
// (a removed enemy, a destroyed hook graphic, a consumed pickup). Removal takes effect at
// the end of a frame, so a Ref stays valid for the rest of the frame in which Remove
// was called.

#include <cstdint>
#include <type_traits>

namespace kb {

struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  ///< 0 never names a live object.
  constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return id_; }

  /// The live object with this id, or nullptr once it has been destroyed.
  static Object* Lookup(ObjectId id);

 private:
  ObjectId id_;
};

/// A reference to an entity, a component or any other Object that can never dangle.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Set(target); }
  Ref& operator=(T* target) {
    Set(target);
    return *this;
  }

  /// The target, or nullptr when there is none or it has been destroyed.
  T* Get() const {
    if (id_.generation == 0) return nullptr;
    return static_cast<T*>(Object::Lookup(id_));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return id_ == other.id_; }
  void Reset() { id_ = {}; }
  ObjectId Id() const { return id_; }

 private:
  void Set(T* target) {
    if (target) {
      static_assert(std::is_base_of_v<Object, T>, "Ref targets are Objects");
      id_ = static_cast<const Object*>(target)->Id();
    } else {
      id_ = {};
    }
  }
  ObjectId id_;
};

}  // namespace kb
