package com.roomkick.sdkdouble.idal;

/** Reward ad events. */
public interface IZRBRewardADCallback {
    void onClosed();
    void onClicked();
    void onSkip();
    void onLoaded();
    void onLoadFail(int code, String msg);
    void onShow();
    void onShowFail(int code, String msg);
    void onReward(String msg, int code, boolean isReward);
}
