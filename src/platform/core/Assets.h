#pragma once
// The content folder and the asset cache. Every content path is relative to the content
// folder and never reaches outside it (no absolute paths, no ".."). Assets are loaded
// once per path and kept until the engine ends, across scene loads.
//
// An asset class T provides
//   static std::shared_ptr<T> LoadAsset(Engine&, const std::string& contentPath,
//                                       std::string& error);
// which returns nullptr and sets `error` when the file is missing or broken.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace kb {

class Engine;
class DataAsset;
class LoadContext;
class JsonPrefetch;

class Assets {
 public:
  Assets(Engine& engine, std::string contentDir);
  ~Assets();

  const std::string& ContentDir() const { return contentDir_; }

  /// The file path of a content path, or "" (with `error` set) for a path that is empty,
  /// absolute, or climbs out of the content folder.
  std::string Resolve(std::string_view contentPath, std::string* error = nullptr) const;
  /// Reads a whole content file as text (a regular file of at most kMaxJsonFileBytes).
  bool ReadText(std::string_view contentPath, std::string& out, std::string& error) const;
  /// Reads and parses a content JSON file through the checked reader (ContentJson.h).
  /// False with `error` ("FILE: not valid JSON: line 3, column 5: ...") on any failure.
  bool ReadJson(std::string_view contentPath, nlohmann::json& out, std::string& error) const;
  bool Exists(std::string_view contentPath) const;

  /// Starts reading `contentPaths` and the content JSON files they name on a thread of
  /// their own (JsonPrefetch.h), after running `before` there when given; ReadJson and
  /// TakeReadAhead then hand over what it read.
  void ReadAhead(std::vector<std::string> contentPaths, std::function<void()> before = {});
  /// Ends the reading ahead and frees what nobody asked for.
  void EndReadAhead();
  /// The parsed document of a content JSON file read ahead, moved into `out`; false when
  /// it was not read ahead (the caller reads it itself).
  bool TakeReadAhead(const std::string& contentPath, nlohmann::json& out) const;

  /// The asset at `contentPath`, loaded on first use. nullptr (and `error`) on failure;
  /// a failure is remembered, so the file is not read (and reported) again and again.
  template <class T>
  std::shared_ptr<T> Get(const std::string& contentPath, std::string* error = nullptr) {
    auto loader = [](Engine& e, const std::string& path, std::string& err) -> std::shared_ptr<void> {
      return T::LoadAsset(e, path, err);
    };
    return std::static_pointer_cast<T>(GetRaw(typeid(T), contentPath, loader, error));
  }

  /// A shared data asset ({"type": ..., fields}), created through the type registry and
  /// enabled once. Problems with its fields are reported through `ctx` when given.
  std::shared_ptr<DataAsset> GetDataAsset(const std::string& contentPath, std::string& error,
                                          LoadContext* ctx = nullptr);

  /// Forgets every cached asset (the next Get loads again).
  void Clear();

 private:
  using Loader = std::shared_ptr<void> (*)(Engine&, const std::string&, std::string&);
  std::shared_ptr<void> GetRaw(std::type_index type, const std::string& path, Loader loader,
                               std::string* error);

  Engine& engine_;
  std::string contentDir_;
  struct Cached {
    std::shared_ptr<void> asset;
    std::string error;
  };
  std::map<std::pair<std::type_index, std::string>, Cached> cache_;
  std::map<std::string, std::shared_ptr<DataAsset>> dataAssets_;
  std::map<std::string, std::string> dataAssetErrors_;
  std::unique_ptr<JsonPrefetch> readAhead_;
};

}  // namespace kb
