#include "platform/core/Store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"

namespace kb {
namespace fs = std::filesystem;

namespace {

// A name beside `path` that does not exist yet, for a file moved out of the way.
std::string AsideName(const std::string& path) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const long long stamp = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  for (int n = 0;; ++n) {
    std::string candidate = path + ".unreadable-" + std::to_string(stamp);
    if (n > 0) candidate += "-" + std::to_string(n);
    std::error_code ec;
    if (!fs::exists(candidate, ec)) return candidate;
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

}  // namespace

Store::Store(std::string path) : path_(std::move(path)) { Load(); }

void Store::Load() {
  values_.clear();
  if (path_.empty()) return;
  std::error_code ec;
  // A temp file left by a flush that never finished is not the store; drop it.
  fs::remove(path_ + ".tmp", ec);
  if (!fs::exists(path_, ec)) return;

  std::ifstream in(path_, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string problem;
  std::map<std::string, int> loaded;
  if (!in.good() && !in.eof()) {
    problem = "it cannot be read";
  } else {
    nlohmann::json doc = nlohmann::json::parse(buffer.str(), nullptr, false);
    if (doc.is_discarded()) {
      problem = "it is not valid JSON";
    } else if (!doc.is_object()) {
      problem = "it is not a JSON object";
    } else {
      for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        if (!v.is_number_integer() || v.get<long long>() < INT_MIN || v.get<long long>() > INT_MAX) {
          problem = "the value of \"" + it.key() + "\" is not a 32-bit integer";
          break;
        }
        loaded[it.key()] = static_cast<int>(v.get<long long>());
      }
    }
  }
  if (problem.empty()) {
    values_ = std::move(loaded);
    return;
  }
  const std::string aside = AsideName(path_);
  fs::rename(path_, aside, ec);
  if (ec) {
    Log::Error("the saved data " + path_ + " is unreadable (" + problem +
               ") and could not be moved aside to " + aside + ": " + ec.message() +
               "; starting from defaults");
  } else {
    Log::Error("the saved data " + path_ + " is unreadable (" + problem + "); moved it to " + aside +
               " and starting from defaults");
  }
}

int Store::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void Store::SetInt(const std::string& key, int value) { values_[key] = value; }
bool Store::HasKey(const std::string& key) const { return values_.count(key) != 0; }
void Store::DeleteKey(const std::string& key) { values_.erase(key); }
void Store::DeleteAll() { values_.clear(); }

bool Store::Flush() {
  if (path_.empty()) {
    ++flushCount_;
    return true;
  }
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values_) doc[key] = value;
  const std::string text = doc.dump(2) + "\n";
  const std::string tmp = path_ + ".tmp";

  std::error_code ec;
  const fs::path parent = fs::path(path_).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("cannot save " + path_ + ": cannot create " + tmp + ": " + std::strerror(errno));
    return false;
  }
  auto fail = [&](const std::string& what) {
    Log::Error("cannot save " + path_ + ": " + what + ": " + std::strerror(errno));
    ::close(fd);
    fs::remove(tmp, ec);
    return false;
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
    Log::Error("cannot save " + path_ + ": close failed: " + std::strerror(errno));
    fs::remove(tmp, ec);
    return false;
  }
  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    Log::Error("cannot save " + path_ + ": rename failed: " + std::strerror(errno));
    fs::remove(tmp, ec);
    return false;
  }
  // Make the rename itself durable.
  const std::string dir = parent.empty() ? "." : parent.string();
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  ++flushCount_;
  return true;
}

}  // namespace kb
