#pragma once
// The game log: information and error lines, written to stderr, to an optional log
// file and to any number of in-process listeners (tests read the lines this way).
//
// A run of identical lines (same level, same text; a state logged every frame) is
// written to stderr and the file once; when a different line comes, or the file is
// closed, one more line of that level says "(repeated N times)", N being the lines
// held back. Listeners still receive every line. The file takes at most
// FileLimit() bytes per run (per OpenFile); past that it gets one error line saying
// so, and the rest of the run goes to stderr and the listeners only.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

class Log {
 public:
  /// Writes an information line. Safe to call from any hook, at any time.
  static void Info(std::string_view text);
  /// Writes an error line.
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  /// Also appends every line to `path` (created or appended to). Returns false, with an
  /// error line, when the file cannot be opened; logging to stderr goes on.
  static bool OpenFile(const std::string& path);
  /// Ends a held-back run of identical lines (writing its "(repeated N times)") and
  /// closes the file.
  static void CloseFile();
  /// Writes the "(repeated N times)" of a held-back run now.
  static void FlushRepeats();
  /// The most bytes the log file takes per run (8 MiB unless changed; tests lower it).
  static std::size_t FileLimit();
  static void SetFileLimit(std::size_t bytes);
  /// Turns the stderr copy on or off (tests keep their output quiet this way).
  static void SetStderr(bool on);
  /// Turns information lines on stderr on or off; errors always reach stderr when it is on.
  static void SetStderrInfo(bool on);

  using Listener = std::function<void(const LogLine&)>;
  /// Adds a listener called with every line; returns a handle for RemoveListener.
  static int AddListener(Listener listener);
  static void RemoveListener(int handle);
};

/// Records every line written while it lives. Tests use it to read what was logged.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  /// True when some line of the level contains `fragment`.
  bool Contains(std::string_view fragment) const;
  bool ContainsError(std::string_view fragment) const;
  /// Number of lines whose text equals `text` exactly.
  int Count(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  int handle_ = 0;
};

}  // namespace kb
