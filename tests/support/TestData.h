#pragma once
// The test's own files, tests/data, read as the content loader reads the game's.

#include <string>

namespace kb::test {

/// Reads tests/data/`path` into `out`; false with "PATH: cannot open" in `error` when it
/// cannot. The shape of a content reader, so it can stand for one.
bool ReadTestData(const std::string& path, std::string& out, std::string& error);

}  // namespace kb::test
