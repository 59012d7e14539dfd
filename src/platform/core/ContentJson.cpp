/*
 * Reads files within a size limit, parses JSON with exceptions turned into error texts, and
 * converts single values with checks. A failure comes back as false with a one-line reason. The
 * JsonRead functions build that reason, using DescribeJson to show the offending value, and
 * JsonObject adds the key and passes both to its report callback. Outputs of the value readers are
 * written only after the checks pass, so a loader's defaults survive bad data.
 */
#include "platform/core/ContentJson.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace kb {

namespace {

// The deepest nesting of the text, stopping early past `limit`. Brackets inside strings
// do not count.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) {
        deepest = depth;
        // One level past the limit settles the answer; the rest of the text need not be scanned.
        if (deepest > limit) return deepest;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A closing bracket at depth zero is ignored, which keeps the count from going negative; the
      // parser reports the syntax error.
      --depth;
    }
  }
  return deepest;
}

void Describe(const nlohmann::json& v, std::string& out, int depth) {
  // A soft limit: it is tested before a piece is added, so the text can run somewhat past 40
  // bytes, but each key or string added is itself cut short.
  constexpr size_t kMax = 40;
  if (out.size() > kMax) return;
  if (v.is_array() || v.is_object()) {
    const bool array = v.is_array();
    out += array ? '[' : '{';
    // Bounds the recursion as well as the text: [[[1]]] is shown as [[[…]]].
    if (depth >= 2 && !v.empty()) {
      out += "…";
    } else {
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        if (out.size() > kMax) {
          out += "…";
          break;
        }
        if (!array) {
          // Piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "\"" + std::string.
          out += '"';
          out.append(it.key(), 0, 20);
          out += "\": ";
        }
        Describe(it.value(), out, depth + 1);
      }
    }
    out += array ? ']' : '}';
    return;
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // Lengths are in bytes: a string of 31 is cut to its first 27 and an ellipsis, while one of 30
    // is shown whole.
    out += "\"" + (s.size() > 30 ? s.substr(0, 27) + "…" : s) + "\"";
    return;
  }
  out += v.dump();  // a number, true/false or null: short
}

}  // namespace

bool ReadFileBounded(const std::string& path, std::string& out, std::string& error, std::size_t maxBytes,
                     bool allowStreams) {
  // Cleared up front, and again when reading fails midway, so a caller never sees part of a file.
  out.clear();
  // O_NONBLOCK: opening a FIFO must not wait for a writer. Cleared again for reading.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = path + ": cannot open it (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat st {};
  // Asks about the open descriptor rather than the path, so the checks below concern the very file
  // that is read even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    error = path + ": cannot read it (" + std::strerror(errno) + ")";
    ::close(fd);
    return false;
  }
  const bool regular = S_ISREG(st.st_mode);
  const bool stream = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode);
  if (!regular && !(allowStreams && stream)) {
    error = path + (S_ISDIR(st.st_mode) ? ": is a folder, not a file" : ": is not a regular file");
    ::close(fd);
    return false;
  }
  // Refuses a large file before reading any of it. Only regular files have a meaningful size here;
  // streams are limited by the count in the loop. The shift turns bytes into whole MiB, so
  // 67108864 is reported as 64.
  if (regular && static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = path + ": is larger than " + std::to_string(maxBytes >> 20) + " MiB";
    ::close(fd);
    return false;
  }
  // With the flag left on, a pipe that is open but has no data yet would make read fail with
  // EAGAIN instead of waiting.
  if (stream) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  char buffer[64 * 1024];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal arrived before any data was read, so the read is simply repeated.
      if (errno == EINTR) continue;
      error = path + ": cannot read it (" + std::strerror(errno) + ")";
      ::close(fd);
      out.clear();
      return false;
    }
    if (n == 0) break;
    // Checked again because a regular file may grow after fstat. Testing before the append keeps
    // the text within maxBytes; a file of exactly that size is accepted.
    if (out.size() + static_cast<size_t>(n) > maxBytes) {
      error = path + ": is larger than " + std::to_string(maxBytes >> 20) + " MiB";
      ::close(fd);
      out.clear();
      return false;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth) {
  out = nullptr;
  // Counted on the raw text, so a document that is too deep is refused before any tree is built.
  if (NestingDepth(text, maxDepth) > maxDepth) {
    error = "lists and objects nest deeper than " + std::to_string(maxDepth) + " levels";
    return false;
  }
  try {
    out = nlohmann::json::parse(text.begin(), text.end());
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..."
    std::string what = e.what();
    const size_t at = what.find(" at line ");
    error = at == std::string::npos ? what : what.substr(at + 4);
  } catch (const nlohmann::json::exception& e) {
    // "[json.exception.out_of_range.406] number overflow parsing '1e400'"
    std::string what = e.what();
    const size_t bracket = what.find("] ");
    // Skips the bracket and space, leaving "number overflow parsing '1e400'".
    error = bracket == std::string::npos ? what : what.substr(bracket + 2);
  } catch (const std::exception& e) {
    error = std::string("cannot be read: ") + e.what();
  }
  out = nullptr;
  return false;
}

std::string DescribeJson(const nlohmann::json& value) {
  std::string out;
  Describe(value, out, 0);
  return out;
}

namespace JsonRead {

bool Bool(const nlohmann::json& v, bool& out, std::string& why) {
  if (!v.is_boolean()) {
    why = "expected true or false, found " + DescribeJson(v);
    return false;
  }
  out = v.get<bool>();
  return true;
}

bool Int(const nlohmann::json& v, long long& out, std::string& why, long long lo, long long hi) {
  auto range = [&] {
    why = "expected a whole number in " + std::to_string(lo) + ".." + std::to_string(hi) + ", found " + DescribeJson(v);
    return false;
  };
  long long value = 0;
  // Must come before the next test, because is_number_integer is also true for unsigned values.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    // 9223372036854775808 is one more than a long long can hold and would turn negative in the
    // cast.
    if (u > static_cast<std::uint64_t>(LLONG_MAX)) return range();
    value = static_cast<long long>(u);
  } else if (v.is_number_integer()) {
    value = v.get<long long>();
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::floor(d) != d) {
      why = "expected a whole number, found " + DescribeJson(v);
      return false;
    }
    // Outside ±2^63 the double cannot be converted; it is out of every range anyway.
    if (d < -9.2e18 || d > 9.2e18) return range();
    // The limit of 9.2e18 lies just below 2^63, about 9.223e18, so the cast fits.
    value = static_cast<long long>(d);
  } else {
    why = "expected a whole number, found " + DescribeJson(v);
    return false;
  }
  if (value < lo || value > hi) return range();
  out = value;
  return true;
}

bool Int(const nlohmann::json& v, int& out, std::string& why, int lo, int hi) {
  long long value = 0;
  if (!Int(v, value, why, lo, hi)) return false;
  // The range check has already kept the value within lo..hi, which are ints, so nothing is lost.
  out = static_cast<int>(value);
  return true;
}

bool Double(const nlohmann::json& v, double& out, std::string& why) {
  // A JSON boolean does not count as a number, so true is refused rather than read as 1.
  if (!v.is_number()) {
    why = "expected a number, found " + DescribeJson(v);
    return false;
  }
  const double d = v.get<double>();
  if (!std::isfinite(d)) {
    why = "expected a finite number, found " + DescribeJson(v);
    return false;
  }
  out = d;
  return true;
}

bool Float(const nlohmann::json& v, float& out, std::string& why, float lo, float hi) {
  double d = 0.0;
  if (!Double(v, d, why)) return false;
  // Compared as doubles before narrowing: with the default range 1e39 is refused here, while
  // converting it to float first would be undefined.
  if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) {
    why = "expected a number in " + DescribeJson(lo) + ".." + DescribeJson(hi) + ", found " + DescribeJson(v);
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool String(const nlohmann::json& v, std::string& out, std::string& why) {
  if (!v.is_string()) {
    why = "expected a text, found " + DescribeJson(v);
    return false;
  }
  out = v.get<std::string>();
  return true;
}

}  // namespace JsonRead

JsonObject::JsonObject(const nlohmann::json& value, Report report) : value_(value), report_(std::move(report)) {}

const nlohmann::json* JsonObject::Find(std::string_view key) const {
  if (!value_.is_object()) return nullptr;
  const auto it = value_.find(key);
  // The pointer leads into the caller's document, so it is valid only while that document lives
  // and the entry stays in place.
  return it == value_.end() ? nullptr : &*it;
}

void JsonObject::Problem(const std::string& key, const std::string& message) const {
  // An empty report function is allowed; problems are then dropped.
  if (report_) report_(key, message);
}

bool JsonObject::Bool(const char* key, bool& out) {
  const nlohmann::json* v = Find(key);
  // False covers both a missing key and a bad value; only the bad value is reported. The other
  // typed readers follow the same pattern.
  if (!v) return false;
  std::string why;
  if (JsonRead::Bool(*v, out, why)) return true;
  Problem(key, why);
  return false;
}

bool JsonObject::Int(const char* key, int& out, int lo, int hi) {
  const nlohmann::json* v = Find(key);
  if (!v) return false;
  std::string why;
  if (JsonRead::Int(*v, out, why, lo, hi)) return true;
  Problem(key, why);
  return false;
}

bool JsonObject::Float(const char* key, float& out, float lo, float hi) {
  const nlohmann::json* v = Find(key);
  if (!v) return false;
  std::string why;
  if (JsonRead::Float(*v, out, why, lo, hi)) return true;
  Problem(key, why);
  return false;
}

bool JsonObject::String(const char* key, std::string& out) {
  const nlohmann::json* v = Find(key);
  if (!v) return false;
  std::string why;
  if (JsonRead::String(*v, out, why)) return true;
  Problem(key, why);
  return false;
}

const nlohmann::json* JsonObject::Array(const char* key) {
  const nlohmann::json* v = Find(key);
  if (!v) return nullptr;
  // An empty list is still returned as a pointer, so nullptr never means "no items".
  if (v->is_array()) return v;
  Problem(key, "expected a list, found " + DescribeJson(*v));
  return nullptr;
}

const nlohmann::json* JsonObject::Object(const char* key) {
  const nlohmann::json* v = Find(key);
  if (!v) return nullptr;
  if (v->is_object()) return v;
  Problem(key, "expected an object, found " + DescribeJson(*v));
  return nullptr;
}

}  // namespace kb
