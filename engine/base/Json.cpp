/*
 * Parses JSON text into a document and reads typed members out of it. parseJson first scans the
 * brackets with measureNesting and gives up before the recursive parser runs if they go too deep;
 * both kinds of failure get their position from placeOf. The typed readers share one member lookup
 * and differ only in the type they accept, so a missing member and a wrongly typed one look the
 * same to callers.
 */
#include "engine/base/Json.h"

#include <rapidjson/error/en.h>

namespace pe {

namespace {

/// "line L, column C" of byte `offset`.
std::string placeOf(std::string_view text, std::size_t offset) {
    int line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

struct Nesting {
    int deepest = 0;
    std::size_t firstTooDeep = std::string_view::npos;  // offset of the bracket past the limit
};

/// How deep brackets and braces nest outside strings. Unbalanced or broken text is left to the
/// parser to report.
Nesting measureNesting(std::string_view text) {
    Nesting nesting;
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
            if (depth > nesting.deepest) nesting.deepest = depth;
            // Keeps the first offending bracket only, while the scan runs on to find the full
            // depth for the message. With a limit of 128 this is the bracket that opens level 129.
            if (depth > kMaxJsonDepth && nesting.firstTooDeep == std::string_view::npos) nesting.firstTooDeep = i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return nesting;
}

}  // namespace

JsonParseResult parseJson(std::string_view text) {
    JsonParseResult result;
    const Nesting nesting = measureNesting(text);
    if (nesting.firstTooDeep != std::string_view::npos) {
        result.error = placeOf(text, nesting.firstTooDeep) + ": nested " + std::to_string(nesting.deepest) +
                       " levels deep (at most " + std::to_string(kMaxJsonDepth) + " are read)";
        // The document is still null here, so the typed readers return nothing for it.
        return result;
    }
    const std::string copy(text);  // RapidJSON needs a terminated buffer
    result.document.Parse(copy.c_str(), copy.size());
    if (result.document.HasParseError())
        result.error = placeOf(copy, result.document.GetErrorOffset()) + ": " +
                       rapidjson::GetParseError_En(result.document.GetParseError());
    return result;
}

namespace {
// The returned pointer refers into the document and is valid only while that document lives and is
// not modified. A value that is not an object is checked first, because FindMember requires one.
const JsonValue* member(const JsonValue& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}
}  // namespace

std::optional<int> jsonInt(const JsonValue& object, const char* key) {
    const JsonValue* v = member(object, key);
    // A number written as 3.0 or one outside the range of int is not an int here and gives
    // nothing.
    if (!v || !v->IsInt()) return std::nullopt;
    return v->GetInt();
}

std::optional<float> jsonFloat(const JsonValue& object, const char* key) {
    const JsonValue* v = member(object, key);
    // Whole numbers are accepted too, so 3 reads as 3.0f.
    if (!v || !v->IsNumber()) return std::nullopt;
    return static_cast<float>(v->GetDouble());
}

std::optional<bool> jsonBool(const JsonValue& object, const char* key) {
    const JsonValue* v = member(object, key);
    if (!v || !v->IsBool()) return std::nullopt;
    return v->GetBool();
}

std::optional<std::string> jsonString(const JsonValue& object, const char* key) {
    const JsonValue* v = member(object, key);
    if (!v || !v->IsString()) return std::nullopt;
    // Passing the length keeps any zero character that the string contains.
    return std::string(v->GetString(), v->GetStringLength());
}

const JsonValue* jsonObject(const JsonValue& object, const char* key) {
    const JsonValue* v = member(object, key);
    return v && v->IsObject() ? v : nullptr;
}

const JsonValue* jsonArray(const JsonValue& object, const char* key) {
    const JsonValue* v = member(object, key);
    return v && v->IsArray() ? v : nullptr;
}

}  // namespace pe
