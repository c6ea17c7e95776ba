package org.plinth.cpp;

/** Rating, the exit dialog and the host's pop-up window; calls are recorded. */
public class CPController {
    private static final String CLASS = "org/plinth/cpp/CPController";

    public static void rateApp() {
        HostRecord.add(CLASS, "rateApp", "()V");
    }

    public static void exitAlert() {
        HostRecord.add(CLASS, "exitAlert", "()V");
    }

    public static void showPopWindow() {
        HostRecord.add(CLASS, "showPopWindow", "()V");
    }
}
