#pragma once
// Tiled's XML files (.tmx maps, .tsx tilesets) turned into the JSON document Tiled
// would have exported, so one reader checks both forms the same way.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kb {

/// True for a content path Tiled saved as XML (.tmx, .tsx).
bool EndsWithXml(std::string_view path);

/// Converts the text of a .tmx or .tsx file. Never throws: on malformed XML, returns
/// false with `error` naming the line ("line 12: ..."). Attribute values that are not
/// numbers where Tiled writes numbers stay texts, so the map reader reports the field.
bool TiledXmlToJson(const std::string& text, nlohmann::json& out, std::string& error);

}  // namespace kb
