/*
 * Runs one static Java method per call, with arguments and result carried as HostValue.
 * invokeStatic looks the method up afresh, turns the arguments into jvalues, picks the JNI call by
 * the parsed result type and converts what comes back. An empty optional means the method could
 * not be looked up; a method that threw gives the default value of its result type instead.
 */
#ifdef PEBBLETON_HAVE_JNI
#include "engine/host/jni/JvmHostRuntime.h"

#include "engine/base/Log.h"
#include "engine/host/jni/JniHelper.h"

namespace pe {
namespace {

/// One call's arguments as jvalues; the strings stay referenced until the call is over.
struct JavaArguments {
    std::vector<jvalue> values;
    std::vector<LocalRef<jstring>> strings;
};

// The type each argument holds picks the jvalue member, with no conversion to what the signature
// asks for, so the caller must pass matching types: an int given for a float parameter would have
// its bits read as a float.
JavaArguments toJava(JNIEnv* env, const std::vector<HostValue>& args) {
    JavaArguments out;
    // Sets each jvalue to zero, which is what an argument of no type handled below keeps.
    out.values.resize(args.size());
    out.strings.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        jvalue& value = out.values[i];
        if (const bool* b = std::get_if<bool>(&args[i])) value.z = *b ? JNI_TRUE : JNI_FALSE;
        else if (const int* n = std::get_if<int>(&args[i])) value.i = *n;
        else if (const float* f = std::get_if<float>(&args[i])) value.f = *f;
        else if (const std::string* s = std::get_if<std::string>(&args[i])) {
            out.strings.push_back(JniHelper::newString(env, *s));
            // Copies the bare handle, while the LocalRef in the vector owns it. Moving the vector
            // or the struct keeps the handle valid.
            value.l = out.strings.back().get();
        }
    }
    return out;
}

}  // namespace

bool JvmHostRuntime::hasStaticMethod(const std::string& classPath, const std::string& method,
                                     const std::string& signature) {
    JniHelper::StaticMethodInfo info;
    return JniHelper::getStaticMethodInfo(info, classPath.c_str(), method.c_str(), signature.c_str());
}

std::optional<HostValue> JvmHostRuntime::invokeStatic(const std::string& classPath, const std::string& method,
                                                      const std::string& signature, const MethodSignature& parsed,
                                                      const std::vector<HostValue>& args) {
    JniHelper::StaticMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, classPath.c_str(), method.c_str(), signature.c_str()))
        return std::nullopt;
    JNIEnv* env = info.env;
    // Must stay alive until the Java call has returned, since its destructor deletes the string
    // references that the values point to.
    const JavaArguments java = toJava(env, args);
    const jvalue* values = java.values.data();
    jclass target = info.classId.get();
    HostValue result;
    switch (parsed.result) {
    case HostType::Void: env->CallStaticVoidMethodA(target, info.methodId, values); break;
    case HostType::Bool: result = env->CallStaticBooleanMethodA(target, info.methodId, values) == JNI_TRUE; break;
    // jint is not plain int on every platform; the cast makes the variant take its int
    // alternative.
    case HostType::Int: result = static_cast<int>(env->CallStaticIntMethodA(target, info.methodId, values)); break;
    case HostType::Float: result = static_cast<float>(env->CallStaticFloatMethodA(target, info.methodId, values)); break;
    case HostType::String: {
        const LocalRef<jstring> text(env, static_cast<jstring>(env->CallStaticObjectMethodA(target, info.methodId, values)));
        // Reading the string is not allowed with an exception pending. A null string from Java
        // becomes an empty one.
        if (!env->ExceptionCheck()) result = JniHelper::jstringToString(env, text.get());
        break;
    }
    }
    // Checked after every kind of call, because what a JNI call returns means nothing once the
    // method has thrown.
    if (env->ExceptionCheck()) {
        const std::string context = "host: " + classPath + "." + method + signature;
        JniHelper::clearException(env, context.c_str());
        return defaultValueOf(parsed.result);
    }
    return result;
}

}  // namespace pe
#endif  // PEBBLETON_HAVE_JNI
