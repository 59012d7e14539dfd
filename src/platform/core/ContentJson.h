#pragma once
// The one checked path by which the game reads JSON: scenes, templates, project
// settings, data assets, animation controllers, sprite sheets, tile maps and tilesets,
// input definitions and the saved store all come through here.
//
//   - Files are read in bounded pieces, and only regular files: a FIFO, a device or a
//     folder in place of a file is refused at once instead of blocking or filling memory.
//   - Parsing never throws and never aborts: a syntax error, nesting deeper than
//     kMaxJsonDepth, or a value too large to hold comes back as a one-line error.
//   - Values are read with checks (JsonRead, JsonObject): a wrong type, a number that
//     is not finite or lies outside the field's range, `true` where a number belongs,
//     all are problems with a reason, never a silent conversion or undefined behaviour.

#include <climits>
#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kb {

/// The deepest nesting of lists and objects a file may have (an entity tree nests two
/// levels per generation, so this leaves room for far deeper scenes than anyone makes).
constexpr int kMaxJsonDepth = 512;
/// The largest content or save file read, in bytes.
constexpr std::size_t kMaxJsonFileBytes = 64u << 20;

/// Reads the whole of a regular file into `out`, at most `maxBytes`. False with `error`
/// ("PATH: why") when the file is missing, not a regular file, unreadable or too large.
/// With `allowStreams`, FIFOs and character devices are read too (still bounded): input
/// files may be fed by a pipe.
bool ReadFileBounded(const std::string& path, std::string& out, std::string& error,
                     std::size_t maxBytes = kMaxJsonFileBytes, bool allowStreams = false);

/// Parses JSON text. False with `error` ("line 3, column 5: ..." or "nests deeper than
/// 512 levels") when the text is not a JSON document the game can hold. Never throws.
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth = kMaxJsonDepth);

/// A short text of a value for problem messages: `5`, `"yes"`, `[1, 2, …]`. Bounded in
/// length and in the depth it descends, whatever the value holds.
std::string DescribeJson(const nlohmann::json& value);

/// Checked conversions of single values. Each returns false with `why` ("expected a whole
/// number, found "yes"") and leaves `out` unchanged when the value does not fit.
namespace JsonRead {
bool Bool(const nlohmann::json& v, bool& out, std::string& why);
/// A whole number in lo..hi. A float with no fraction (2.0) is accepted; 1.5, 1e308,
/// true and "3" are not.
bool Int(const nlohmann::json& v, long long& out, std::string& why, long long lo = LLONG_MIN,
         long long hi = LLONG_MAX);
bool Int(const nlohmann::json& v, int& out, std::string& why, int lo = INT_MIN, int hi = INT_MAX);
/// A finite number in lo..hi that fits a float.
bool Float(const nlohmann::json& v, float& out, std::string& why, float lo = -3.4e38f, float hi = 3.4e38f);
bool Double(const nlohmann::json& v, double& out, std::string& why);
bool String(const nlohmann::json& v, std::string& out, std::string& why);
}  // namespace JsonRead

/// Reads the keys of one JSON object for a loader. A missing key leaves the output at
/// its default and returns false quietly; a key of the wrong kind, or a number out of
/// range, is reported through `report(key, message)` and also leaves the default.
class JsonObject {
 public:
  using Report = std::function<void(const std::string& key, const std::string& message)>;

  /// `value` must outlive this reader. When it is not an object every key reads as missing.
  JsonObject(const nlohmann::json& value, Report report);

  bool IsObject() const { return value_.is_object(); }
  /// The value under `key`, or nullptr.
  const nlohmann::json* Find(std::string_view key) const;

  bool Bool(const char* key, bool& out);
  bool Int(const char* key, int& out, int lo = INT_MIN, int hi = INT_MAX);
  bool Float(const char* key, float& out, float lo = -3.4e38f, float hi = 3.4e38f);
  bool String(const char* key, std::string& out);
  /// The list under `key`; nullptr when missing, or when not a list (reported).
  const nlohmann::json* Array(const char* key);
  /// The object under `key`; nullptr when missing, or when not an object (reported).
  const nlohmann::json* Object(const char* key);
  /// Reports `message` for `key`.
  void Problem(const std::string& key, const std::string& message) const;

 private:
  const nlohmann::json& value_;
  Report report_;
};

}  // namespace kb
