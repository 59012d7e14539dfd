#pragma once
// A shared data asset: a data object that lives outside the scenes, loaded once from a
// content file ({"type": "ClassName", field: value, ...}) and shared by every component
// that names its path. It outlives scene loads. Its fields and operations are declared
// with KB_REFLECT like a component's.

#include <memory>
#include <string>

#include "platform/core/Object.h"

namespace kb {

class Engine;

class DataAsset : public Object {
 public:
  ~DataAsset() override = default;

  /// Called once after the asset's fields are read (the asset is "enabled").
  virtual void OnEnable() {}

  Engine& engine() const { return *engine_; }
  /// The content path the asset was loaded from.
  const std::string& assetPath() const { return path_; }

 private:
  friend class Assets;
  Engine* engine_ = nullptr;
  std::string path_;
};

}  // namespace kb
