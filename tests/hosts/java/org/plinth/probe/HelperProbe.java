package org.plinth.probe;

import org.plinth.cpp.HostRecord;

/** One static method per shape of the game's host call helpers, recording what arrives. */
public final class HelperProbe {
    private static final String CLASS = "org/plinth/probe/HelperProbe";

    private HelperProbe() {}

    public static void none() {
        HostRecord.add(CLASS, "none", "()V");
    }

    public static boolean yes() {
        HostRecord.add(CLASS, "yes", "()Z");
        return true;
    }

    public static boolean no() {
        HostRecord.add(CLASS, "no", "()Z");
        return false;
    }

    public static void withInt(int value) {
        HostRecord.add(CLASS, "withInt", "(I)V", value);
    }

    public static void withFloatInt(float f, int i) {
        HostRecord.add(CLASS, "withFloatInt", "(FI)V", f, i);
    }

    public static void withIntAndInt(int a, int b) {
        HostRecord.add(CLASS, "withIntAndInt", "(II)V", a, b);
    }

    public static int answerInt() {
        HostRecord.add(CLASS, "answerInt", "()I");
        return -2024;
    }

    public static String answerString() {
        HostRecord.add(CLASS, "answerString", "()Ljava/lang/String;");
        return "caf\u00e9 \ud83c\udf6c";
    }

    public static String answerNull() {
        HostRecord.add(CLASS, "answerNull", "()Ljava/lang/String;");
        return null;
    }

    public static void withString(String s) {
        HostRecord.add(CLASS, "withString", "(Ljava/lang/String;)V", s + " (" + s.length() + " units)");
    }

    public static void withStringAndInt(String s, int i) {
        HostRecord.add(CLASS, "withStringAndInt", "(Ljava/lang/String;I)V", s, i);
    }

    public static void withFloat(float value) {
        HostRecord.add(CLASS, "withFloat", "(F)V", value);
    }
}
