#pragma once
// `--check`: loads every scene of the scene list, every template and every data asset
// of a content folder and reports each problem with its file, entity, component and
// field.

#include <string>
#include <vector>

namespace kb {

/// Checks the content folder; appends one line per problem. Returns true when clean.
bool CheckContent(const std::string& contentDir, std::vector<std::string>& problems);

}  // namespace kb
