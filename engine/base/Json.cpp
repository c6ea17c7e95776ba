#include "engine/base/Json.h"

#include <rapidjson/error/en.h>

namespace pe {

JsonParseResult parseJson(std::string_view text) {
    JsonParseResult result;
    const std::string copy(text);  // RapidJSON needs a terminated buffer
    result.document.Parse(copy.c_str(), copy.size());
    if (result.document.HasParseError()) {
        const size_t offset = result.document.GetErrorOffset();
        int line = 1, column = 1;
        for (size_t i = 0; i < offset && i < copy.size(); ++i) {
            if (copy[i] == '\n') { ++line; column = 1; } else { ++column; }
        }
        result.error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                       rapidjson::GetParseError_En(result.document.GetParseError());
    }
    return result;
}

namespace {
const JsonValue* member(const JsonValue& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}
}  // namespace

std::optional<int> jsonInt(const JsonValue& object, const char* key) {
    const JsonValue* v = member(object, key);
    if (!v || !v->IsInt()) return std::nullopt;
    return v->GetInt();
}

std::optional<float> jsonFloat(const JsonValue& object, const char* key) {
    const JsonValue* v = member(object, key);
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
