#include "app/Autoplay.h"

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
#include <fstream>
#include <sstream>

namespace {

constexpr const char* RECORDING_MAGIC = "roomkick-recording 1";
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

const char* PolicyName(AutoplayPolicy pPolicy) {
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

template <class T>
T* OpenPanel() {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return nullptr;
    T* panel = ui->GetUI<T>();
    return panel != nullptr && panel->IsOpened() && panel->isActiveAndEnabled() ? panel : nullptr;
}

rk::Button* FindButton(const rk::Component* pPanel, const char* pName) {
    if (pPanel == nullptr) return nullptr;
    for (rk::Button* button : pPanel->GetComponentsInChildren<rk::Button>(false))
        if (button->IsInteractable() && button->gameObject()->name() == pName) return button;
    return nullptr;
}

bool Hits(const rk::Button* pButton, glm::vec2 pScreen) {
    const auto* rect =
        pButton != nullptr ? pButton->gameObject()->GetComponent<rk::RectTransform>() : nullptr;
    return rect != nullptr && rect->ContainsScreenPoint(pScreen);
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

int CountKilled(const MapManager* pMap) {
    int killed = 0;
    if (pMap == nullptr) return 0;
    for (const auto& room : pMap->AllRooms())
        if (const Room* r = room.Get())
            for (const auto& enemy : r->AllEnemies())
                if (const Enemy* e = enemy.Get(); e != nullptr && e->EnemyHP <= 0) ++killed;
    return killed;
}

int CountEntered(const MapManager* pMap) {
    int entered = 0;
    if (pMap == nullptr) return 0;
    for (const auto& room : pMap->AllRooms())
        if (const Room* r = room.Get(); r != nullptr && r->HasEntered()) ++entered;
    return entered;
}

// Where the player and the living enemies stand when a level softlocks: what a bug report needs first
// (an enemy out of reach, a player stuck, a screen that never opened).
void PrintSoftlockState(const MapManager* pMap) {
    std::string state;
    GameManager* game = GameManager::Instance();
    if (const PlayerController* player = game != nullptr ? game->CurPlayer.Get() : nullptr) {
        const glm::vec3 at = player->transform()->position();
        state += fmt::format(" player=({:.2f},{:.2f},{:.2f}) alive={} hp={}", at.x, at.y, at.z,
                             player->IsAlive() ? "yes" : "no", player->PlayerHP);
    }
    state += fmt::format(" lose={} win={}", OpenPanel<PanelLose>() != nullptr ? "open" : "closed",
                         OpenPanel<PanelWin>() != nullptr ? "open" : "closed");
    if (pMap != nullptr) {
        int index = 0;
        for (const auto& room : pMap->AllRooms()) {
            ++index;
            const Room* r = room.Get();
            if (r == nullptr || r->IsCleared()) continue;
            state += fmt::format(" room{}{}:", index, r == pMap->CurrentRoom() ? "(current)" : "");
            for (const auto& enemy : r->AllEnemies())
                if (const Enemy* e = enemy.Get(); e != nullptr && e->EnemyHP > 0) {
                    const glm::vec3 at = e->transform()->position();
                    state += fmt::format(" {}({:.2f},{:.2f},{:.2f}) hp={} {}", e->gameObject()->name(), at.x,
                                         at.y, at.z, e->EnemyHP, e->CurrentState().Name());
                }
        }
    }
    std::printf("autoplay: softlock state:%s\n", state.c_str());
}

} // namespace

bool ParseAutoplayPolicy(const std::string& pText, AutoplayPolicy& pPolicy) {
    for (AutoplayPolicy policy :
         {AutoplayPolicy::AlwaysRevive, AutoplayPolicy::NeverRevive, AutoplayPolicy::Random})
        if (pText == PolicyName(policy)) {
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

double PeakMemoryMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0.0;
}

Autoplay::Autoplay(AutoplayOptions pOptions)
    : mOptions(std::move(pOptions)), mRng(mOptions.Seed ^ 0x9e3779b9u), mDecideRng(mOptions.Seed) {}

Autoplay::~Autoplay() {
    if (mRecord != nullptr) std::fclose(mRecord);
}

bool Autoplay::Begin() {
    if (!mOptions.ReplayPath.empty()) {
        std::ifstream in(mOptions.ReplayPath);
        std::string line;
        if (!in || !std::getline(in, line) || line != RECORDING_MAGIC) {
            std::fprintf(stderr, "--replay: '%s' is not a roomkick recording\n", mOptions.ReplayPath.c_str());
            return false;
        }
        std::string build;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string key;
            fields >> key;
            if (key == "build") {
                fields >> build;
            } else if (key == "seed") {
                fields >> mOptions.Seed;
            } else if (key == "level") {
                fields >> mOptions.StartLevel;
            } else if (key == "frame") {
                double seconds = 0.0;
                fields >> seconds;
                if (!fields || !(seconds > 0.0 && seconds <= 0.1)) {
                    std::fprintf(stderr, "--replay: '%s': unusable frame length '%s'\n",
                                 mOptions.ReplayPath.c_str(), line.c_str());
                    return false;
                }
                mOptions.FrameSeconds = seconds;
            } else if (key == "screen") {
                fields >> mRecordedScreen.x >> mRecordedScreen.y;
                if (!fields) mRecordedScreen = glm::ivec2(0);
            } else if (key == "E") {
                AutoplayEvent event;
                fields >> event.Frame >> event.Kind >> event.Pointer >> event.At.x >> event.At.y;
                if (!fields) {
                    std::fprintf(stderr, "--replay: '%s': unreadable event line '%s'\n",
                                 mOptions.ReplayPath.c_str(), line.c_str());
                    return false;
                }
                mReplay.push_back(event);
            } else if (key == "L") {
                mRecordedLines.push_back(line.substr(2));
            }
        }
        mOptions.Levels = static_cast<int>(mRecordedLines.size());
        if (build != mOptions.BuildId) {
            mReplayMismatch = true;
            std::printf(
                "autoplay: the recording was made by build %s, this is build %s: it may play differently\n",
                build.c_str(), mOptions.BuildId.c_str());
        }
        if (mOptions.Levels == 0) {
            std::fprintf(stderr, "--replay: '%s' holds no finished level\n", mOptions.ReplayPath.c_str());
            return false;
        }
    }
    if (!mOptions.RecordPath.empty()) {
        mRecord = std::fopen(mOptions.RecordPath.c_str(), "w");
        if (mRecord == nullptr) {
            std::fprintf(stderr, "--record: cannot write '%s'\n", mOptions.RecordPath.c_str());
            return false;
        }
        std::fprintf(mRecord, "%s\nbuild %s\nseed %u\nlevel %d\npolicy %s\nframe %.17g\n", RECORDING_MAGIC,
                     mOptions.BuildId.c_str(), mOptions.Seed, mOptions.StartLevel,
                     PolicyName(mOptions.Policy), mOptions.FrameSeconds);
    }
    return true;
}

double Autoplay::GameSeconds() const {
    return static_cast<double>(rk::Time::frameCount()) * FrameSeconds();
}

uint32_t Autoplay::Roll(uint32_t pSides) {
    return static_cast<uint32_t>(mRng() % pSides);
}

uint32_t Autoplay::Decide(uint32_t pSides) {
    return static_cast<uint32_t>(mDecideRng() % pSides);
}

void Autoplay::Progress() {
    mLastProgress = GameSeconds();
}

void Autoplay::Send(char pKind, int pPointer, glm::vec2 pShare) {
    // On a grid of 2^-16 a share, and one minus it (a touch screen's top-down share), are exact floats:
    // the touch lands on the same point headless, through a window's touch events and in a replay.
    const glm::vec2 share = glm::round(pShare * SHARE_GRID) / SHARE_GRID;
    if (DelPointer) return DelPointer(pKind, pPointer, share);
    const glm::vec2 at = share * glm::vec2(rk::UISystem::ScreenSize());
    if (pKind == 'D') rk::UIInput::PointerDown(pPointer, at);
    if (pKind == 'M') rk::UIInput::PointerMove(pPointer, at);
    if (pKind == 'U') rk::UIInput::PointerUp(pPointer, at);
}

void Autoplay::Queue(char pKind, int pPointer, glm::vec2 pScreen) {
    // The bot presses where a replay will: the share is snapped to the grid Send uses before it is
    // sent and recorded, and written in full, so a stick angle off by a rounding error cannot grow,
    // over a long level, into another game.
    const glm::vec2 share =
        glm::round(pScreen / glm::max(glm::vec2(rk::UISystem::ScreenSize()), glm::vec2(1.f)) * SHARE_GRID) /
        SHARE_GRID;
    Send(pKind, pPointer, share);
    if (mRecord == nullptr) return;
    std::fprintf(mRecord, "E %lld %c %d %.9g %.9g\n", static_cast<long long>(rk::Time::frameCount()), pKind,
                 pPointer, static_cast<double>(share.x), static_cast<double>(share.y));
}

void Autoplay::ReplayFrame() {
    const int64_t frame = rk::Time::frameCount();
    while (mReplayNext < mReplay.size() && mReplay[mReplayNext].Frame <= frame) {
        const AutoplayEvent& event = mReplay[mReplayNext++];
        Send(event.Kind, event.Pointer, event.At);
    }
}

void Autoplay::StartLevel() {
    GameManager* game = GameManager::Instance();
    mRun = LevelRun{};
    mRun.Active = true;
    mRun.Level = game->CurrentLevel();
    mRun.Template = game->GetLevelTemplateName();
    // The bootstrap plays the first guide in place of a template the content lacks.
    if (!rk::Resources::FindFile(std::string(GameLogic::LEVELS_FOLDER) + mRun.Template, {".json"}))
        mRun.Template += "(missing)";
    mRun.StartFrame = rk::Time::frameCount();
    if (!mStartShown) {
        // The stored progress the run begins from: a harness that kills and restarts the game compares
        // it with what the last run reached.
        mStartShown = true;
        std::printf("autoplay: start level=%d roles=%s\n", mRun.Level,
                    fmt::format("{}", fmt::join(game->UnlockedRoleIDs(), ",")).c_str());
        std::fflush(stdout);
    }
    mDecideRng.seed(mOptions.Seed * 2654435761u + static_cast<uint32_t>(mRun.Level));
    mLastKilled = 0;
    mWasAlive = true;
    mWasKicking = false;
    mWasInBT = false;
    mLoseOpen = false;
    mWinDecided = false;
    mNextPressed = false;
    mAnchorAt = GameSeconds();
    // The same level again (given up) is no headway of itself: only its kills and new rooms are.
    if (mRun.Level != mProgressLevel) {
        mProgressLevel = mRun.Level;
        mMostEnteredRooms = 0;
        Progress();
    }
}

void Autoplay::EndLevel(const char* pResult) {
    if (!mRun.Active) return;
    mRun.Active = false;
    const int killed = CountKilled(mMap.Get());
    const double seconds = static_cast<double>(rk::Time::frameCount() - mRun.StartFrame) * FrameSeconds();
    std::string role = mRun.RoleOffered < 0 ? std::string("-") : fmt::format("{}", mRun.RoleOffered);
    if (mRun.RoleOffered >= 0) role += mRun.RoleTaken ? " taken=yes" : " taken=no";
    std::string line = fmt::format(
        "level={} template={} result={} time={:.2f} kicks={} killed={} deaths={} bt={} role={}", mRun.Level,
        mRun.Template, pResult, seconds, mRun.Kicks, killed, mRun.Deaths, mRun.BulletTimes, role);
    std::printf("autoplay: %s\n", line.c_str());
    std::fflush(stdout);
    mTotalKicks += mRun.Kicks;
    mTotalKilled += killed;
    mTotalDeaths += mRun.Deaths;
    if (std::strcmp(pResult, "won") == 0) ++mWon;
    if (mRecord != nullptr) std::fprintf(mRecord, "L %s\n", line.c_str());
    mLines.push_back(std::move(line));
    if (static_cast<int>(mLines.size()) >= mOptions.Levels) mFinished = true;
}

void Autoplay::ReleaseStick() {
    if (!mStickHeld) return;
    mStickHeld = false;
    Queue('U', STICK_POINTER, mStickLast);
}

glm::vec3 Autoplay::ChooseGoal(PlayerController& pPlayer, bool& pHasGoal) const {
    pHasGoal = true;
    if (const rk::Transform* target = pPlayer.TargetTrans.Get()) return target->position();
    const MapManager* map = mMap.Get();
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
    const MapManager* map = mMap.Get();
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
    if (now - mLastKickAt < player->KickCD && mMap.Get() != nullptr)
        if (const Enemy* near = mMap.Get()->GetNearestEnemy(at, FLEE_REACH);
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
        if (PressButton("BtnNo")) {
            mLoseOpen = false;
            EndLevel("lost");
        }
        (void)lose;
        return;
    }
    // The screen closed without a give-up: the player lives again.
    if (mLoseOpen) mLoseOpen = false;
    PanelWin* win = OpenPanel<PanelWin>();
    if (win == nullptr || mNextPressed) return;
    if (!mWinDecided) {
        mWinDecided = true;
        mRun.RoleOffered = win->mHasGet ? win->mUnlockedRoleID : -1;
        // The free first role is always worth it; an ad-gated one is taken three times in four.
        mWinTake = mRun.RoleOffered >= 0 && (FindButton(win, "BtnNormalGet") != nullptr || Decide(4) != 0);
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
    mRun.RoleTaken = mRun.RoleOffered >= 0 && !win->mHasGet;
    if (PressButton("BtnNext")) {
        mNextPressed = true;
        EndLevel("won");
    }
}

void Autoplay::CheckScreen() {
    mScreenChecked = true;
    const glm::ivec2 screen = rk::UISystem::ScreenSize();
    if (mRecord != nullptr) std::fprintf(mRecord, "screen %d %d\n", screen.x, screen.y);
    if (mOptions.ReplayPath.empty() || mRecordedScreen.x <= 0 || mRecordedScreen.y <= 0) return;
    // Positions are shares of the screen: they scale exactly between sizes a power of two apart, and
    // only nearly between others, which a long enough level may magnify into another outcome.
    auto powerOfTwoApart = [](int pA, int pB) {
        const int large = std::max(pA, pB), small = std::min(pA, pB);
        if (small <= 0 || large % small != 0) return false;
        const int ratio = large / small;
        return (ratio & (ratio - 1)) == 0;
    };
    if (!powerOfTwoApart(screen.x, mRecordedScreen.x) || !powerOfTwoApart(screen.y, mRecordedScreen.y))
        std::printf("autoplay: the recording was made on a %dx%d screen, this one is %dx%d: it may play "
                    "differently\n",
                    mRecordedScreen.x, mRecordedScreen.y, screen.x, screen.y);
}

void Autoplay::BeforeFrame() {
    if (mFinished) return;
    if (!mScreenChecked) CheckScreen();
    GameManager* game = GameManager::Instance();
    MapManager* map = game != nullptr ? game->CurMap.Get() : nullptr;
    if (map != nullptr && map != mMap.Get()) {
        mMap = map;
        mStickHeld = false; // the old scene's UI took the pointer with it
        StartLevel();
    }
    if (map == nullptr || !mRun.Active) {
        if (!mReplay.empty()) ReplayFrame();
        return;
    }
    if (PlayerController* player = game->CurPlayer.Get()) {
        const bool kicking = player->IsKicking();
        if (kicking && !mWasKicking) {
            ++mRun.Kicks;
            mLastKickAt = GameSeconds();
        }
        mWasKicking = kicking;
        const bool inBT = player->IsInBT();
        if (inBT && !mWasInBT) ++mRun.BulletTimes;
        mWasInBT = inBT;
        const bool alive = player->IsAlive();
        if (!alive && mWasAlive) ++mRun.Deaths;
        mWasAlive = alive;
    }
    const int killed = CountKilled(map);
    const int entered = CountEntered(map);
    if (killed != mLastKilled || entered > mMostEnteredRooms) {
        mLastKilled = killed;
        mMostEnteredRooms = std::max(mMostEnteredRooms, entered);
        Progress();
    }
    if (!mOptions.ReplayPath.empty()) {
        // Level ends as the recording saw them: the win's next button or the give-up.
        if (OpenPanel<PanelWin>() != nullptr && !mWinDecided) {
            mWinDecided = true;
            const PanelWin* win = OpenPanel<PanelWin>();
            mRun.RoleOffered = win->mHasGet ? win->mUnlockedRoleID : -1;
        }
        const size_t before = mReplayNext;
        ReplayFrame();
        // The recording's presses on the next-level and give-up buttons end its levels.
        const glm::vec2 screen(rk::UISystem::ScreenSize());
        for (size_t i = before; i < mReplayNext; ++i) {
            if (mReplay[i].Pointer != 0 || mReplay[i].Kind != 'U') continue;
            const glm::vec2 at = mReplay[i].At * screen;
            if (const PanelWin* win = OpenPanel<PanelWin>()) {
                mRun.RoleTaken = mRun.RoleOffered >= 0 && !win->mHasGet;
                if (Hits(FindButton(win, "BtnNext"), at)) EndLevel("won");
            } else if (Hits(FindButton(OpenPanel<PanelLose>(), "BtnNo"), at)) {
                EndLevel("lost");
            }
        }
        return;
    }
    // The menus before the level: the player stands still on the main screen meanwhile.
    if (WorkMenu()) return;
    // The stick first: its release must come before a press (one finger at a time without multi-touch).
    Steer();
    PressButtons();
}

bool Autoplay::WantsRealTime() const {
    return !mRun.Active || OpenPanel<PanelWin>() != nullptr || OpenPanel<PanelLose>() != nullptr;
}

void Autoplay::AfterFrame() {
    if (mFinished || !mRun.Active) return;
    // A replay that ran past its last recorded event has diverged.
    if (!mOptions.ReplayPath.empty() && mReplayNext >= mReplay.size() &&
        (mReplay.empty() || rk::Time::frameCount() > mReplay.back().Frame + 600)) {
        EndLevel("unfinished");
        mFinished = true;
        return;
    }
    if (GameSeconds() - mLastProgress > SOFTLOCK_SECONDS) {
        PrintSoftlockState(mMap.Get());
        mSoftlocked = true;
        EndLevel("softlock");
        mFinished = true;
    }
}

int Autoplay::Finish(double pWallSeconds, int pErrors) {
    if (mRun.Active) EndLevel("unfinished");
    const double game = GameSeconds();
    const double speed = pWallSeconds > 0.0 ? game / pWallSeconds : 0.0;
    std::printf(
        "autoplay: summary levels=%zu won=%d kicks=%d killed=%d deaths=%d errors=%d softlock=%s seed=%u "
        "policy=%s\n",
        mLines.size(), mWon, mTotalKicks, mTotalKilled, mTotalDeaths, pErrors, mSoftlocked ? "yes" : "no",
        mOptions.Seed, PolicyName(mOptions.Policy));
    std::printf("autoplay: %.1f s game time in %.3f s wall, %.0fx real time, peak memory %.1f MB\n", game,
                pWallSeconds, speed, PeakMemoryMb());
    int code = 0;
    if (!mOptions.ReplayPath.empty()) {
        size_t differ = 0;
        while (differ < mLines.size() && differ < mRecordedLines.size() &&
               mLines[differ] == mRecordedLines[differ])
            ++differ;
        if (differ < std::max(mLines.size(), mRecordedLines.size())) {
            std::printf("autoplay: the replay diverged from the recording at its level line %zu%s\n",
                        differ + 1, mReplayMismatch ? " (recorded by another build)" : "");
            code = 3;
        } else {
            std::printf("autoplay: the replay matches the recording\n");
        }
    }
    if (mRecord != nullptr) {
        std::fprintf(mRecord, "end %lld\n", static_cast<long long>(rk::Time::frameCount()));
        std::fclose(mRecord);
        mRecord = nullptr;
    }
    if (mSoftlocked) code = 4;
    if (pErrors > 0) code = 1;
    return code;
}
