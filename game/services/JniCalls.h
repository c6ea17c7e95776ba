#pragma once
// Calls of the host's static methods by class path ("org/plinth/cpp/AdsController") and method
// name, through the engine's host runtime (JNI on the phone, registered C++ functions on the
// desktop and in the simulator). Each looks the method up with the signature in its comment; a
// method (or class) that does not exist is not called and the helper answers false, 0 or an
// empty string. The void helpers answer whether the method was found and called. Every local
// reference a call makes (the class, the strings passed and returned) is deleted before it
// returns. Game thread.
#include <string>

bool callStaticVoidMethod(const char* classPath, const char* method);                          // ()V
/// True only when the method exists and returned true.
bool callStaticBoolMethodBoolean(const char* classPath, const char* method);                   // ()Z
bool callStaticVoidMethodWithInt(const char* classPath, const char* method, int value);        // (I)V
bool callStaticVoidMethodWithFloatInt(const char* classPath, const char* method, float f, int i);  // (FI)V
bool callStaticVoidMethodWithIntAndInt(const char* classPath, const char* method, int a, int b);   // (II)V
int callStaticIntMethod(const char* classPath, const char* method);                            // ()I
/// The returned string as UTF-8; empty when missing or when the host returned null.
std::string callStaticStringMethod(const char* classPath, const char* method);                 // ()Ljava/lang/String;
/// `s` (UTF-8) is passed as a new host string.
bool callStaticVoidMethodWithString(const char* classPath, const char* method, const std::string& s);  // (Ljava/lang/String;)V
bool callStaticVoidMethodWithStringAndInt(const char* classPath, const char* method, const std::string& s,
                                          int i);                                              // (Ljava/lang/String;I)V
bool callStaticVoidMethodWithFloat(const char* classPath, const char* method, float value);    // (F)V
