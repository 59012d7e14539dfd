#pragma once
// The persistent key-value store of named integers (coins, upgrades, unlocked levels,
// settings). One JSON file in the player's data folder. Reads never fail: a missing
// key gives the caller's default. Writes are kept in memory until Flush, which replaces
// the file atomically: a new file is written and synced, then renamed over the old one,
// so an interrupted flush leaves either the old or the new file, never a torn one.
//
// Changes that belong together are written as one flush with a Store::Transaction:
//
//   {
//     Store::Transaction purchase(store);   // flushes inside are held back...
//     inventory.SpendCoins(price);          // ...each of these calls Flush as usual
//     stats.IncreaseDamage();
//   }                                       // ...and the store is written once, here
//
// A process killed at any moment then leaves the state before the purchase or after
// it, never coins spent for nothing. A level's unlock and the coins collected in it are
// stored the same way.

#include <cstdint>
#include <map>
#include <string>

#include "platform/core/Signal.h"

namespace kb {

class Store {
 public:
  /// Groups the changes made while it lives into one write. While any transaction is
  /// open, Flush only notes that a write is wanted (and returns true); when the outermost
  /// transaction ends (Commit, or its destructor) the store is flushed once if anything
  /// changed or a flush was asked for. Transactions nest: inner ones just end.
  /// There is no rollback: what was set stays set in memory, as for any change.
  class Transaction {
   public:
    explicit Transaction(Store& store);
    /// Commits if Commit has not been called.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    /// Ends the transaction now. Returns the result of the flush made for it (true when
    /// an outer transaction is still open or there was nothing to write). Only the first
    /// call does anything.
    bool Commit();

   private:
    Store* store_;
    bool open_ = true;
  };

  /// A store with no file: values live in memory only (Flush succeeds and writes nothing).
  Store() = default;
  /// A store kept in `path`. Loads it at once; see Load.
  explicit Store(std::string path);

  /// (Re)reads the file. A missing file is an empty store. A file that cannot be read or
  /// parsed, or that is not a regular file (a FIFO, a folder), is moved aside to a new
  /// name beside it (an error line names both paths) and the store starts empty, so the
  /// bad file is never overwritten silently. A readable file with some bad values (a
  /// text, a fraction, a number beyond 32 bits) keeps every good key; each bad key is
  /// dropped (so its reader gets its default) with an error line naming it, and a copy
  /// of the original file is kept aside.
  void Load();

  /// The value under `key`, or `defaultValue` when there is none.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  /// The value under `key` when it lies in `min`..`max`, else `defaultValue` (also when
  /// there is none). A stored value out of range (a save edited by hand, a coin count
  /// below zero) is a bad value like a text: an error line names the key, the value and
  /// the range, the key takes `defaultValue`, the original file is kept aside (once) and
  /// the repaired store is flushed, so the next start reads it without a word.
  int GetIntWithin(const std::string& key, int defaultValue, int min, int max);
  void SetInt(const std::string& key, int value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  /// Writes every value to permanent storage. Returns false when the file could not be
  /// written: an error line says why, SaveFailed() is raised, the values stay in memory
  /// and the old file stays intact. Inside a Transaction the write waits for its end.
  bool Flush();

  /// Raised with the reason each time a write fails (the game shows the player a notice
  /// that progress is not being saved).
  Signal<const std::string&>& SaveFailed() { return saveFailed_; }
  /// True while the last write failed (cleared by the next write that succeeds).
  bool LastSaveFailed() const { return lastSaveFailed_; }

  const std::string& Path() const { return path_; }
  const std::map<std::string, int>& Values() const { return values_; }
  /// Number of flushes that reached the disk (tests count write-throughs with it).
  int FlushCount() const { return flushCount_; }
  /// True while a Transaction is open.
  bool InTransaction() const { return openTransactions_ > 0; }

  /// For fault-injection tests: the flush stops (as if the process died) after this many
  /// steps: 1 = temp file created, 2 = half written, 3 = fully written, 4 = synced.
  /// 0 turns the injection off.
  void SetFailAfterStepForTesting(int step) { failAfterStep_ = step; }

 private:
  bool WriteFile();
  /// Copies the file as it was loaded beside it ("store.json.bad-values-<time>"), once.
  void KeepOriginal();
  bool Fail(const std::string& why);
  void EndTransaction(bool& result);

  std::string path_;
  std::map<std::string, int> values_;
  int flushCount_ = 0;
  int failAfterStep_ = 0;
  int openTransactions_ = 0;
  bool flushWanted_ = false;  ///< a Flush or a change happened inside the open transaction
  bool lastSaveFailed_ = false;
  bool originalKept_ = false;  ///< the loaded file's bad values are already copied aside
  Signal<const std::string&> saveFailed_;
};

}  // namespace kb
