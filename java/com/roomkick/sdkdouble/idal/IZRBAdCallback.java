package com.roomkick.sdkdouble.idal;

/** Banner, interstitial and video ad events. */
public interface IZRBAdCallback {
    void onClosed();
    void onClicked();
    void onSkip();
    void onLoaded();
    void onLoadFail(int code, String msg);
    void onShow();
    void onShowFail(int code, String msg);
}
