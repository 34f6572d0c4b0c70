package com.roomkick.jnitest;

/** An interface the native side implements through a proxy. */
public interface Listener {
    void onEvent(int thread, int seq);
    int compute(int a, int b);
    long widen(long value);
    float scale(float value);
    String name(String prefix);
    boolean flag();
    void take(Object value);
    void mixed(String text, boolean on, long big);
}
