package org.plinth.cpp;

import java.util.ArrayList;
import java.util.List;

/**
 * Every call the game made into the host classes, one line each:
 * "org/plinth/cpp/AdsController.delayShowInterstitial(FI)V [0.5, 0]". Tests read and clear it
 * with take().
 */
public final class HostRecord {
    private static final List<String> calls = new ArrayList<>();

    private HostRecord() {}

    /** Records a call of `method` with JNI `signature` of the class at `classPath`. */
    public static synchronized void add(String classPath, String method, String signature, Object... args) {
        StringBuilder line = new StringBuilder(classPath).append('.').append(method).append(signature).append(" [");
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) line.append(", ");
            line.append(args[i]);
        }
        calls.add(line.append(']').toString());
    }

    /** The calls since the last take, one per line, oldest first; then forgets them. */
    public static synchronized String take() {
        String taken = String.join("\n", calls);
        calls.clear();
        return taken;
    }
}
