package com.roomkick.sdkdouble.idal;

/** The SDK's general-purpose answers (codes such as remote parameters fetched). */
public interface ZRBCalllback {
    void onCall(int code, String msg);
}
