/*
 * Maps content paths to files below the content folder, reads them as text or JSON, and caches
 * what is loaded. Reads from disk go through Resolve, whose empty result means that the path was
 * refused. ReadJson first tries to take the document from the read-ahead and opens the file only
 * when that yields nothing. Typed assets share one cache keyed by class and path, while data
 * assets keep successes and failures in two maps of their own. Failures stay remembered like
 * successes until Clear.
 */
#include "platform/core/Assets.h"

#include <filesystem>

#include "platform/core/ContentJson.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonPrefetch.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneLoader.h"

namespace kb {

Assets::Assets(Engine& engine, std::string contentDir) : engine_(engine), contentDir_(std::move(contentDir)) {}

// Defined here because the header only forward-declares JsonPrefetch, and destroying the
// unique_ptr needs the complete type.
Assets::~Assets() = default;

void Assets::ReadAhead(std::vector<std::string> contentPaths, std::function<void()> before) {
  // Ends an earlier read-ahead first; the assignment below would otherwise build the new one while
  // the old one still existed.
  EndReadAhead();
  // Resolve reads only the content folder's name, which never changes: safe from the
  // reading thread.
  readAhead_ = std::make_unique<JsonPrefetch>([this](const std::string& p) { return Resolve(p); },
                                              std::move(contentPaths), std::move(before));
}

void Assets::EndReadAhead() {
  if (!readAhead_) return;
  readAhead_->Stop();
  readAhead_.reset();
}

bool Assets::TakeReadAhead(const std::string& contentPath, nlohmann::json& out) const {
  // Callable from const readers although it hands a document out: constness of the unique_ptr does
  // not extend to the object it points to.
  return readAhead_ && readAhead_->Take(contentPath, out);
}

std::string Assets::Resolve(std::string_view contentPath, std::string* error) const {
  auto fail = [&](const std::string& why) {
    if (error) *error = "the content path \"" + std::string(contentPath) + "\" " + why;
    return std::string();
  };
  if (contentPath.empty()) return fail("is empty");
  // An embedded NUL would end the name early once it reaches the system as a C string, so the file
  // opened would differ from the path checked here.
  if (contentPath.front() == '/' || contentPath.find('\\') != std::string_view::npos ||
      contentPath.find('\0') != std::string_view::npos || contentPath.find(':') != std::string_view::npos)
    return fail("must be relative to the content folder, with '/' between names");
  std::string_view rest = contentPath;
  // Compares whole names between slashes: "a/../b" is refused at its second name, while "a..b"
  // passes.
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    // Without a further slash, substr takes all that remains, so the last name is checked too
    // before the loop ends.
    const std::string_view part = rest.substr(0, slash);
    if (part == "..") return fail("must not climb out of the content folder");
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return contentDir_ + "/" + std::string(contentPath);
}

bool Assets::Exists(std::string_view contentPath) const {
  const std::string path = Resolve(contentPath);
  // With an error_code, a failing lookup gives false instead of throwing.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool Assets::ReadText(std::string_view contentPath, std::string& out, std::string& error) const {
  const std::string path = Resolve(contentPath, &error);
  if (path.empty()) return false;
  return ReadFileBounded(path, out, error);
}

bool Assets::ReadJson(std::string_view contentPath, nlohmann::json& out, std::string& error) const {
  if (readAhead_ && readAhead_->Take(std::string(contentPath), out)) return true;
  std::string text;
  if (!ReadText(contentPath, text, error)) return false;
  if (ParseJson(text, out, error)) return true;
  // ParseJson gives only the reason, so the file is put in front. Resolve cannot fail here, since
  // ReadText has just resolved the same path.
  error = Resolve(contentPath) + ": not valid JSON: " + error;
  return false;
}

std::shared_ptr<void> Assets::GetRaw(std::type_index type, const std::string& path, Loader loader,
                                     std::string* error) {
  // The class is part of the key, so one path requested as two classes gives two entries. This
  // keeps the cast from void in Get valid.
  auto key = std::make_pair(type, path);
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    Cached entry;
    std::string resolveError;
    if (Resolve(path, &resolveError).empty()) {
      entry.error = resolveError;
    } else {
      try {
        entry.asset = loader(engine_, path, entry.error);
      } catch (const std::exception& ex) {
        // The loaders read through checked paths; anything that still throws is this
        // asset's problem, reported like any other, not the end of the game.
        entry.asset = nullptr;
        entry.error = Resolve(path) + ": could not be read (" + ex.what() + ")";
      }
      // Every failed entry ends up with a message, even when the loader returned nullptr without
      // giving one.
      if (!entry.asset && entry.error.empty()) entry.error = "cannot load " + path;
    }
    // Stored only after the loader returns, failures included. Should a nested load have added the
    // same key meanwhile, emplace keeps that entry and returns it.
    it = cache_.emplace(key, std::move(entry)).first;
  }
  if (!it->second.asset && error) *error = it->second.error;
  return it->second.asset;
}

std::shared_ptr<DataAsset> Assets::GetDataAsset(const std::string& contentPath, std::string& error,
                                                LoadContext* outer) {
  if (auto it = dataAssets_.find(contentPath); it != dataAssets_.end()) return it->second;
  if (auto it = dataAssetErrors_.find(contentPath); it != dataAssetErrors_.end()) {
    error = it->second;
    return nullptr;
  }
  // Remembers the reason as well as returning it, so the next request for this path fails with the
  // same text without reading the file.
  auto fail = [&](const std::string& why) -> std::shared_ptr<DataAsset> {
    error = why;
    dataAssetErrors_[contentPath] = why;
    return nullptr;
  };
  nlohmann::json doc;
  if (!ReadJson(contentPath, doc, error)) return fail(error);
  const std::string file = Resolve(contentPath);
  if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string())
    return fail(file + " needs a \"type\" naming the data asset class");
  const std::string type = doc["type"].get<std::string>();
  const TypeInfo* info = TypeRegistry::Get().Find(type);
  if (!info || !info->isDataAsset || !info->createDataAsset)
    return fail(file + ": unknown data asset class '" + type + "'");

  std::shared_ptr<DataAsset> asset(info->createDataAsset().release());
  // The engine and path are set before the fields are loaded and before OnEnable runs.
  asset->engine_ = &engine_;
  asset->path_ = contentPath;
  LoadContext ctx(engine_, file);
  if (outer) ctx.ShareProblems(outer->problemList());
  ctx.component = type;
  // The outcome of loading the fields is not tested here: the asset is cached and returned either
  // way.
  LoadFields(*asset, *info, doc, ctx);
  // Cached before OnEnable, so a request for the same path from inside that hook finds this
  // instance instead of creating a second one.
  dataAssets_[contentPath] = asset;
  asset->OnEnable();
  return asset;
}

void Assets::Clear() {
  // Drops only the cache's own references; an asset that others still hold lives on, and a later
  // load creates a separate instance.
  cache_.clear();
  dataAssets_.clear();
  dataAssetErrors_.clear();
}

}  // namespace kb
