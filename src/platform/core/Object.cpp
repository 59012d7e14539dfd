/*
 * Keeps the table that turns an ObjectId into a live object. Constructors take a freed slot or
 * append one, destructors empty it, and Lookup compares generations so that an old id finds
 * nothing.
 */
#include "platform/core/Object.h"

#include <vector>

namespace kb {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

struct Registry {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeList;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

Object::Object() {
  Registry& r = TheRegistry();
  std::uint32_t index;
  if (!r.freeList.empty()) {
    index = r.freeList.back();
    r.freeList.pop_back();
  } else {
    index = static_cast<std::uint32_t>(r.slots.size());
    r.slots.emplace_back();
  }
  r.slots[index].object = this;
  id_ = {index, r.slots[index].generation};
}

Object::~Object() {
  Registry& r = TheRegistry();
  Slot& slot = r.slots[id_.index];
  slot.object = nullptr;
  // Ids handed out before now stop matching: after slot 5 goes from generation 1 to 2, {5, 1}
  // yields nullptr even when the slot is reused.
  ++slot.generation;
  if (slot.generation == 0) slot.generation = 1;  // 0 is reserved for "none"
  r.freeList.push_back(id_.index);
}

Object* Object::Lookup(ObjectId id) {
  const Registry& r = TheRegistry();
  if (id.index >= r.slots.size()) return nullptr;
  const Slot& slot = r.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace kb
