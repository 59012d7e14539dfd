#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace kb {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  bool toStderr = true;
  bool stderrInfo = true;
  int nextHandle = 1;
  std::vector<std::pair<int, Log::Listener>> listeners;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::vector<std::pair<int, Listener>> listeners;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    const char* tag = level == LogLevel::Error ? "error" : "info";
    if (s.toStderr && (level == LogLevel::Error || s.stderrInfo)) {
      std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
    }
    if (s.file) {
      std::fprintf(s.file, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
      std::fflush(s.file);
    }
    listeners = s.listeners;
  }
  if (!listeners.empty()) {
    const LogLine line{level, std::string(text)};
    for (auto& [handle, listener] : listeners) listener(line);
  }
}

bool Log::OpenFile(const std::string& path) {
  LogState& s = State();
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) {
    Error("cannot open the log file " + path);
    return false;
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = f;
  return true;
}

void Log::CloseFile() {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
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

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const LogLine& line : lines_)
    if (line.text == text) ++n;
  return n;
}

}  // namespace kb
