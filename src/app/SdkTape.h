#pragma once

// The SDK as a recording sees it. Recording, it stands between the game and the live SDK: every call the
// game makes and every value the SDK returns are written down, and so is every answer the SDK's threads
// deliver on the main thread (at the frame it arrives). Replaying, it is the SDK: it returns the recorded
// values, delivers the recorded answers at their frames and checks the game's calls against the
// recording. No Java VM runs during a replay, so answers that arrived at wall-clock moments in the
// recorded run arrive at the very same frames, however fast the replay goes.

#include "sdkbridge/ZRBNativeInterface.h"

#include <fmt/format.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Recording;
struct RecordedQuery;
class RecordingWriter;

/// The recording (around a live SDK) or the replaying (from a recording) native layer.
class SdkTape : public Zorbel::ZRBNativeInterface {
public:
    /// Records the calls to pLive and the answers of the SDK behind it into pWriter.
    SdkTape(std::unique_ptr<Zorbel::ZRBNativeInterface> pLive, RecordingWriter& pWriter);
    /// Plays the SDK's part of pRecording (which outlives this).
    explicit SdkTape(const Recording& pRecording);
    ~SdkTape() override;

    /// Replaying: posts the answers due in the frame about to be stepped; call before every frame.
    void BeforeFrame();
    /// Replaying, once the replay has ended: true when the game's SDK traffic left the recording's path
    /// (a call other than the recorded one, a query the recording never saw, recorded calls never made).
    bool Diverged();
    /// The first divergence, for the report; empty while there is none.
    const std::string& Divergence() const { return mDivergence; }

    void Init(Zorbel::ZRBAction pInitCallback = nullptr) override;
    void SetGameFocusListener(Zorbel::ZRBBoolAction pListener) override;
    void SetRewardClickListener(Zorbel::ZRBAction pListener) override;
    std::string GetChannel() override;
    void PurchasedRemoveAds() override;
    void SetEngineSDKVersion(const std::string& pVersion) override;
    void RemoveNativeAd() override;
    bool IsReadyNativeAd() override;
    void ShowNativeAd(rk::RectTransform* pRect, rk::Camera* pCam = nullptr,
                      const std::string& pAdPos = "") override;
    void showBannerAd(Zorbel::ZRBBannerAlign pAlign) override;
    void hideBannerAd() override;
    void showInterstitialAd() override;
    void showInterstitialAd(const std::string& pAdPos,
                            Zorbel::IVADType pType = Zorbel::IVADType::IV1) override;
    void showRewardAd(const std::string& pAdPos, int pItemCount = -1) override;
    void SetShowSDKToast(bool pShow) override;
    void showRewardAd(const std::string& pAdPos, int pItemCount,
                      const std::map<std::string, std::string>& pExtraEvent) override;
    void showVideoAd(const std::string& pAdPos, int pItemCount = -1) override;
    bool isBannerAdReady() override;
    bool isInterstitialAdReady() override;
    bool isRewardAdReady() override;
    bool isVideoAdReady() override;
    void SetBannerAdCallback(std::shared_ptr<Zorbel::AndroidBannerADZRBAdCallback> pCallback) override;
    void setInterstitalAdCallback(std::shared_ptr<Zorbel::AndroidInterADZRBAdCallback> pCallback) override;
    void SetRewardAdCallback(std::shared_ptr<Zorbel::AndroidRewardADZRBAdCallback> pCallback) override;
    void setVideoAdCallback(std::shared_ptr<Zorbel::AndroidInterADZRBAdCallback> pCallback) override;
    void loadInterstitialAD() override;
    void loadRewardAD() override;
    void loadVideoAD() override;
    void onEvent(const std::string& pEventName) override;
    void onEvent(const std::string& pEventName, const std::string& pKey01,
                 const std::string& pValue01) override;
    void onEvent(const std::string& pEventName, const std::string& pKey01, const std::string& pValue01,
                 const std::string& pKey02, const std::string& pValue02) override;
    void onEvent(const std::string& pEventName, const std::map<std::string, std::string>& pEventDic) override;
    void LevelStart(const std::string& pLevelId) override;
    void LevelEnd(const std::string& pLevelId, Zorbel::StageResult pResult) override;
    void LogTrackingEvent(Zorbel::TrackingEventType pType) override;
    int GetConfigInt(const std::string& pKey, int pDefault) override;
    std::string GetConfigString(const std::string& pKey, const std::string& pDefault) override;
    bool GetConfigBool(const std::string& pKey, bool pDefault) override;
    void Review() override;
    void OpenPrivacyURL() override;
    void OpenUserTermURL() override;
    void OpenPolicyPop() override;
    void OpenMoreGame() override;
    void shake(int pShakeType, float pIntensity = 1.0f) override;
    void cancelShake() override;
    void dialogTips(const std::string& pTitleStr, const std::string& pContentStr) override;
    void openUrlBrowser(const std::string& pUrl) override;
    void openWebUrl(const std::string& pUrl) override;
    void toast(const std::string& pText) override;
    void pushMsg() override;
    void SetLogEnable(bool pEnable) override;
    void ShareTxt(const std::string& pText) override;
    void RegistAPNS() override;
    void RegistNotification(const std::string& pNotiId, const std::string& pBody,
                            const std::string& pFireDate, int pBadge, const std::string& pTitle,
                            const std::string& pSubTitle) override;
    void RemoveAllNotifications() override;
    void RemoveNotification(const std::string& pNotiId) override;
    void SetSDKCommonCallback(std::shared_ptr<Zorbel::AndroidZRBCommonCalllback> pCallback) override;
    void SetUserSourceCallback(std::shared_ptr<Zorbel::AndroidZRBUserSourceCalllback> pCallback) override;
    void SetUserSourceCallback(
        std::shared_ptr<Zorbel::AndroidZRBUserSourceCalllbackWithCampaignName> pCallback) override;
    void
    SetFunctionSwitchCalllback(const std::vector<Zorbel::FunctionType>& pKeys,
                               std::shared_ptr<Zorbel::AndroidFunctionSwitchCalllback> pCallback) override;
    bool HasNativeSDK() const override { return true; }

private:
    /// Notes (recording) or checks (replaying) a call; true when the live SDK is to be called.
    bool Command(const std::string& pText);
    /// The answer of a query: the live one, noted when it changed (recording), or the recorded one
    /// (replaying; pFallback when the recording has none).
    std::string Ask(const std::string& pKey, const std::function<std::string()>& pLive,
                    const std::string& pFallback);
    bool AskBool(const std::string& pKey, const std::function<bool()>& pLive, bool pFallback);
    void Diverge(const std::string& pWhat);
    /// A query's key, built in a buffer kept for it: queries the game makes every frame build no new text.
    template <class... A>
    const std::string& Key(fmt::format_string<A...> pFormat, A&&... pArgs) {
        mKey.clear();
        fmt::format_to(std::back_inserter(mKey), pFormat, std::forward<A>(pArgs)...);
        return mKey;
    }

    std::unique_ptr<Zorbel::ZRBNativeInterface> mLive;
    RecordingWriter* mWriter = nullptr;
    const Recording* mRecording = nullptr;
    size_t mNextCall = 0;
    size_t mNextAnswer = 0;
    // Per query key: how often the game asked, and (recording) the last answer written.
    std::unordered_map<std::string, int64_t> mAsked;
    std::unordered_map<std::string, std::string> mLastAnswer;
    // Replaying: each key's recorded answers in call order.
    std::unordered_map<std::string, std::vector<const RecordedQuery*>> mQueries;
    std::string mDivergence;
    std::string mKey;
};
