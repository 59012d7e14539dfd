#pragma once
// Content JSON read ahead on a thread of its own. While the window opens (tens of
// milliseconds in which the main thread waits on the window system) the first scene's
// file is read and parsed here, then every content JSON file it names ("templates/x.json",
// "sprites/y.json#frame", ...), and every file those name in turn. The loaders, asking
// for a file through Assets::ReadJson, take the parsed document instead of parsing it
// again.
//
// Nothing is reported from here: a file that cannot be read or parsed is simply not
// read ahead, and the loader that asks for it reads it as usual and reports it there,
// once. A file the main thread asks for before this thread has reached it is dropped from
// the list (the main thread parses it itself); one this thread is parsing just then is
// waited for. Documents nobody took are freed by Stop().

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kb {

class JsonPrefetch {
 public:
  /// The file of a content path, or "" for one that is not a content path.
  using Resolver = std::function<std::string(const std::string& contentPath)>;

  /// At most this many files are read ahead (a mod naming thousands of files does not keep
  /// the thread busy for long).
  static constexpr std::size_t kMaxFiles = 512;

  /// Starts reading `first` (content paths) on a thread of its own, after running
  /// `before` there when given (other start-up work that needs no main thread).
  JsonPrefetch(Resolver resolve, std::vector<std::string> first, std::function<void()> before = {});
  ~JsonPrefetch();
  JsonPrefetch(const JsonPrefetch&) = delete;
  JsonPrefetch& operator=(const JsonPrefetch&) = delete;

  /// The parsed document of `contentPath` when it was read ahead: moved into `out`, once.
  /// False when it was not (yet) read: the caller reads the file itself.
  bool Take(const std::string& contentPath, nlohmann::json& out);

  /// Waits until every file named so far has been read (for tests: the game never waits).
  void Wait();

  /// Stops reading ahead (after the file in hand) and frees every document not taken.
  void Stop();

  /// The content JSON files a document names: every string value ending in ".json", or
  /// holding ".json#" (a sheet's frame), up to the '#'. Added to `out` in document order.
  static void NamedFiles(const nlohmann::json& doc, std::vector<std::string>& out);

 private:
  void Run();

  Resolver resolve_;
  std::function<void()> before_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<std::string> queue_;      // content paths still to read, in order
  std::size_t next_ = 0;                // the next in queue_
  std::set<std::string> seen_;          // every path ever queued
  std::set<std::string> claimed_;       // asked for by the main thread before being read
  std::string working_;                 // the path being parsed now, or ""
  std::map<std::string, nlohmann::json> ready_;
  bool stop_ = false;
  bool idle_ = false;                   // the thread has run out of files
  std::thread thread_;
};

}  // namespace kb
