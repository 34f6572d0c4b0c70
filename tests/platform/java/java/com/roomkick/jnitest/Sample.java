package com.roomkick.jnitest;

import java.util.Map;
import java.util.TreeMap;

/** Methods of every argument and result type the native layer maps, plus ways to fail. */
public class Sample {
    private final String name;
    private int count;

    public Sample(String name) {
        this.name = name;
    }

    public Sample(String name, int count) {
        this.name = name;
        this.count = count;
    }

    public static int add(int a, int b) { return a + b; }
    public static long twice(long value) { return value * 2; }
    public static float half(float value) { return value / 2; }
    public static double third(double value) { return value / 3; }
    public static boolean not(boolean value) { return !value; }
    public static String echo(String text) { return text; }
    public static int length(String text) { return text == null ? -1 : text.length(); }
    public static String nothing() { return null; }

    /** The Java types and values it received, to check signatures from the native side. */
    public static String typed(String s, int i, long l, float f, boolean z, double d) {
        return "String " + s + ", int " + i + ", long " + l + ", float " + f + ", boolean " + z + ", double " + d;
    }

    public static String describe(Map<String, String> map) {
        return map.getClass().getName() + " " + new TreeMap<>(map);
    }

    public static String describeHashMap(java.util.HashMap<String, String> map) {
        return "HashMap " + new TreeMap<>(map);
    }

    public static String overloaded(Object value) { return "Object"; }
    public static String overloaded(String value) { return "String"; }
    public static String overloaded(int value) { return "int"; }

    public static Sample create(String name) { return new Sample(name); }
    public static CharSequence sequence(String text) { return new StringBuilder(text); }

    public static void fail(String message) { throw new IllegalStateException(message); }
    public static int failInt(String message) { throw new IllegalArgumentException(message); }
    public static String failString(String message) { throw new UnsupportedOperationException(message); }
    public static Sample failObject(String message) { throw new IllegalStateException(message); }

    public String name() { return name; }
    public int count() { return count; }
    public void setCount(int count) { this.count = count; }
    public void failHere() { throw new IllegalStateException("instance failure of " + name); }

    @Override
    public String toString() {
        return "Sample(" + name + ")";
    }
}
