/*
 * Sends log lines to stderr, an optional file and the registered listeners, with all state in one
 * mutex-guarded LogState. Write compares a line with the previous one and either counts it as a
 * repeat or passes it to Emit, which applies the stderr switches and the file limit. Listeners are
 * then called from a copy of the list, after the mutex is released.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace kb {
namespace {

constexpr std::size_t kDefaultFileLimit = 8u << 20;

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  bool toStderr = true;
  bool stderrInfo = true;
  int nextHandle = 1;
  std::vector<std::pair<int, Log::Listener>> listeners;
  // The line last written to the sinks, and how many copies of it were held back since.
  bool hasLast = false;
  LogLevel lastLevel = LogLevel::Info;
  std::string last;
  long long repeats = 0;
  // This run's share of the file.
  std::size_t fileBytes = 0;
  std::size_t fileLimit = kDefaultFileLimit;
  bool fileFull = false;
};

LogState& State() {
  static LogState state;
  return state;
}

// Writes one line to stderr and the file. Called with the mutex held.
void Emit(LogState& s, LogLevel level, std::string_view text) {
  const char* tag = level == LogLevel::Error ? "error" : "info";
  const int size = static_cast<int>(text.size());
  if (s.toStderr && (level == LogLevel::Error || s.stderrInfo)) std::fprintf(stderr, "[%s] %.*s\n", tag, size, text.data());
  if (!s.file || s.fileFull) return;
  // For an info line "hi" this is 2 + 4 + 4 = 10 bytes, the length of "[info] hi" and its newline.
  const std::size_t bytes = text.size() + std::char_traits<char>::length(tag) + 4;  // "[", "] ", "\n"
  if (s.fileBytes + bytes > s.fileLimit) {
    // Latches until the next OpenFile: even a shorter line that would still fit is kept out of the
    // file, so nothing follows the notice.
    s.fileFull = true;
    std::fprintf(s.file, "[error] the log file is full for this run (%zu bytes); later lines go to the console only\n",
                 s.fileLimit);
    std::fflush(s.file);
    return;
  }
  s.fileBytes += bytes;
  std::fprintf(s.file, "[%s] %.*s\n", tag, size, text.data());
  std::fflush(s.file);
}

// Ends the held-back run, if any. Called with the mutex held.
void EmitRepeats(LogState& s) {
  if (s.repeats == 0) return;
  char line[64];
  std::snprintf(line, sizeof line, "(repeated %lld times)", s.repeats);
  s.repeats = 0;
  Emit(s, s.lastLevel, line);
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::vector<std::pair<int, Listener>> listeners;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.hasLast && level == s.lastLevel && text == s.last) {
      ++s.repeats;
    } else {
      // Must run before lastLevel is overwritten, since the count is written at the level of the
      // run it ends. For A, A, A, B the sinks get A, "(repeated 2 times)", B.
      EmitRepeats(s);
      Emit(s, level, text);
      s.hasLast = true;
      s.lastLevel = level;
      s.last.assign(text);  // reuses its buffer: no allocation for a line no longer than the last
    }
    if (!s.listeners.empty()) listeners = s.listeners;
  }
  // With the mutex released, a listener may itself log or add and remove listeners without
  // deadlocking; changes it makes to the list do not affect this round of calls.
  if (!listeners.empty()) {
    const LogLine line{level, std::string(text)};
    for (auto& [handle, listener] : listeners) listener(line);
  }
}

void Log::FlushRepeats() {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The last line stays remembered, so another copy of it after the flush is counted from zero
  // again, not written out.
  EmitRepeats(s);
}

std::size_t Log::FileLimit() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().fileLimit;
}

void Log::SetFileLimit(std::size_t bytes) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().fileLimit = bytes;
}

bool Log::OpenFile(const std::string& path) {
  LogState& s = State();
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) {
    // Reported before the lock is taken, because Error locks the same non-recursive mutex. A file
    // already open stays in use.
    Error("cannot open the log file " + path);
    return false;
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  // The pending count belongs to the old file, so it is written before that file is closed.
  EmitRepeats(s);
  if (s.file) std::fclose(s.file);
  s.file = f;
  s.fileBytes = 0;
  s.fileFull = false;
  s.hasLast = false;  // the new file starts with whatever comes next
  return true;
}

void Log::CloseFile() {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  EmitRepeats(s);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void Log::SetStderr(bool on) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().toStderr = on;
}

void Log::SetStderrInfo(bool on) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().stderrInfo = on;
}

int Log::AddListener(Listener listener) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  const int handle = s.nextHandle++;
  s.listeners.emplace_back(handle, std::move(listener));
  return handle;
}

void Log::RemoveListener(int handle) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::erase_if(s.listeners, [handle](const auto& entry) { return entry.first == handle; });
}

LogCapture::LogCapture() {
  handle_ = Log::AddListener([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveListener(handle_); }

bool LogCapture::Contains(std::string_view fragment) const {
  for (const LogLine& line : lines_)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

bool LogCapture::ContainsError(std::string_view fragment) const {
  for (const LogLine& line : lines_)
    if (line.level == LogLevel::Error && line.text.find(fragment) != std::string::npos) return true;
  return false;
}

// Held-back repeats count too, because Write calls listeners for them; the "(repeated N times)"
// lines do not, as Emit bypasses listeners.
int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const LogLine& line : lines_)
    if (line.text == text) ++n;
  return n;
}

}  // namespace kb
