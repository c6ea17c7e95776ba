/*
 * Parses signature text into a list of argument types and a result type, and relates those types
 * to the values held in the HostValue variant. parse walks the text once, with readType consuming
 * one type at a time and advancing a shared position. accepts then compares a call's arguments
 * with the parsed list through typeOf. The remaining functions build a default for a type and
 * print a value for the log.
 */
#include "engine/host/HostValue.h"

#include <cstdio>

namespace pe {
namespace {

/// Reads one type at `position` and moves past it; nothing when it is not one we carry.
std::optional<HostType> readType(std::string_view text, std::size_t& position, bool allowVoid) {
    // Covers a signature that ends right after the bracket, such as "(I)", where parse asks for a
    // result type that is not there.
    if (position >= text.size()) return std::nullopt;
    constexpr std::string_view kString = "Ljava/lang/String;";
    switch (text[position]) {
    case 'Z': ++position; return HostType::Bool;
    case 'I': ++position; return HostType::Int;
    case 'F': ++position; return HostType::Float;
    case 'V':
        // Void is valid only as a result, so "(V)V" is refused.
        if (!allowVoid) return std::nullopt;
        ++position;
        return HostType::Void;
    case 'L':
        // substr stops at the end of the text, so a truncated class name simply compares unequal.
        if (text.substr(position, kString.size()) != kString) return std::nullopt;
        position += kString.size();
        return HostType::String;
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<MethodSignature> MethodSignature::parse(std::string_view text) {
    if (text.empty() || text.front() != '(') return std::nullopt;
    MethodSignature signature;
    std::size_t position = 1;
    while (position < text.size() && text[position] != ')') {
        const auto type = readType(text, position, false);
        if (!type) return std::nullopt;
        signature.arguments.push_back(*type);
    }
    if (position >= text.size()) return std::nullopt;
    ++position;  // ')'
    const auto result = readType(text, position, true);
    // The position check refuses trailing text: "()VI" stops at 3 of 4 characters.
    if (!result || position != text.size()) return std::nullopt;
    signature.result = *result;
    return signature;
}

bool MethodSignature::accepts(const std::vector<HostValue>& args) const {
    if (args.size() != arguments.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (typeOf(args[i]) != arguments[i]) return false;
    return true;
}

HostType typeOf(const HostValue& value) {
    // Indexed by the variant's alternative, so the order here must follow the order of types in
    // HostValue; an int is alternative 2 and maps to Int.
    static constexpr HostType kByIndex[] = {HostType::Void, HostType::Bool, HostType::Int, HostType::Float,
                                            HostType::String};
    return kByIndex[value.index()];
}

// The type of each literal selects the variant's alternative, so 0 and 0.f are not
// interchangeable: typeOf must give back the requested type.
HostValue defaultValueOf(HostType type) {
    switch (type) {
    case HostType::Bool: return false;
    case HostType::Int: return 0;
    case HostType::Float: return 0.f;
    case HostType::String: return std::string();
    case HostType::Void: break;
    }
    return std::monostate{};
}

std::string describe(const HostValue& value) {
    struct Describer {
        std::string operator()(std::monostate) const { return "void"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const {
            char buffer[32];
            // %g keeps six significant digits and drops trailing zeros, so 0.5f prints as 0.5.
            std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(f));
            return buffer;
        }
        // The quotes tell the string "7" from the number 7 in a log line.
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    };
    return std::visit(Describer{}, value);
}

}  // namespace pe
