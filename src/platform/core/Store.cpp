#include "platform/core/Store.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/ContentJson.h"
#include "platform/core/Log.h"

namespace kb {
namespace fs = std::filesystem;

namespace {

// A store of named integers is a few hundred bytes; anything this large is not one.
constexpr std::size_t kMaxStoreBytes = 4u << 20;

// A name beside `path` that does not exist yet, for a file moved or copied out of the way.
std::string AsideName(const std::string& path, const char* why) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const long long stamp = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  for (int n = 0;; ++n) {
    std::string candidate = path + "." + why + "-" + std::to_string(stamp);
    if (n > 0) {
      // Appended in two steps: GCC 12 at -O3 warns falsely (-Wrestrict) about the
      // temporary that "-" + std::to_string(n) builds.
      candidate += '-';
      candidate += std::to_string(n);
    }
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Each process writes its own temp file beside the store, so two copies of the game on one
// data folder never write into the same half-finished file.
std::string TempName(const std::string& path) { return path + ".tmp." + std::to_string(::getpid()); }

// A temp file left beside the store by a flush that never finished: the old shared name,
// or one of a process that is gone (or of this one). A live process's file is its own.
bool IsStaleTemp(const std::string& storeName, const std::string& name) {
  const std::string prefix = storeName + ".tmp";
  if (name == prefix) return true;
  if (!name.starts_with(prefix + ".")) return false;
  const std::string digits = name.substr(prefix.size() + 1);
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const pid_t pid = static_cast<pid_t>(std::stol(digits));
  if (pid <= 0) return false;
  return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
}

}  // namespace

// ---- transactions ---------------------------------------------------------------------

Store::Transaction::Transaction(Store& store) : store_(&store) { ++store.openTransactions_; }

Store::Transaction::~Transaction() { Commit(); }

bool Store::Transaction::Commit() {
  if (!open_) return true;
  open_ = false;
  bool result = true;
  store_->EndTransaction(result);
  return result;
}

void Store::EndTransaction(bool& result) {
  if (--openTransactions_ > 0 || !flushWanted_) return;
  flushWanted_ = false;
  result = WriteFile();
}

// ---- loading --------------------------------------------------------------------------

Store::Store(std::string path) : path_(std::move(path)) { Load(); }

void Store::Load() {
  values_.clear();
  originalKept_ = false;
  if (path_.empty()) return;
  std::error_code ec;
  // A temp file left by a flush that never finished is not the store; drop it (only a
  // file: a folder of that name is not ours to remove).
  const fs::path parentDir = fs::path(path_).parent_path();
  const std::string storeName = fs::path(path_).filename().string();
  for (fs::directory_iterator it(parentDir.empty() ? fs::path(".") : parentDir, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code fileError;
    if (IsStaleTemp(storeName, name) && fs::is_regular_file(it->symlink_status(fileError)))
      fs::remove(it->path(), fileError);
  }
  ec.clear();
  if (!fs::exists(fs::status(path_, ec))) return;

  std::string problem, text, error;
  nlohmann::json doc;
  if (!ReadFileBounded(path_, text, error, kMaxStoreBytes)) {
    problem = error.starts_with(path_ + ": ") ? error.substr(path_.size() + 2) : error;
  } else if (!ParseJson(text, doc, error)) {
    problem = "it is not valid JSON: " + error;
  } else if (!doc.is_object()) {
    problem = "it is not a JSON object";
  }
  if (!problem.empty()) {
    const std::string aside = AsideName(path_, "unreadable");
    fs::rename(path_, aside, ec);
    if (ec) {
      Log::Error("the saved data " + path_ + " is unreadable (" + problem + ") and could not be moved aside to " +
                 aside + ": " + ec.message() + "; starting from defaults");
    } else {
      Log::Error("the saved data " + path_ + " is unreadable (" + problem + "); moved it to " + aside +
                 " and starting from defaults");
    }
    return;
  }

  // One bad value costs only its own key.
  std::vector<std::string> bad;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    int value = 0;
    std::string why;
    if (JsonRead::Int(it.value(), value, why)) {
      values_[it.key()] = value;
    } else {
      bad.push_back(it.key());
      Log::Error("the saved value \"" + it.key() + "\" in " + path_ + " is not a 32-bit whole number (" + why +
                 "); it goes back to its default, the other values are kept");
    }
  }
  if (bad.empty()) return;
  KeepOriginal();
  // The repaired store replaces the file now, so the next start does not repair it again.
  WriteFile();
}

void Store::KeepOriginal() {
  if (originalKept_ || path_.empty()) return;
  originalKept_ = true;
  std::error_code ec;
  if (!fs::is_regular_file(path_, ec)) return;
  const std::string aside = AsideName(path_, "bad-values");
  fs::copy_file(path_, aside, ec);
  if (ec) Log::Error("could not keep a copy of " + path_ + " at " + aside + ": " + ec.message());
  else Log::Error("kept the original of " + path_ + " at " + aside);
}

// ---- values ---------------------------------------------------------------------------

int Store::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

int Store::GetIntWithin(const std::string& key, int defaultValue, int min, int max) {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (it->second >= min && it->second <= max) return it->second;
  Log::Error("the saved value \"" + key + "\" in " + (path_.empty() ? std::string("the store") : path_) + " is " +
             std::to_string(it->second) + ", outside " + std::to_string(min) + ".." + std::to_string(max) +
             "; it goes back to " + std::to_string(defaultValue) + ", the other values are kept");
  KeepOriginal();
  it->second = defaultValue;
  Flush();
  return defaultValue;
}

void Store::SetInt(const std::string& key, int value) {
  values_[key] = value;
  if (openTransactions_ > 0) flushWanted_ = true;
}

bool Store::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void Store::DeleteKey(const std::string& key) {
  if (values_.erase(key) && openTransactions_ > 0) flushWanted_ = true;
}

void Store::DeleteAll() {
  if (!values_.empty() && openTransactions_ > 0) flushWanted_ = true;
  values_.clear();
}

// ---- writing --------------------------------------------------------------------------

bool Store::Flush() {
  if (openTransactions_ > 0) {
    flushWanted_ = true;
    return true;
  }
  return WriteFile();
}

bool Store::Fail(const std::string& why) {
  Log::Error("cannot save " + path_ + ": " + why + "; progress is not being saved");
  lastSaveFailed_ = true;
  saveFailed_.Invoke(why);
  return false;
}

bool Store::WriteFile() {
  if (path_.empty()) {
    ++flushCount_;
    lastSaveFailed_ = false;
    return true;
  }
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values_) doc[key] = value;
  const std::string text = doc.dump(2) + "\n";
  const std::string tmp = TempName(path_);

  std::error_code ec;
  const fs::path parent = fs::path(path_).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail("cannot create " + tmp + ": " + std::strerror(errno));
  auto fail = [&](const std::string& what) {
    const std::string why = what + ": " + std::strerror(errno);
    ::close(fd);
    fs::remove(tmp, ec);
    return Fail(why);
  };
  if (failAfterStep_ == 1) { ::close(fd); return false; }
  const size_t half = text.size() / 2;
  if (!WriteAll(fd, text.data(), half)) return fail("write failed");
  if (failAfterStep_ == 2) { ::close(fd); return false; }
  if (!WriteAll(fd, text.data() + half, text.size() - half)) return fail("write failed");
  if (failAfterStep_ == 3) { ::close(fd); return false; }
  if (::fsync(fd) != 0) return fail("sync failed");
  if (failAfterStep_ == 4) { ::close(fd); return false; }
  if (::close(fd) != 0) {
    const std::string why = std::string("close failed: ") + std::strerror(errno);
    fs::remove(tmp, ec);
    return Fail(why);
  }
  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    const std::string why = std::string("rename failed: ") + std::strerror(errno);
    fs::remove(tmp, ec);
    return Fail(why);
  }
  // Make the rename itself durable.
  const std::string dir = parent.empty() ? "." : parent.string();
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  ++flushCount_;
  lastSaveFailed_ = false;
  return true;
}

}  // namespace kb
