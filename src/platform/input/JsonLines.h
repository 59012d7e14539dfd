#pragma once
// Input-internal: line numbers for places in a JSON text, so errors in an input
// definition can say "PlayerInput.json:42". Built only when an error is reported.

#include <map>
#include <string>
#include <string_view>

namespace kb {

class JsonLines {
 public:
  /// `text` must outlive this object and be valid JSON.
  explicit JsonLines(std::string_view text) : text_(text) {}
  /// The line (1-based) where the value at a JSON pointer ("/maps/0/actions/2") starts;
  /// the nearest enclosing value's line when the pointer names nothing; 1 at worst.
  int LineOf(const std::string& pointer);
  /// The line and a one-line message of a syntax error, or false when the text parses.
  static bool SyntaxError(std::string_view text, int& line, std::string& message);

 private:
  void Build();
  size_t Value(size_t pos, const std::string& pointer);
  size_t SkipSpace(size_t pos);
  size_t SkipString(size_t pos, std::string* out);

  std::string_view text_;
  std::map<std::string, int> lines_;
  bool built_ = false;
  int line_ = 1;
};

}  // namespace kb
