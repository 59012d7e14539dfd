/*
 * Finds line numbers in JSON text, for messages about syntax errors and about single values.
 * SyntaxError runs nlohmann's parser and turns its stop position into a line. LineOf works on text
 * that parses: its first call walks the text once, noting in lines_ the line on which each value
 * starts under its JSON pointer, and later calls just look up. The walk shares line_, which
 * SkipSpace advances.
 */
#include "platform/input/JsonLines.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kb {

namespace {

// Notes where the parser gave up; every other event is accepted.
struct ErrorSax : nlohmann::json_sax<nlohmann::json> {
  size_t position = 0;
  std::string message;
  bool failed = false;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& ex) override {
    failed = true;
    position = pos;
    message = ex.what();
    // Returning false ends the parse at the first error.
    return false;
  }
};

// Escapes a key as JSON Pointer demands: "a/b~c" becomes "a~1b~0c". Without it, a slash inside a
// key would look like a level to LineOf.
std::string EscapePointerToken(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

}  // namespace

bool JsonLines::SyntaxError(std::string_view text, int& line, std::string& message) {
  ErrorSax sax;
  nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
  if (!sax.failed) return false;
  // The position counts characters read, including the offending one. Leaving that one out keeps
  // an error at a line break on the line it ends; the upper limit covers an error at the end of
  // the text.
  const size_t end = std::min(sax.position > 0 ? sax.position - 1 : 0, text.size());
  line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
  // nlohmann's text: "[json.exception.parse_error.101] parse error at line 3, column 5: …"
  const size_t colon = sax.message.find(": ");
  message = colon == std::string::npos ? sax.message : sax.message.substr(colon + 2);
  return true;
}

// Falls back to the nearest enclosing value: if "/a/b" is not in the text, it tries "/a", then "",
// the root. Without even a root entry the answer is 1. Keys in the pointer must be escaped as in
// EscapePointerToken.
int JsonLines::LineOf(const std::string& pointer) {
  if (!built_) Build();
  std::string p = pointer;
  while (true) {
    const auto it = lines_.find(p);
    if (it != lines_.end()) return it->second;
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) return 1;
    p.resize(slash);
  }
}

void JsonLines::Build() {
  built_ = true;
  line_ = 1;
  Value(0, "");
}

size_t JsonLines::SkipSpace(size_t pos) {
  while (pos < text_.size() && (text_[pos] == ' ' || text_[pos] == '\t' || text_[pos] == '\r' || text_[pos] == '\n')) {
    if (text_[pos] == '\n') ++line_;
    ++pos;
  }
  return pos;
}

size_t JsonLines::SkipString(size_t pos, std::string* out) {
  ++pos;  // opening quote
  while (pos < text_.size() && text_[pos] != '"') {
    // An escaped character is taken together with its backslash, so \" does not end the string.
    if (text_[pos] == '\\' && pos + 1 < text_.size()) {
      if (out) out->push_back(text_[pos + 1]);
      pos += 2;
      continue;
    }
    if (out) out->push_back(text_[pos]);
    ++pos;
  }
  return pos + 1;
}

// Records the value at pos, recurses into its members and returns the position just after it. The
// text must already be valid JSON, as no grammar is checked here.
size_t JsonLines::Value(size_t pos, const std::string& pointer) {
  pos = SkipSpace(pos);
  if (pos >= text_.size()) return pos;
  // Taken after the space is skipped, so it is the value's own line, not its key's. For {"a": with
  // [1] on the next line, "" gets 1, while "/a" and "/a/0" get 2.
  lines_.emplace(pointer, line_);
  const char c = text_[pos];
  if (c == '{') {
    pos = SkipSpace(pos + 1);
    while (pos < text_.size() && text_[pos] != '}') {
      std::string key;
      pos = SkipString(pos, &key);
      pos = SkipSpace(pos);
      pos = Value(pos + 1, pointer + "/" + EscapePointerToken(key));  // after ':'
      pos = SkipSpace(pos);
      if (pos < text_.size() && text_[pos] == ',') pos = SkipSpace(pos + 1);
    }
    return pos + 1;
  }
  if (c == '[') {
    pos = SkipSpace(pos + 1);
    for (int i = 0; pos < text_.size() && text_[pos] != ']'; ++i) {
      pos = Value(pos, pointer + "/" + std::to_string(i));
      pos = SkipSpace(pos);
      if (pos < text_.size() && text_[pos] == ',') pos = SkipSpace(pos + 1);
    }
    return pos + 1;
  }
  if (c == '"') return SkipString(pos, nullptr);
  // Numbers, true, false and null run up to the next separator, which is left for the caller.
  while (pos < text_.size() && text_[pos] != ',' && text_[pos] != '}' && text_[pos] != ']' && text_[pos] != ' ' &&
         text_[pos] != '\n' && text_[pos] != '\t' && text_[pos] != '\r')
    ++pos;
  return pos;
}

}  // namespace kb
