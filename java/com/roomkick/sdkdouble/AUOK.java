package com.roomkick.sdkdouble;

import com.roomkick.sdkdouble.idal.GameFunctionSwitchCallback;
import com.roomkick.sdkdouble.idal.IZRBAdCallback;
import com.roomkick.sdkdouble.idal.IZRBProxyCallback;
import com.roomkick.sdkdouble.idal.IZRBRewardADCallback;
import com.roomkick.sdkdouble.idal.UserSourceCallback;
import com.roomkick.sdkdouble.idal.UserSourceCallbackWithType;
import com.roomkick.sdkdouble.idal.ZRBCalllback;
import java.util.HashMap;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

/**
 * The SDK's entry object, as a double: records every call (name, Java types, values) in SdkDouble, throws
 * when a test asked for it, answers config reads from the test's table and, in simulator mode, answers
 * like a real SDK on its own threads (init succeeds, ads show and close, rewards are earned).
 */
public final class AUOK {
    private static final AUOK INSTANCE = new AUOK();
    private static final StackWalker WALKER = StackWalker.getInstance();
    private static final long LATE_MILLIS = 3000;
    private static final ScheduledExecutorService SIMULATOR = Executors.newSingleThreadScheduledExecutor(r -> {
        Thread thread = new Thread(r, "sdk-simulator");
        thread.setDaemon(true);
        return thread;
    });

    private AUOK() {}

    public static AUOK getInstance() {
        return SdkDouble.isEntryMissing() ? null : INSTANCE;
    }

    // Records the calling method with its own descriptor, so the recorded Java types are the declared ones.
    private static void rec(Object... args) {
        StackWalker.StackFrame caller = WALKER.walk(s -> s.skip(1).findFirst()).get();
        SdkDouble.record(caller.getMethodName(), caller.getDescriptor(), args);
    }

    private static void later(long millis, Runnable action) {
        if (!SdkDouble.isSimulate()) return;
        // "late": every answer takes three seconds longer; "twice": every answer comes again right after.
        final long delay = "late".equals(SdkDouble.fault()) ? millis + LATE_MILLIS : millis;
        SIMULATOR.schedule(action, delay, TimeUnit.MILLISECONDS);
        if ("twice".equals(SdkDouble.fault())) SIMULATOR.schedule(action, delay + 1, TimeUnit.MILLISECONDS);
    }

    // --- start-up, identity, analytics ---

    public void init(IZRBProxyCallback callback) {
        rec(callback);
        SdkDouble.keep("init", callback);
        if ("init-throws".equals(SdkDouble.fault())) throw new IllegalStateException("the SDK failed to start");
        if (!"init-silent".equals(SdkDouble.fault())) later(300, callback::onInitSuccess);
    }

    public String getChannel() { rec(); return SdkDouble.channel(); }
    public void purchasedRemoveAds() { rec(); }
    public void setEngineSDKVersion(String name, String version) { rec(name, version); }
    public void onEvent(String eventName) { rec(eventName); }
    public void onEvent(String eventName, String key01, String value01) { rec(eventName, key01, value01); }
    public void onEvent(String eventName, String key01, String value01, String key02, String value02) {
        rec(eventName, key01, value01, key02, value02);
    }
    public void onEvent(String eventName, HashMap<String, String> values) { rec(eventName, values); }
    public void levelStart(String levelId) { rec(levelId); }
    public void levelEnd(String levelId, int result) { rec(levelId, result); }
    public void LogTrackingEvent(int type) { rec(type); }
    public void setEnableLog(boolean enable) { rec(enable); }

    public int getConfigInt(String key, int defaultValue) {
        rec(key, defaultValue);
        String value = SdkDouble.config(key);
        return value != null ? Integer.parseInt(value.trim()) : defaultValue;
    }

    public String getConfigString(String key, String defaultValue) {
        rec(key, defaultValue);
        String value = SdkDouble.config(key);
        return value != null ? value : defaultValue;
    }

    public boolean getConfigBool(String key, boolean defaultValue) {
        rec(key, defaultValue);
        String value = SdkDouble.config(key);
        return value != null ? Boolean.parseBoolean(value.trim()) : defaultValue;
    }

    // --- ads ---

    public void setBannerAdCallback(IZRBAdCallback callback) { rec(callback); SdkDouble.keep("banner", callback); }
    public void setInterstitalAdCallback(IZRBAdCallback callback) { rec(callback); SdkDouble.keep("inter", callback); }
    public void setRewardAdCallback(IZRBRewardADCallback callback) { rec(callback); SdkDouble.keep("reward", callback); }
    public void setVideoAdCallback(IZRBAdCallback callback) { rec(callback); SdkDouble.keep("video", callback); }

    public void showBannerAd(int align) {
        rec(align);
        IZRBAdCallback banner = (IZRBAdCallback) SdkDouble.callback("banner");
        if (banner != null) later(50, banner::onShow);
    }

    public void hideBannerAd() { rec(); }
    public void hideNative() { rec(); }
    public void showNative(String adPos, float x, float y, float width, float height) { rec(adPos, x, y, width, height); }
    public boolean isNativeReady() { rec(); return SdkDouble.ready("isNativeReady"); }

    public void showInterstitialAd() { rec(); simulateInterstitial("inter"); }
    public void showInterstitialAd(String adPos, int type) { rec(adPos, type); simulateInterstitial("inter"); }
    public void showVideoAd(String adPos, int itemCount) { rec(adPos, itemCount); simulateInterstitial("video"); }
    public void showRewardAd(String adPos, int itemCount) { rec(adPos, itemCount); simulateReward(); }
    public void showRewardAd(String adPos, int itemCount, HashMap<String, String> extraEvent) {
        rec(adPos, itemCount, extraEvent);
        simulateReward();
    }

    public void setShowSDKRewardTips(boolean show) { rec(show); }
    public boolean isBannerAdReady() { rec(); return SdkDouble.ready("isBannerAdReady"); }
    public boolean isInterstitialAdReady() { rec(); return SdkDouble.ready("isInterstitialAdReady"); }
    public boolean isRewardAdReady() { rec(); return SdkDouble.ready("isRewardAdReady"); }
    public boolean isVideoAdReady() { rec(); return SdkDouble.ready("isVideoAdReady"); }
    public void loadInterstitialAD() { rec(); }
    public void loadRewardAD() { rec(); }
    public void loadVideoAD() { rec(); }

    private void simulateInterstitial(String slot) {
        IZRBAdCallback ad = (IZRBAdCallback) SdkDouble.callback(slot);
        if (ad == null) return;
        if ("inter-fail".equals(SdkDouble.fault())) {
            later(50, () -> ad.onShowFail(-1, "simulated: no interstitial to show"));
            return;
        }
        later(50, ad::onShow);
        later(1000, ad::onClosed);
    }

    private void simulateReward() {
        IZRBRewardADCallback ad = (IZRBRewardADCallback) SdkDouble.callback("reward");
        if (ad == null) return;
        if ("reward-fail".equals(SdkDouble.fault())) {
            later(50, () -> ad.onShowFail(-1, "simulated: no reward ad to show"));
            return;
        }
        later(50, ad::onShow);
        if ("reward-refused".equals(SdkDouble.fault())) {
            // The player closed the ad before its end: no reward.
            later(2000, () -> {
                ad.onReward("simulated refusal", 0, false);
                ad.onClosed();
            });
            return;
        }
        later(2000, () -> {
            ad.onReward("simulated reward", 0, true);
            ad.onClosed();
        });
    }

    // --- device, store, notifications ---

    public void review() { rec(); }
    public void openPrivacy() { rec(); }
    public void openAgreement() { rec(); }
    public void openPrivacyDialog() { rec(); }
    public void moreGames() { rec(); }
    public void shake(long millis) { rec(millis); }
    public void cancelShake() { rec(); }
    public void dialogTips(String text) { rec(text); }
    public void openUrlBrowser(String url) { rec(url); }
    public void openWebUrl(String url) { rec(url); }
    public void pushMsg() { rec(); }
    public void localShareTxt(String text) { rec(text); }
    public void registNotification(String notiId, String body, String fireDate, int badge, String title,
            String subTitle) {
        rec(notiId, body, fireDate, badge, title, subTitle);
    }
    public void removeNotification(String notiId) { rec(notiId); }
    public void removeAllNotifications() { rec(); }

    // --- queries answered through callbacks ---

    public void setZrbCallback(ZRBCalllback callback) { rec(callback); SdkDouble.keep("common", callback); }

    public void getUserSource(UserSourceCallback callback) {
        rec(callback);
        SdkDouble.keep("userSource", callback);
        later(100, () -> callback.onResult(true, "organic"));
    }

    public void getUserSource(UserSourceCallbackWithType callback) {
        rec(callback);
        SdkDouble.keep("userSourceWithType", callback);
        later(100, () -> callback.onResult(true, "organic", "none"));
    }

    public void setGameSwitchListener(String keys, GameFunctionSwitchCallback callback) {
        rec(keys, callback);
        SdkDouble.keep("functionSwitch", callback);
        for (String key : keys.split("@")) {
            if (!key.isEmpty()) later(100, () -> callback.onFunctionSwitchResult(key, false));
        }
    }
}
