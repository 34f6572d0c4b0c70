package com.roomkick.sdkdouble.idal;

/** Start-up and app lifecycle events. */
public interface IZRBProxyCallback {
    void onInitSuccess();
    void onInitFail();
    void onPause();
    void onResume();
    void pauseGame();
    void resumeGame();
}
