package com.roomkick.jnitest;

import java.util.ArrayList;
import java.util.List;

/** Calls listeners from Java, on the caller's thread or on fresh Java threads. */
public final class Caller {
    private static volatile Listener kept;

    private Caller() {}

    public static int compute(Listener l, int a, int b) { return l.compute(a, b); }
    public static long widen(Listener l, long value) { return l.widen(value); }
    public static float scale(Listener l, float value) { return l.scale(value); }
    public static String name(Listener l, String prefix) { return l.name(prefix); }
    public static boolean flag(Listener l) { return l.flag(); }
    public static void take(Listener l, Object value) { l.take(value); }
    public static void mixed(Listener l, String text, boolean on, long big) { l.mixed(text, on, big); }

    /** toString, and whether hashCode and equals follow identity. */
    public static String objectMethods(Listener l, Listener other) {
        return l.toString() + "|" + (l.hashCode() == System.identityHashCode(l)) + "|" + l.equals(l) + "|"
                + l.equals(other) + "|" + l.equals(null);
    }

    /** Each of threads Java threads sends onEvent(thread, 0..count-1) in order; waits for all. */
    public static void onEventFromThreads(Listener l, int threads, int count) throws InterruptedException {
        List<Thread> started = new ArrayList<>();
        for (int t = 0; t < threads; ++t) {
            final int id = t;
            Thread thread = new Thread(() -> {
                for (int i = 0; i < count; ++i) l.onEvent(id, i);
            }, "jnitest-" + t);
            thread.start();
            started.add(thread);
        }
        for (Thread thread : started) thread.join();
    }

    /** Calls compute from a new Java thread and returns its answer. */
    public static int computeOnThread(Listener l, int a, int b) throws InterruptedException {
        int[] result = new int[1];
        Thread thread = new Thread(() -> result[0] = l.compute(a, b), "jnitest-single");
        thread.start();
        thread.join();
        return result[0];
    }

    public static void keep(Listener l) { kept = l; }
    public static int computeKept(int a, int b) { return kept.compute(a, b); }
    public static void dropKept() { kept = null; }

    /** Repeats compute n times from Java; returns the sum of the answers. */
    public static long computeMany(Listener l, int n) {
        long sum = 0;
        for (int i = 0; i < n; ++i) sum += l.compute(i, 1);
        return sum;
    }

    /** How many live threads carry this name. */
    public static int threadsNamed(String name) {
        int count = 0;
        for (Thread t : Thread.getAllStackTraces().keySet()) {
            if (t.getName().equals(name)) ++count;
        }
        return count;
    }
}
