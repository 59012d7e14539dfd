#pragma once
// The test's own files, tests/data, read as the content loader reads the game's, and
// JSON files read whole.

#include <nlohmann/json.hpp>
#include <string>

namespace kb::test {

/// Reads tests/data/`path` into `out`; false with "PATH: cannot open" in `error` when it
/// cannot. The shape of a content reader, so it can stand for one.
bool ReadTestData(const std::string& path, std::string& out, std::string& error);

/// The JSON file at `path` (a whole path); throws when it is not JSON.
nlohmann::json ReadJson(const std::string& path);

}  // namespace kb::test
