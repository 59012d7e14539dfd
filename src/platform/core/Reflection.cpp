/*
 * Answers lookups by class name or C++ type, and runs operations named in data. Classes go into
 * one registry, which owns the TypeInfo objects and indexes them twice. Field, operation and
 * ancestry queries share one pattern: start at the class itself and follow Base() until it gives
 * null, so the nearest declaration wins.
 */
#include "platform/core/Reflection.h"

#include <cstdio>

#include "platform/core/DataAsset.h"

namespace kb {

const TypeInfo* TypeInfo::Base() const {
  // A void type stands for "no base". A base that was never registered also gives null, through
  // Find, and ends the walk there.
  if (base == std::type_index(typeid(void))) return nullptr;
  return TypeRegistry::Get().Find(base);
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    for (const FieldInfo& f : t->fields)
      if (f.name == field) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view op) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    for (const OpInfo& o : t->ops)
      if (o.name == op) return &o;
  return nullptr;
}

bool TypeInfo::IsA(std::string_view other) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    if (t->name == other) return true;
  return false;
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  if (Find(info->name)) {
    duplicates_.push_back("two classes are registered as '" + info->name +
                          "' (each KB_REFLECT name must be unique; rename one of them)");
    return;
  }
  // The keys of byName_ are views into info->name. They stay valid because the TypeInfo stays put
  // on the heap while its pointer moves into types_; that move comes last, as info is null
  // afterwards.
  byName_.emplace(info->name, info.get());
  byType_.emplace(info->type, info.get());
  types_.push_back(std::move(info));
}

bool TypeRegistry::CheckNames() const {
  for (const std::string& d : duplicates_) std::fprintf(stderr, "kagebana: %s\n", d.c_str());
  return duplicates_.empty();
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  const auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

namespace {
// The operation may be declared on a base class: cast through the declaring class.
bool CallOpOf(Object& object, const TypeInfo* info, std::string_view op, const OpArg& arg) {
  for (const TypeInfo* t = info; t; t = t->Base()) {
    for (const OpInfo& o : t->ops) {
      if (o.name != op) continue;
      o.invoke(t->cast(&object), arg);
      return true;
    }
  }
  return false;
}
}  // namespace

bool CallOp(Component& component, std::string_view op, const OpArg& arg) {
  return CallOpOf(component, component.Type(), op, arg);
}

bool CallOp(DataAsset& asset, std::string_view op, const OpArg& arg) {
  // An unregistered asset class gives a null info, so the loop in CallOpOf never starts and the
  // result is false.
  return CallOpOf(asset, TypeRegistry::Get().Find(std::type_index(typeid(asset))), op, arg);
}

}  // namespace kb
