#pragma once
// Values that cross to the host and back, and the JNI method signatures the host runtimes
// understand: arguments Z (boolean), I (int), F (float), Ljava/lang/String; and the same
// returns plus V (void). "(FI)V" takes a float and an int and returns nothing.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pe {

/// An argument or a result: monostate is "no value" (the result of a void method).
using HostValue = std::variant<std::monostate, bool, int, float, std::string>;

/// The kind of one argument or of the result of a signature.
enum class HostType { Void, Bool, Int, Float, String };

struct MethodSignature {
    std::vector<HostType> arguments;
    HostType result = HostType::Void;

    /// The parsed signature, or nothing when it is malformed or uses another type.
    static std::optional<MethodSignature> parse(std::string_view signature);
    /// Whether `args` has the signature's argument count and types.
    bool accepts(const std::vector<HostValue>& args) const;
};

/// The type a value carries (monostate is Void).
HostType typeOf(const HostValue& value);
/// The value a missing method answers for a result type: false, 0, 0.0f, "" or monostate.
HostValue defaultValueOf(HostType type);
/// For logs and records: "true", "7", "0.5", "\"text\"", "void".
std::string describe(const HostValue& value);

}  // namespace pe
