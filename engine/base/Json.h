#pragma once
// JSON documents for the game and the engine's own formats (RapidJSON DOM, default flags).
// parseJson reports a failure as "line L, column C: reason" so messages can name the place.
#include <optional>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace pe {

using JsonDocument = rapidjson::Document;
using JsonValue = rapidjson::Value;

struct JsonParseResult {
    JsonDocument document;
    /// Empty on success; otherwise "line L, column C: reason".
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Arrays and objects nested deeper than this are refused before parsing: the reader recurses
/// once per level, and no content of ours comes near it.
constexpr int kMaxJsonDepth = 128;

/// Parses `text`. A document nested deeper than kMaxJsonDepth fails with the place where the
/// limit is passed and how deep the document goes.
JsonParseResult parseJson(std::string_view text);

/// Typed reads that fail softly: nothing when the member is missing or of another type.
std::optional<int> jsonInt(const JsonValue& object, const char* key);
std::optional<float> jsonFloat(const JsonValue& object, const char* key);
std::optional<bool> jsonBool(const JsonValue& object, const char* key);
std::optional<std::string> jsonString(const JsonValue& object, const char* key);
/// The member when it exists and is an object / array, else null.
const JsonValue* jsonObject(const JsonValue& object, const char* key);
const JsonValue* jsonArray(const JsonValue& object, const char* key);

}  // namespace pe
