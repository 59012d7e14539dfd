#pragma once
// The game log: information and error lines, written to stderr, to an optional log
// file and to any number of in-process listeners (tests read the lines this way).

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
  static void CloseFile();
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
