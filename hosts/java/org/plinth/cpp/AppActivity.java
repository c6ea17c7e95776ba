package org.plinth.cpp;

/** The activity: loads the game library and receives its analytics events. */
public class AppActivity {
    private static final String CLASS = "org/plinth/cpp/AppActivity";

    /** Loads libpebbleton.so from java.library.path, as the activity does when it starts. */
    public static void loadGameLibrary() {
        System.loadLibrary("pebbleton");
    }

    /** An analytics event: kind 0 a level started, 1 won, 2 lost. */
    public static void sendLevelLog(int level, int kind) {
        HostRecord.add(CLASS, "sendLevelLog", "(II)V", level, kind);
    }
}
