#pragma once
// The persistent key-value store of named integers (coins, upgrades, unlocked levels,
// settings). One JSON file in the player's data folder. Reads never fail: a missing
// key gives the caller's default. Writes are kept in memory until Flush, which replaces
// the file atomically: a new file is written and synced, then renamed over the old one,
// so an interrupted flush leaves either the old or the new file, never a torn one.

#include <cstdint>
#include <map>
#include <string>

namespace kb {

class Store {
 public:
  /// A store with no file: values live in memory only (Flush succeeds and writes nothing).
  Store() = default;
  /// A store kept in `path`. Loads it at once; see Load.
  explicit Store(std::string path);

  /// (Re)reads the file. A missing file is an empty store. A file that cannot be read or
  /// parsed is moved aside to a new name beside it (an error line names both paths) and
  /// the store starts empty, so the bad file is never overwritten silently.
  void Load();

  /// The value under `key`, or `defaultValue` when there is none.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  void SetInt(const std::string& key, int value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  /// Writes every value to permanent storage. Returns false, with an error line, when the
  /// file could not be written; the values stay in memory and the old file stays intact.
  bool Flush();

  const std::string& Path() const { return path_; }
  const std::map<std::string, int>& Values() const { return values_; }
  /// Number of flushes that reached the disk (tests count write-throughs with it).
  int FlushCount() const { return flushCount_; }

  /// For fault-injection tests: the flush stops (as if the process died) after this many
  /// steps: 1 = temp file created, 2 = half written, 3 = fully written, 4 = synced.
  /// 0 turns the injection off.
  void SetFailAfterStepForTesting(int step) { failAfterStep_ = step; }

 private:
  std::string path_;
  std::map<std::string, int> values_;
  int flushCount_ = 0;
  int failAfterStep_ = 0;
};

}  // namespace kb
