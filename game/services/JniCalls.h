#pragma once
// Calls of the host's static methods by class path and method name. Each looks the method up
// with its signature; a method that does not exist is not called and the helper answers false,
// 0 or an empty string.
#include <string>

bool callStaticVoidMethod(const char* classPath, const char* method);                          // ()V
bool callStaticBoolMethodBoolean(const char* classPath, const char* method);                   // ()Z
bool callStaticVoidMethodWithInt(const char* classPath, const char* method, int value);        // (I)V
bool callStaticVoidMethodWithFloatInt(const char* classPath, const char* method, float f, int i);  // (FI)V
bool callStaticVoidMethodWithIntAndInt(const char* classPath, const char* method, int a, int b);   // (II)V
int callStaticIntMethod(const char* classPath, const char* method);                            // ()I
std::string callStaticStringMethod(const char* classPath, const char* method);                 // ()Ljava/lang/String;
bool callStaticVoidMethodWithString(const char* classPath, const char* method, const std::string& s);  // (Ljava/lang/String;)V
bool callStaticVoidMethodWithStringAndInt(const char* classPath, const char* method, const std::string& s, int i);
bool callStaticVoidMethodWithFloat(const char* classPath, const char* method, float value);    // (F)V
