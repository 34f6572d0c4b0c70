#include "app/Autoplay.h"

#include "app/InputFeed.h"
#include "app/LevelReport.h"

#include "foundation/Trigger.h"
#include "levelplay/Enemy.h"
#include "levelplay/GameLogic.h"
#include "levelplay/MapManager.h"
#include "levelplay/PlayerController.h"
#include "levelplay/Room.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "progression/GameManager.h"
#include "screens/PanelDebug.h"
#include "screens/PanelGame.h"
#include "screens/PanelLose.h"
#include "screens/PanelMain.h"
#include "screens/PanelSettings.h"
#include "screens/PanelWin.h"
#include "screens/UIManager.h"
#include "sdkbridge/ZRBSDKCallback.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace {

// Seconds a kick keeps the bot from walking into an enemy it cannot kick yet.
constexpr float FLEE_REACH = 1.0f;
// Every this many seconds the bot checks it made headway; otherwise it steps sideways for a while.
constexpr double STUCK_CHECK_SECONDS = 2.0;
constexpr float STUCK_DISTANCE = 0.4f;
constexpr double NUDGE_SECONDS = 0.8;
// Seconds between presses of one screen's buttons (answers of an ad arrive in between).
constexpr double PRESS_PAUSE = 0.5;
constexpr double REVIVE_RETRY_SECONDS = 7.0;
// Steps per screen width (and height) of the bot's pointer positions.
constexpr float SHARE_GRID = 65536.f;
// How long a reward ad's answer may keep the bot waiting past REVIVE_RETRY_SECONDS. The wait follows the
// answer, not a clock: a loaded machine delivers an SDK's answers seconds later than an idle one.
constexpr double AD_ANSWER_SECONDS = 30.0;
// Without the enemy lock the character keeps its facing while it walks (it turns only to kick), and its
// kick reaches only what stands in front: within this reach an enemy off the front is met by walking
// round it until it stands ahead.
constexpr float ENGAGE_REACH = 3.0f;
// Within this cone of the character's forward the enemy walks into the kick: go straight at it.
constexpr float FACE_COSINE = 0.8f;
// Where the enemy should stand ahead of the character (the kick volume's middle), and the sideways room
// to pass it by.
constexpr float KICK_AHEAD = 0.9f;
constexpr float PASS_SIDE = 1.1f;
constexpr float AHEAD_ENOUGH = 0.6f;

} // namespace

const char* AutoplayPolicyName(AutoplayPolicy pPolicy) {
    switch (pPolicy) {
    case AutoplayPolicy::AlwaysRevive:
        return "always-revive";
    case AutoplayPolicy::NeverRevive:
        return "never-revive";
    case AutoplayPolicy::Random:
        return "random";
    }
    return "always-revive";
}

namespace {

double FrameSeconds() {
    const rk::Engine* engine = rk::Engine::Current();
    return engine != nullptr ? engine->Options().FixedFrameSeconds : 1.0 / 60.0;
}

glm::vec2 Center(const glm::vec3 (&pCorners)[4]) {
    return {(pCorners[0].x + pCorners[2].x) * 0.5f, (pCorners[0].y + pCorners[2].y) * 0.5f};
}

glm::vec2 Center(const rk::RectTransform* pRect) {
    glm::vec3 corners[4];
    pRect->GetWorldCorners(corners);
    return Center(corners);
}

float HalfWidth(const glm::vec3 (&pCorners)[4]) {
    return std::abs(pCorners[2].x - pCorners[0].x) * 0.5f;
}

rk::Button* FindButton(const rk::Component* pPanel, const char* pName) {
    if (pPanel == nullptr) return nullptr;
    for (rk::Button* button : pPanel->GetComponentsInChildren<rk::Button>(false))
        if (button->IsInteractable() && button->gameObject()->name() == pName) return button;
    return nullptr;
}

glm::vec3 Flat(glm::vec3 pVector) {
    return {pVector.x, 0.f, pVector.z};
}

// True while a reward ad asked for at pAskedAt may still answer: the least wait, then as long as its
// callback stays stored (a grant or a refusal takes it; a show that failed leaves it, so a cap ends that).
bool RewardPending(double pAskedAt, double pNow) {
    const double waited = pNow - pAskedAt;
    return waited < REVIVE_RETRY_SECONDS ||
           (waited < AD_ANSWER_SECONDS && Zorbel::ZRBSDKCallback::mRewardCallback.IsSet());
}

} // namespace

bool ParseAutoplayPolicy(const std::string& pText, AutoplayPolicy& pPolicy) {
    for (AutoplayPolicy policy :
         {AutoplayPolicy::AlwaysRevive, AutoplayPolicy::NeverRevive, AutoplayPolicy::Random})
        if (pText == AutoplayPolicyName(policy)) {
            pPolicy = policy;
            return true;
        }
    return false;
}

bool ParseAutoplayMenu(const std::string& pText, std::vector<AutoplayMenuStep>& pSteps, std::string& pError) {
    pSteps.clear();
    std::istringstream list(pText);
    std::string item;
    while (std::getline(list, item, ',')) {
        AutoplayMenuStep step;
        if (item == "clear") {
            step.What = AutoplayMenuStep::Kind::Clear;
        } else {
            const size_t equals = item.find('=');
            const std::string name = item.substr(0, equals);
            const std::string state = equals == std::string::npos ? std::string() : item.substr(equals + 1);
            if ((name != "sound" && name != "vibrate") || (state != "on" && state != "off")) {
                pError = item;
                return false;
            }
            step.What = name == "sound" ? AutoplayMenuStep::Kind::Sound : AutoplayMenuStep::Kind::Vibrate;
            step.On = state == "on";
        }
        pSteps.push_back(step);
    }
    if (pSteps.empty()) pError = pText;
    return !pSteps.empty();
}

Autoplay::Autoplay(AutoplayOptions pOptions, LevelReport& pReport, InputFeed& pFeed)
    : mOptions(std::move(pOptions)), mReport(pReport), mFeed(pFeed), mRng(mOptions.Seed ^ 0x9e3779b9u),
      mDecideRng(mOptions.Seed) {}

double Autoplay::GameSeconds() const {
    return static_cast<double>(rk::Time::frameCount()) * FrameSeconds();
}

uint32_t Autoplay::Roll(uint32_t pSides) {
    return static_cast<uint32_t>(mRng() % pSides);
}

uint32_t Autoplay::Decide(uint32_t pSides) {
    return static_cast<uint32_t>(mDecideRng() % pSides);
}

void Autoplay::Send(char pKind, int pPointer, glm::vec2 pShare) {
    // On a grid of 2^-16 a share, and one minus it (a touch screen's top-down share), are exact floats:
    // the touch lands on the same point headless and through a window's touch events.
    const glm::vec2 share = glm::round(pShare * SHARE_GRID) / SHARE_GRID;
    if (DelPointer) return DelPointer(pKind, pPointer, share);
    const glm::vec2 at = share * glm::vec2(rk::UISystem::ScreenSize());
    if (pKind == 'D') mFeed.PointerDown(pPointer, at);
    if (pKind == 'M') mFeed.PointerMove(pPointer, at);
    if (pKind == 'U') mFeed.PointerUp(pPointer, at);
}

void Autoplay::Queue(char pKind, int pPointer, glm::vec2 pScreen) {
    // The bot presses on the grid Send uses: the same points headless and through a window's events.
    const glm::vec2 share =
        glm::round(pScreen / glm::max(glm::vec2(rk::UISystem::ScreenSize()), glm::vec2(1.f)) * SHARE_GRID) /
        SHARE_GRID;
    Send(pKind, pPointer, share);
}

void Autoplay::ResetForLevel() {
    GameManager* game = GameManager::Instance();
    mStickHeld = false; // the old scene's UI took the pointer with it
    mDecideRng.seed(mOptions.Seed * 2654435761u + static_cast<uint32_t>(game->CurrentLevel()));
    mLoseOpen = false;
    mWinDecided = false;
    mNextPressed = false;
    mAnchorAt = GameSeconds();
}

void Autoplay::ReleaseStick() {
    if (!mStickHeld) return;
    mStickHeld = false;
    Queue('U', STICK_POINTER, mStickLast);
}

glm::vec3 Autoplay::ChooseGoal(PlayerController& pPlayer, bool& pHasGoal) const {
    pHasGoal = true;
    if (const rk::Transform* target = pPlayer.TargetTrans.Get()) return target->position();
    const MapManager* map = mReport.Map();
    const glm::vec3 at = pPlayer.transform()->position();
    if (map != nullptr) {
        if (const Room* room = map->CurrentRoom()) {
            const Enemy* nearest = nullptr;
            float best = 1e9f;
            for (const auto& enemy : room->AllEnemies())
                if (const Enemy* e = enemy.Get(); e != nullptr && e->EnemyHP > 0) {
                    const float d = glm::distance(at, e->transform()->position());
                    if (d < best) best = d, nearest = e;
                }
            if (nearest != nullptr) return nearest->transform()->position();
            if (!room->HasEntered())
                if (const Trigger* entrance = room->EntranceTrigger.Get())
                    return entrance->transform()->position();
            if (const rk::Transform* focus = room->FocusTrans.Get()) return focus->position();
        }
        for (const auto& room : map->AllRooms())
            if (const Room* r = room.Get(); r != nullptr && !r->IsCleared() && !r->HasEntered())
                if (const Trigger* entrance = r->EntranceTrigger.Get())
                    return entrance->transform()->position();
    }
    pHasGoal = false;
    return at;
}

glm::vec3 Autoplay::Approach(const PlayerController& pPlayer, glm::vec3 pDirection) const {
    const MapManager* map = mReport.Map();
    const Room* room = map != nullptr ? map->CurrentRoom() : nullptr;
    if (room == nullptr) return pDirection;
    // On the way into a room the player walks the entrance's line; its enemies wait beyond the door.
    if (const rk::Transform* target = pPlayer.TargetTrans.Get();
        target != nullptr && target->GetComponent<Enemy>() == nullptr)
        return pDirection;
    const glm::vec3 at = pPlayer.transform()->position();
    const Enemy* attacker = nullptr;
    float reach = ENGAGE_REACH;
    for (const auto& enemy : room->AllEnemies())
        if (const Enemy* e = enemy.Get(); e != nullptr && e->EnemyHP > 0) {
            const float d = glm::length(Flat(e->transform()->position() - at));
            if (d < reach) reach = d, attacker = e;
        }
    if (attacker == nullptr || reach < 1e-3f) return pDirection;
    const glm::vec3 toward = Flat(attacker->transform()->position() - at) / reach;
    glm::vec3 forward = Flat(pPlayer.transform()->forward());
    if (glm::length(forward) < 1e-3f) return pDirection;
    forward = glm::normalize(forward);
    if (glm::dot(forward, toward) >= FACE_COSINE) return pDirection;
    const glm::vec3 right(forward.z, 0.f, -forward.x);
    const glm::vec3 offset = toward * reach;
    const float ahead = glm::dot(offset, forward);
    const float aside = glm::dot(offset, right);
    if (ahead >= AHEAD_ENOUGH) return offset - forward * KICK_AHEAD;       // line up behind it, then walk in
    if (std::abs(aside) < PASS_SIDE) return aside >= 0.f ? -right : right; // out of its way first
    return -forward; // then back past it until it stands ahead
}

void Autoplay::Steer() {
    UIManager* ui = UIManager::Instance();
    GameManager* game = GameManager::Instance();
    PlayerController* player = game->CurPlayer.Get();
    rk::Joystick* stick = ui != nullptr ? ui->GetJoyStick() : nullptr;
    const bool playing = OpenPanel<PanelMain>() != nullptr || OpenPanel<PanelGame>() != nullptr;
    if (player == nullptr || stick == nullptr || !player->IsAlive() || !playing ||
        OpenPanel<PanelWin>() != nullptr || OpenPanel<PanelLose>() != nullptr) {
        ReleaseStick();
        return;
    }
    bool hasGoal = false;
    const glm::vec3 goal = ChooseGoal(*player, hasGoal);
    const rk::Transform* self = player->transform();
    const glm::vec3 at = self->position();
    glm::vec3 direction = hasGoal ? Approach(*player, Flat(goal - at)) : glm::vec3(0.f);
    const double now = GameSeconds();

    // Right after a kick the leg is not ready: step back from an enemy at arm's length.
    const double lastKickAt =
        mReport.LastKickFrame() < 0 ? -100.0 : static_cast<double>(mReport.LastKickFrame()) * FrameSeconds();
    if (now - lastKickAt < player->KickCD && mReport.Map() != nullptr)
        if (const Enemy* near = mReport.Map()->GetNearestEnemy(at, FLEE_REACH);
            near != nullptr && near->EnemyHP > 0)
            direction = Flat(at - near->transform()->position());

    if (now - mAnchorAt >= STUCK_CHECK_SECONDS) {
        if (hasGoal && glm::distance(Flat(at), Flat(mAnchor)) < STUCK_DISTANCE && now >= mNudgeUntil) {
            mNudgeUntil = now + NUDGE_SECONDS;
            mNudgeSide = Roll(2) == 0 ? 1.f : -1.f;
        }
        mAnchor = at;
        mAnchorAt = now;
    }
    if (now < mNudgeUntil)
        direction = glm::vec3(-direction.z, 0.f, direction.x) * mNudgeSide + direction * 0.3f;

    glm::vec2 axis(0.f);
    if (hasGoal && glm::length(direction) > 1e-3f) {
        direction = glm::normalize(direction);
        // The player walks in its own frame (forward is the stick's up).
        axis = {glm::dot(direction, Flat(self->right())), glm::dot(direction, Flat(self->forward()))};
        if (glm::length(axis) < 1e-3f) axis = {0.f, 1.f};
        axis = glm::normalize(axis);
    }

    const rk::RectTransform* base = stick->Background.Get();
    if (base == nullptr) base = stick->gameObject()->GetComponent<rk::RectTransform>();
    if (base == nullptr) return;
    if (!mStickHeld && axis == glm::vec2(0.f)) return;
    // One layout serves the frame: resolving it walks the UI tree up to the screen.
    const rk::RectTransform::Layout layout = base->ComputeLayout();
    glm::vec3 corners[4];
    layout.WorldCorners(corners);
    if (!mStickHeld) {
        mStickBase = Center(corners);
        mStickHeld = true;
        mStickLast = mStickBase;
        Queue('D', STICK_POINTER, mStickBase);
    }
    const float halfWidth = HalfWidth(corners);
    const glm::vec2 point = mStickBase + axis * halfWidth * 0.95f;
    // Moves of less than a layout unit (a pixel of the reference screen) are not made: in steps of the
    // layout, not of pixels, the bot steers alike on every screen size, and a window plays as headless.
    const float width = layout.Size.x;
    const float unit = width > 0.f ? 2.f * halfWidth / width : 1.f;
    if (glm::distance(point, mStickLast) >= unit) {
        mStickLast = point;
        Queue('M', STICK_POINTER, point);
    }
}

bool Autoplay::PressIn(const rk::Component* pPanel, const char* pName) {
    const double now = GameSeconds();
    if (now - mLastPressAt < PRESS_PAUSE) return false;
    const rk::Button* button = FindButton(pPanel, pName);
    auto* rect = button != nullptr ? button->gameObject()->GetComponent<rk::RectTransform>() : nullptr;
    if (rect == nullptr) return false;
    const glm::vec2 at = Center(rect);
    Queue('D', 0, at);
    Queue('U', 0, at);
    mLastPressAt = now;
    return true;
}

bool Autoplay::PressButton(const char* pName) {
    if (PanelWin* win = OpenPanel<PanelWin>(); win != nullptr && FindButton(win, pName) != nullptr)
        return PressIn(win, pName);
    return PressIn(OpenPanel<PanelLose>(), pName);
}

bool Autoplay::WorkMenu() {
    PanelSettings* settings = OpenPanel<PanelSettings>();
    PanelDebug* debug = OpenPanel<PanelDebug>();
    if (mMenuNext >= mOptions.Menu.size()) {
        // Done: close what the steps opened, the top panel first, and play.
        if (debug == nullptr && settings == nullptr) return false;
        PressIn(debug != nullptr ? static_cast<rk::Component*>(debug) : settings, "BtnClose");
        return true;
    }
    if (settings == nullptr) {
        PressIn(OpenPanel<PanelMain>(), "BtnSettings");
        return true;
    }
    const AutoplayMenuStep& step = mOptions.Menu[mMenuNext];
    if (step.What == AutoplayMenuStep::Kind::Clear) {
        // The settings button opens the debug panel too, in a build whose GameConfig has IsDebug set.
        if (debug == nullptr && GameSeconds() - mLastPressAt >= PRESS_PAUSE) {
            rk::Log::Error("autoplay: the settings button opened no debug panel (GameConfig IsDebug is off)");
            ++mMenuNext;
        } else if (PressIn(debug, "BtnClear")) {
            std::printf("autoplay: menu clear pressed\n");
            ++mMenuNext;
        }
        return true;
    }
    // The debug panel lies over the settings screen and would take the switches' presses.
    if (debug != nullptr) {
        PressIn(debug, "BtnClose");
        return true;
    }
    const bool sound = step.What == AutoplayMenuStep::Kind::Sound;
    const UIToggleSwap* toggle = (sound ? settings->mTglSound : settings->mTglVibrate).Get();
    if (toggle == nullptr) {
        rk::Log::Errorf("autoplay: the settings screen has no {} switch", sound ? "sound" : "vibration");
        ++mMenuNext;
    } else if (toggle->IsOn() == step.On) {
        std::printf("autoplay: menu %s=%s\n", sound ? "sound" : "vibrate", step.On ? "on" : "off");
        ++mMenuNext;
    } else {
        PressIn(settings, sound ? "TglSound" : "TglVibrate");
    }
    return true;
}

void Autoplay::PressButtons() {
    const double now = GameSeconds();
    if (PanelLose* lose = OpenPanel<PanelLose>()) {
        if (!mLoseOpen) {
            mLoseOpen = true;
            mReviveAsks = 0;
            mLoseRevive = mOptions.Policy == AutoplayPolicy::AlwaysRevive ||
                          (mOptions.Policy == AutoplayPolicy::Random && Decide(2) == 0);
        }
        if (mLoseRevive && mReviveAsks < MAX_REVIVE_ASKS) {
            if ((mReviveAsks == 0 || !RewardPending(mLastPressAt, now)) && PressButton("BtnReborn"))
                ++mReviveAsks;
            return;
        }
        // The level ends with the press (the report hears it); a press that missed is made again.
        PressButton("BtnNo");
        (void)lose;
        return;
    }
    // The screen closed without a give-up: the player lives again.
    if (mLoseOpen) mLoseOpen = false;
    PanelWin* win = OpenPanel<PanelWin>();
    if (win == nullptr || mNextPressed) return;
    if (!mWinDecided) {
        mWinDecided = true;
        // The free first role is always worth it; an ad-gated one is taken three times in four.
        mWinTake = win->mHasGet && win->mUnlockedRoleID >= 0 &&
                   (FindButton(win, "BtnNormalGet") != nullptr || Decide(4) != 0);
    }
    if (mWinTake && win->mHasGet) {
        if (!PressButton("BtnNormalGet") && !RewardPending(mLastPressAt, now) && PressButton("BtnAdGet")) {
            mWinTake = false; // one ask; a refusal leaves the role on offer
            mAdAskedAt = now;
        }
        if (win->mHasGet) return;
    }
    // The reward's answer comes before the next level, or not in time at all.
    if (win->mHasGet && RewardPending(mAdAskedAt, now)) return;
    if (PressButton("BtnNext")) mNextPressed = true;
}

void Autoplay::BeforeFrame() {
    if (mReport.BeforeFrame()) ResetForLevel();
    if (mReport.Finished() || !mReport.LevelActive()) return;
    // The menus before the level: the player stands still on the main screen meanwhile.
    if (WorkMenu()) return;
    // The stick first: its release must come before a press (one finger at a time without multi-touch).
    Steer();
    PressButtons();
}

bool Autoplay::WantsRealTime() const {
    return !mReport.LevelActive() || OpenPanel<PanelWin>() != nullptr || OpenPanel<PanelLose>() != nullptr;
}

void Autoplay::AfterFrame() {
    mReport.AfterFrame();
}

bool Autoplay::Finished() const {
    return mReport.Finished();
}

int Autoplay::Finish(double pWallSeconds, int pErrors) {
    return mReport.Finish(pWallSeconds, pErrors, mOptions.Seed, AutoplayPolicyName(mOptions.Policy));
}
