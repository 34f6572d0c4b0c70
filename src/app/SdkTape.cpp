/*
 * Takes the SDK's place as the native layer, either noting the traffic or acting it out from a
 * recording. The constructor fixes the mode: mWriter is set while recording, mRecording while
 * replaying. Calls without a result become a line of text for Command, which tells whether the
 * live layer is to run; queries go through Ask, which picks the live or the recorded answer. The
 * SDK's own answers take a third path, noted by an observer while recording and posted by
 * BeforeFrame while replaying. Only the first mismatch is kept for the report.
 */
#include "app/SdkTape.h"

#include "app/Recording.h"
#include "platform/core/Time.h"
#include "sdkbridge/ZRBSDKCallback.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// Gives "a=1,b=2" in the map's key order, so the same pairs make the same text whatever order they
// were inserted in.
std::string Joined(const std::map<std::string, std::string>& pValues) {
    std::string text;
    for (const auto& [key, value] : pValues)
        text += fmt::format("{}{}={}", text.empty() ? "" : ",", key, value);
    return text;
}

// Upper bound for answer numbers read from a recording, checked before the cast back to the enum.
// BeforeFrame refuses an enumerator with a higher value until this constant names it.
constexpr int LAST_ANSWER = static_cast<int>(Zorbel::ZRBAnswer::RewardShowFailed);

} // namespace

// With a null pLive, calls and queries are still noted, and the queries' fallbacks serve as the
// answers.
SdkTape::SdkTape(std::unique_ptr<Zorbel::ZRBNativeInterface> pLive, RecordingWriter& pWriter)
    : mLive(std::move(pLive)), mWriter(&pWriter) {
    // The observer holds the writer itself, not this tape, so the writer has to live until the
    // destructor has removed the observer.
    RecordingWriter* writer = mWriter;
    Zorbel::ZRBSDKCallback::SetAnswerObserver([writer](Zorbel::ZRBAnswer pAnswer, bool pFlag) {
        writer->Answer(static_cast<int>(pAnswer), pFlag);
    });
}

// mQueries holds pointers into pRecording.SdkQueries, so that vector must not change while the
// tape lives. Each key's entries are sorted by index because Ask stops scanning at the first one
// beyond its own.
SdkTape::SdkTape(const Recording& pRecording) : mRecording(&pRecording) {
    for (const RecordedQuery& query : pRecording.SdkQueries)
        mQueries[query.Key].push_back(&query);
    for (auto& [key, queries] : mQueries)
        std::stable_sort(
            queries.begin(), queries.end(),
            [](const RecordedQuery* pA, const RecordedQuery* pB) { return pA->Index < pB->Index; });
}

// Only a recording tape installed an observer, so only that kind removes it. It goes before mLive
// does, since members are destroyed after this body has run.
SdkTape::~SdkTape() {
    if (mWriter != nullptr) Zorbel::ZRBSDKCallback::SetAnswerObserver(nullptr);
}

// Later mismatches often just follow from the first, so the text is set once and then left alone.
void SdkTape::Diverge(const std::string& pWhat) {
    if (mDivergence.empty()) mDivergence = fmt::format("frame {}: {}", rk::Time::frameCount(), pWhat);
}

void SdkTape::BeforeFrame() {
    if (mRecording == nullptr) return;
    // Answers arrived during the frame they are noted at, from the main thread's queue at its start.
    const int64_t next = rk::Time::frameCount() + 1;
    // With 41 frames counted, next is 42 and every answer noted at 42 or earlier is posted, in
    // stored order. The cursor moves on before the range check, so an unknown answer is reported
    // once and skipped.
    const auto& answers = mRecording->SdkAnswers;
    while (mNextAnswer < answers.size() && answers[mNextAnswer].Frame <= next) {
        const RecordedAnswer& answer = answers[mNextAnswer++];
        if (answer.Answer < 0 || answer.Answer > LAST_ANSWER) {
            Diverge(fmt::format("the recording holds an SDK answer this build does not know ({})",
                                answer.Answer));
            continue;
        }
        Zorbel::ZRBSDKCallback::PostAnswer(static_cast<Zorbel::ZRBAnswer>(answer.Answer), answer.Flag);
    }
}

// Calls left over count only for a complete recording, as a cut-off one may end before the game's
// matching calls. The finding is stored, so asking before the replay has ended would leave a false
// divergence behind.
bool SdkTape::Diverged() {
    if (mRecording != nullptr && mRecording->Complete && mNextCall < mRecording->SdkCalls.size())
        Diverge(fmt::format("the game made no call '{}', which the recording has at frame {}",
                            mRecording->SdkCalls[mNextCall].Text, mRecording->SdkCalls[mNextCall].Frame));
    return !mDivergence.empty();
}

// Recording, the call is noted before the live layer runs it, so whatever the live call sets off
// is written after it. Replaying, calls are matched by position: the text and the frame must both
// equal the entry at mNextCall. If the recording has A at frame 10 and then B at 12, a game that
// skips A and calls B at 12 diverges with A named as the expected call.
bool SdkTape::Command(const std::string& pText) {
    if (mWriter != nullptr) {
        mWriter->Call(pText);
        return mLive != nullptr;
    }
    const auto& calls = mRecording->SdkCalls;
    if (mNextCall >= calls.size()) {
        // A recording cut off before this call cannot say whether it was made.
        if (mRecording->Complete)
            Diverge(fmt::format("the game called '{}', which the recording does not have", pText));
    } else if (calls[mNextCall].Text != pText || calls[mNextCall].Frame != rk::Time::frameCount()) {
        Diverge(fmt::format("the game called '{}', the recording has '{}' at frame {}", pText,
                            calls[mNextCall].Text, calls[mNextCall].Frame));
    }
    // The cursor advances after a mismatch too, and past the end of the list, so one extra call
    // shifts the comparison of those that follow.
    ++mNextCall;
    return false;
}

// Only changed answers are written, each with the number of the ask it came from. Live answers
// "0", "0", "1" to one key leave entries at index 0 and 2; in the replay, ask 1 finds the entry of
// index 0 and returns "0", and ask 2 returns "1". The callers here pass the shared mKey buffer as
// pKey, so pLive must not start another query on this tape.
std::string SdkTape::Ask(const std::string& pKey, const std::function<std::string()>& pLive,
                         const std::string& pFallback) {
    // Counts every ask from 0, also those whose answer is not written; both modes must count alike
    // for the indexes to line up.
    const int64_t index = mAsked[pKey]++;
    if (mWriter != nullptr) {
        const std::string answer = mLive != nullptr ? pLive() : pFallback;
        auto last = mLastAnswer.find(pKey);
        if (last == mLastAnswer.end() || last->second != answer) {
            mWriter->Query(pKey, index, answer);
            mLastAnswer[pKey] = answer;
        }
        return answer;
    }
    // The answer noted at this call or the last one before it.
    const auto found = mQueries.find(pKey);
    const RecordedQuery* answer = nullptr;
    if (found != mQueries.end())
        for (const RecordedQuery* query : found->second) {
            if (query->Index > index) break;
            answer = query;
        }
    // A key's first ask is written whatever the answer, so finding no entry means that the
    // recording does not have the key at all.
    if (answer == nullptr) {
        Diverge(fmt::format("the game asked '{}', which the recording never did", pKey));
        return pFallback;
    }
    // The frame can be checked only when an entry was written for this very ask; for an unchanged
    // answer the recording holds no frame. The recorded result is returned even when the frames
    // differ.
    if (answer->Index == index && answer->Frame != rk::Time::frameCount())
        Diverge(fmt::format("the game asked '{}' (time {}), the recording at frame {}", pKey, index + 1,
                            answer->Frame));
    return answer->Result;
}

// Booleans travel as "1" and "0"; any recorded text other than "1" reads as false.
bool SdkTape::AskBool(const std::string& pKey, const std::function<bool()>& pLive, bool pFallback) {
    return Ask(
               pKey, [&] { return std::string(pLive() ? "1" : "0"); }, pFallback ? "1" : "0") == "1";
}

// Without a live layer to take it, the callback goes straight to ZRBSDKCallback, the class that
// BeforeFrame posts the recorded answers to.
void SdkTape::Init(Zorbel::ZRBAction pInitCallback) {
    // The live layer's own start-up (its callback handlers, the engine version) stays below the tape.
    if (Command("Init"))
        mLive->Init(std::move(pInitCallback));
    else
        Zorbel::ZRBSDKCallback::SetInitCallback(std::move(pInitCallback));
}
// Unlike the ad callbacks further down, this listener is kept when the live layer does not run:
// the base class gets it instead.
void SdkTape::SetGameFocusListener(Zorbel::ZRBBoolAction pListener) {
    if (Command("SetGameFocusListener"))
        mLive->SetGameFocusListener(std::move(pListener));
    else
        ZRBNativeInterface::SetGameFocusListener(std::move(pListener));
}
void SdkTape::SetRewardClickListener(Zorbel::ZRBAction pListener) {
    if (Command("SetRewardClickListener"))
        mLive->SetRewardClickListener(std::move(pListener));
    else
        ZRBNativeInterface::SetRewardClickListener(std::move(pListener));
}
// The lambda may use mLive unchecked, as Ask runs it only while recording with a live layer. The
// same holds for the other queries.
std::string SdkTape::GetChannel() {
    return Ask(
        Key("GetChannel"), [&] { return mLive->GetChannel(); }, "default");
}
void SdkTape::PurchasedRemoveAds() {
    if (Command("PurchasedRemoveAds")) mLive->PurchasedRemoveAds();
}
void SdkTape::SetEngineSDKVersion(const std::string& pVersion) {
    if (Command("SetEngineSDKVersion " + pVersion)) mLive->SetEngineSDKVersion(pVersion);
}
void SdkTape::RemoveNativeAd() {
    if (Command("RemoveNativeAd")) mLive->RemoveNativeAd();
}
bool SdkTape::IsReadyNativeAd() {
    return AskBool(
        Key("IsReadyNativeAd"), [&] { return mLive->IsReadyNativeAd(); }, false);
}
// The two pointers stay out of the text, since addresses differ from run to run; a replay checks
// the ad position alone.
void SdkTape::ShowNativeAd(rk::RectTransform* pRect, rk::Camera* pCam, const std::string& pAdPos) {
    if (Command("ShowNativeAd " + pAdPos)) mLive->ShowNativeAd(pRect, pCam, pAdPos);
}
// Enums are noted by number, so renumbering the enumerators makes older recordings diverge.
void SdkTape::showBannerAd(Zorbel::ZRBBannerAlign pAlign) {
    if (Command(fmt::format("showBannerAd {}", static_cast<int>(pAlign)))) mLive->showBannerAd(pAlign);
}
void SdkTape::hideBannerAd() {
    if (Command("hideBannerAd")) mLive->hideBannerAd();
}
void SdkTape::showInterstitialAd() {
    if (Command("showInterstitialAd")) mLive->showInterstitialAd();
}
void SdkTape::showInterstitialAd(const std::string& pAdPos, Zorbel::IVADType pType) {
    if (Command(fmt::format("showInterstitialAd {} {}", pAdPos, static_cast<int>(pType))))
        mLive->showInterstitialAd(pAdPos, pType);
}
void SdkTape::showRewardAd(const std::string& pAdPos, int pItemCount) {
    if (Command(fmt::format("showRewardAd {} {}", pAdPos, pItemCount)))
        mLive->showRewardAd(pAdPos, pItemCount);
}
// The {:d} format writes the bool as 1 or 0.
void SdkTape::SetShowSDKToast(bool pShow) {
    if (Command(fmt::format("SetShowSDKToast {:d}", pShow))) mLive->SetShowSDKToast(pShow);
}
// The extra pairs follow the count: position "shop", count 2 and a=1, b=2 give "showRewardAd shop
// 2 a=1,b=2". A replay therefore tells this overload from the shorter one when there are pairs.
void SdkTape::showRewardAd(const std::string& pAdPos, int pItemCount,
                           const std::map<std::string, std::string>& pExtraEvent) {
    if (Command(fmt::format("showRewardAd {} {} {}", pAdPos, pItemCount, Joined(pExtraEvent))))
        mLive->showRewardAd(pAdPos, pItemCount, pExtraEvent);
}
void SdkTape::showVideoAd(const std::string& pAdPos, int pItemCount) {
    if (Command(fmt::format("showVideoAd {} {}", pAdPos, pItemCount))) mLive->showVideoAd(pAdPos, pItemCount);
}
bool SdkTape::isBannerAdReady() {
    return AskBool(
        Key("isBannerAdReady"), [&] { return mLive->isBannerAdReady(); }, false);
}
bool SdkTape::isInterstitialAdReady() {
    return AskBool(
        Key("isInterstitialAdReady"), [&] { return mLive->isInterstitialAdReady(); }, false);
}
bool SdkTape::isRewardAdReady() {
    return AskBool(
        Key("isRewardAdReady"), [&] { return mLive->isRewardAdReady(); }, false);
}
bool SdkTape::isVideoAdReady() {
    return AskBool(
        Key("isVideoAdReady"), [&] { return mLive->isVideoAdReady(); }, false);
}
// Only the fact that a callback was set is noted. When the live layer does not run, pCallback is
// not stored and this reference to it ends on return; the other callback setters below work the
// same way.
void SdkTape::SetBannerAdCallback(std::shared_ptr<Zorbel::AndroidBannerADZRBAdCallback> pCallback) {
    if (Command("SetBannerAdCallback")) mLive->SetBannerAdCallback(std::move(pCallback));
}
void SdkTape::setInterstitalAdCallback(std::shared_ptr<Zorbel::AndroidInterADZRBAdCallback> pCallback) {
    if (Command("setInterstitalAdCallback")) mLive->setInterstitalAdCallback(std::move(pCallback));
}
void SdkTape::SetRewardAdCallback(std::shared_ptr<Zorbel::AndroidRewardADZRBAdCallback> pCallback) {
    if (Command("SetRewardAdCallback")) mLive->SetRewardAdCallback(std::move(pCallback));
}
void SdkTape::setVideoAdCallback(std::shared_ptr<Zorbel::AndroidInterADZRBAdCallback> pCallback) {
    if (Command("setVideoAdCallback")) mLive->setVideoAdCallback(std::move(pCallback));
}
void SdkTape::loadInterstitialAD() {
    if (Command("loadInterstitialAD")) mLive->loadInterstitialAD();
}
void SdkTape::loadRewardAD() {
    if (Command("loadRewardAD")) mLive->loadRewardAD();
}
void SdkTape::loadVideoAD() {
    if (Command("loadVideoAD")) mLive->loadVideoAD();
}
void SdkTape::onEvent(const std::string& pEventName) {
    if (Command("onEvent " + pEventName)) mLive->onEvent(pEventName);
}
void SdkTape::onEvent(const std::string& pEventName, const std::string& pKey01, const std::string& pValue01) {
    if (Command(fmt::format("onEvent {} {}={}", pEventName, pKey01, pValue01)))
        mLive->onEvent(pEventName, pKey01, pValue01);
}
// The pairs keep the order of the arguments, while the map overload sorts them by key. Passing b=2
// and then a=1 gives "b=2,a=1" here and "a=1,b=2" there, so moving a caller from one overload to
// the other can break the match with older recordings.
void SdkTape::onEvent(const std::string& pEventName, const std::string& pKey01, const std::string& pValue01,
                      const std::string& pKey02, const std::string& pValue02) {
    if (Command(fmt::format("onEvent {} {}={},{}={}", pEventName, pKey01, pValue01, pKey02, pValue02)))
        mLive->onEvent(pEventName, pKey01, pValue01, pKey02, pValue02);
}
void SdkTape::onEvent(const std::string& pEventName, const std::map<std::string, std::string>& pEventDic) {
    if (Command(fmt::format("onEvent {} {}", pEventName, Joined(pEventDic))))
        mLive->onEvent(pEventName, pEventDic);
}
void SdkTape::LevelStart(const std::string& pLevelId) {
    if (Command("LevelStart " + pLevelId)) mLive->LevelStart(pLevelId);
}
void SdkTape::LevelEnd(const std::string& pLevelId, Zorbel::StageResult pResult) {
    if (Command(fmt::format("LevelEnd {} {}", pLevelId, static_cast<int>(pResult))))
        mLive->LevelEnd(pLevelId, pResult);
}
void SdkTape::LogTrackingEvent(Zorbel::TrackingEventType pType) {
    if (Command(fmt::format("LogTrackingEvent {}", static_cast<int>(pType)))) mLive->LogTrackingEvent(pType);
}
// The default is part of the key, so asking for one setting with defaults 3 and 5 makes two
// queries, each with its own count and recorded answers.
int SdkTape::GetConfigInt(const std::string& pKey, int pDefault) {
    const std::string answer = Ask(
        Key("GetConfigInt {} {}", pKey, pDefault),
        [&] { return std::to_string(mLive->GetConfigInt(pKey, pDefault)); }, std::to_string(pDefault));
    char* end = nullptr;
    const long value = std::strtol(answer.c_str(), &end, 10);
    // The whole text has to be a number: "12" gives 12, while "12x" or a text without digits gives
    // pDefault.
    return end != answer.c_str() && *end == '\0' ? static_cast<int>(value) : pDefault;
}
std::string SdkTape::GetConfigString(const std::string& pKey, const std::string& pDefault) {
    return Ask(
        Key("GetConfigString {} {}", pKey, pDefault), [&] { return mLive->GetConfigString(pKey, pDefault); },
        pDefault);
}
// The default enters the key as 1 or 0, so here too each default has its own series of answers.
bool SdkTape::GetConfigBool(const std::string& pKey, bool pDefault) {
    return AskBool(
        Key("GetConfigBool {} {:d}", pKey, pDefault), [&] { return mLive->GetConfigBool(pKey, pDefault); },
        pDefault);
}
void SdkTape::Review() {
    if (Command("Review")) mLive->Review();
}
void SdkTape::OpenPrivacyURL() {
    if (Command("OpenPrivacyURL")) mLive->OpenPrivacyURL();
}
void SdkTape::OpenUserTermURL() {
    if (Command("OpenUserTermURL")) mLive->OpenUserTermURL();
}
void SdkTape::OpenPolicyPop() {
    if (Command("OpenPolicyPop")) mLive->OpenPolicyPop();
}
void SdkTape::OpenMoreGame() {
    if (Command("OpenMoreGame")) mLive->OpenMoreGame();
}
// The strength is part of the text, so a replay that passes another value diverges even when the
// type is the same.
void SdkTape::shake(int pShakeType, float pIntensity) {
    if (Command(fmt::format("shake {} {}", pShakeType, pIntensity))) mLive->shake(pShakeType, pIntensity);
}
void SdkTape::cancelShake() {
    if (Command("cancelShake")) mLive->cancelShake();
}
void SdkTape::dialogTips(const std::string& pTitleStr, const std::string& pContentStr) {
    if (Command(fmt::format("dialogTips {} {}", pTitleStr, pContentStr)))
        mLive->dialogTips(pTitleStr, pContentStr);
}
void SdkTape::openUrlBrowser(const std::string& pUrl) {
    if (Command("openUrlBrowser " + pUrl)) mLive->openUrlBrowser(pUrl);
}
void SdkTape::openWebUrl(const std::string& pUrl) {
    if (Command("openWebUrl " + pUrl)) mLive->openWebUrl(pUrl);
}
// The wording itself is compared, so a changed or translated message counts as a divergence.
void SdkTape::toast(const std::string& pText) {
    if (Command("toast " + pText)) mLive->toast(pText);
}
void SdkTape::pushMsg() {
    if (Command("pushMsg")) mLive->pushMsg();
}
void SdkTape::SetLogEnable(bool pEnable) {
    if (Command(fmt::format("SetLogEnable {:d}", pEnable))) mLive->SetLogEnable(pEnable);
}
void SdkTape::ShareTxt(const std::string& pText) {
    if (Command("ShareTxt " + pText)) mLive->ShareTxt(pText);
}
void SdkTape::RegistAPNS() {
    if (Command("RegistAPNS")) mLive->RegistAPNS();
}
// All six values go into the text, the fire date included: a date that comes out differently in
// the replay is a divergence.
void SdkTape::RegistNotification(const std::string& pNotiId, const std::string& pBody,
                                 const std::string& pFireDate, int pBadge, const std::string& pTitle,
                                 const std::string& pSubTitle) {
    if (Command(fmt::format("RegistNotification {} {} {} {} {} {}", pNotiId, pBody, pFireDate, pBadge, pTitle,
                            pSubTitle)))
        mLive->RegistNotification(pNotiId, pBody, pFireDate, pBadge, pTitle, pSubTitle);
}
void SdkTape::RemoveAllNotifications() {
    if (Command("RemoveAllNotifications")) mLive->RemoveAllNotifications();
}
void SdkTape::RemoveNotification(const std::string& pNotiId) {
    if (Command("RemoveNotification " + pNotiId)) mLive->RemoveNotification(pNotiId);
}
void SdkTape::SetSDKCommonCallback(std::shared_ptr<Zorbel::AndroidZRBCommonCalllback> pCallback) {
    if (Command("SetSDKCommonCallback")) mLive->SetSDKCommonCallback(std::move(pCallback));
}
void SdkTape::SetUserSourceCallback(std::shared_ptr<Zorbel::AndroidZRBUserSourceCalllback> pCallback) {
    if (Command("SetUserSourceCallback")) mLive->SetUserSourceCallback(std::move(pCallback));
}
void SdkTape::SetUserSourceCallback(
    std::shared_ptr<Zorbel::AndroidZRBUserSourceCalllbackWithCampaignName> pCallback) {
    // Both overloads take nothing but a callback, which is not noted, so this one needs a name of
    // its own to be told apart in the recording.
    if (Command("SetUserSourceCallbackWithCampaignName")) mLive->SetUserSourceCallback(std::move(pCallback));
}
void SdkTape::SetFunctionSwitchCalllback(const std::vector<Zorbel::FunctionType>& pKeys,
                                         std::shared_ptr<Zorbel::AndroidFunctionSwitchCalllback> pCallback) {
    // The requested keys are compared in the replay, the callback is not. pKeys is read for the
    // text first and then passed on unchanged.
    if (Command("SetFunctionSwitchCalllback " + FunctionSwitchKeys(pKeys)))
        mLive->SetFunctionSwitchCalllback(pKeys, std::move(pCallback));
}
