package com.roomkick.sdkdouble.idal;

/** Remote switches of game functions, one report per key. */
public interface GameFunctionSwitchCallback {
    void onFunctionSwitchResult(String functionKey, boolean functionSwitch);
}
