/*
 * Parses JSON files ahead of use on one worker thread, following the file names found inside each
 * parsed document. Take hands a finished document over once, or claims the path so that the worker
 * leaves it to the caller. The queue, the results and the state flags are shared under one mutex,
 * while reading and parsing run outside it.
 */
#include "platform/core/JsonPrefetch.h"

#include <string_view>

#include "platform/core/ContentJson.h"

namespace kb {

JsonPrefetch::JsonPrefetch(Resolver resolve, std::vector<std::string> first, std::function<void()> before)
    : resolve_(std::move(resolve)), before_(std::move(before)) {
  for (std::string& path : first)
    if (seen_.insert(path).second) queue_.push_back(std::move(path));
  // Started last, since the queue above is filled without the lock.
  thread_ = std::thread([this] { Run(); });
}

JsonPrefetch::~JsonPrefetch() { Stop(); }

void JsonPrefetch::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  // Joined with the mutex released, because the worker needs it to see stop_.
  if (thread_.joinable()) thread_.join();
  // Declared outside the locked block so that the documents are destroyed after the mutex is
  // released.
  std::map<std::string, nlohmann::json> unused;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    unused.swap(ready_);
    queue_.clear();
    next_ = 0;
  }
}

bool JsonPrefetch::Take(const std::string& contentPath, nlohmann::json& out) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Being parsed just now: finishing it is quicker than starting again.
  done_.wait(lock, [&] { return working_ != contentPath; });
  if (auto it = ready_.find(contentPath); it != ready_.end()) {
    out = std::move(it->second);
    ready_.erase(it);
    return true;
  }
  if (!stop_) claimed_.insert(contentPath);
  return false;
}

void JsonPrefetch::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] { return idle_; });
}

// Collects names from nested values as well. "data/a.json#x" gives "data/a.json", as the part from
// '#' on is dropped.
void JsonPrefetch::NamedFiles(const nlohmann::json& doc, std::vector<std::string>& out) {
  if (doc.is_string()) {
    const std::string& s = doc.get_ref<const std::string&>();
    constexpr std::string_view kExt = ".json";
    const size_t hash = s.find(".json#");
    if (hash != std::string::npos) out.push_back(s.substr(0, hash + kExt.size()));
    else if (s.size() > kExt.size() && s.compare(s.size() - kExt.size(), kExt.size(), kExt) == 0) out.push_back(s);
  } else if (doc.is_array() || doc.is_object()) {
    for (const auto& item : doc) NamedFiles(item, out);
  }
}

void JsonPrefetch::Run() {
  if (before_) before_();
  std::string path, text, error;
  std::vector<std::string> named;
  while (true) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      while (!stop_ && next_ < queue_.size() && claimed_.count(queue_[next_])) ++next_;
      if (stop_ || next_ >= queue_.size()) {
        // An empty queue ends the thread for good, so Wait also returns after a stop.
        idle_ = true;
        done_.notify_all();
        return;
      }
      path = queue_[next_++];
      working_ = path;
    }
    nlohmann::json doc;
    const std::string file = resolve_(path);
    const bool parsed = !file.empty() && ReadFileBounded(file, text, error) && ParseJson(text, doc, error);
    named.clear();
    if (parsed) NamedFiles(doc, named);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (parsed && !stop_) ready_.emplace(path, std::move(doc));
      // The limit counts every path seen so far, including the first ones; `seen_` also keeps
      // files that name each other from looping.
      for (std::string& n : named)
        if (seen_.size() < kMaxFiles && seen_.insert(n).second) queue_.push_back(std::move(n));
      working_.clear();
    }
    done_.notify_all();
  }
}

}  // namespace kb
