/*
 * Both readers copy a whole file into a string; a missing file is reported by the first, while in
 * the second it gives empty text, on which the parser throws.
 */
#include "support/TestData.h"

#include <fstream>
#include <sstream>

namespace kb::test {

bool ReadTestData(const std::string& path, std::string& out, std::string& error) {
  std::ifstream in(std::string(KB_TESTS_DIR) + "/data/" + path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

}  // namespace kb::test
