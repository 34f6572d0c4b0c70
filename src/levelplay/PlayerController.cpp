/*
 * Moves, turns and animates the player, and carries a kick from first contact to follow-through.
 * Update reads the stick and steers the agent, but holds movement and look-at still while a kick
 * or bullet time runs. A kick starts in ReadyKick from the volume's stay callback, then passes
 * through Kick, Impact and FinishKick, linked by callbacks that carry a serial number. mIsKicking
 * and mKickSerial decide whether a late step still counts, and Die changes both. Awake must have
 * run before InitPlayer, which makes the player alive; until then Update does not steer.
 */
#include "levelplay/PlayerController.h"

#include "foundation/AudioManager.h"
#include "foundation/CDTimer.h"
#include "foundation/DataManager.h"
#include "foundation/GameConfig.h"
#include "foundation/LookAtSmooth.h"
#include "foundation/Trigger.h"
#include "levelplay/BulletTimeController.h"
#include "levelplay/Door.h"
#include "levelplay/Enemy.h"
#include "levelplay/KickableUnit.h"
#include "levelplay/MapManager.h"
#include "levelplay/Room.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Template.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/fx/EffectPool.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Joystick.h"
#include "progression/GameManager.h"
#include "progression/ZRBParamKey.h"
#include "screens/PanelGame.h"
#include "screens/PanelLose.h"
#include "screens/PanelMain.h"
#include "screens/UIManager.h"
#include "sdkbridge/ZRBSDKManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Tested on each axis separately, so one axis beyond 0.01 is enough to count as walking.
constexpr float STICK_DEAD = 0.01f;
constexpr int KICK_FX_READY = 3;
constexpr float ENTRANCE_TURN_SPEED = 240.f;
constexpr float ENEMY_TURN_SPEED = 220.f;
constexpr float APPROACH_REACH = 5.f;
// Distance from the entrance's axis below which the player counts as lined up and may walk
// straight in.
constexpr float APPROACH_LINE = 0.3f;
constexpr float APPROACH_SLOWING = 0.7f;
constexpr float APPROACH_BACKOFF = 4.5f;
constexpr float FACE_ENEMY = 0.1f;
constexpr float FACE_ENEMY_BT = 0.3f;
constexpr float FACE_OTHER = 0.5f;
constexpr float LEG_SWING = 0.5f;
constexpr float LEG_RETURN = 0.3f;
constexpr float FIRST_RANDOM_IDLE = 2.f;
constexpr float IDLE_TO_RANDOM = 1.f;
constexpr float REBORN_WAKE_DELAY = 2.f;
constexpr std::string_view RANDOM_IDLE = "RandomIdle";
constexpr std::string_view MOVE_SPEED_KEY = "MoveSpeed";

// Levels a look-at point to the player's height, so that turning towards something higher or lower
// does not tilt the body.
glm::vec3 AtOwnHeight(const glm::vec3& pPoint, float pHeight) {
    return {pPoint.x, pHeight, pPoint.z};
}
} // namespace

void PlayerController::Awake() {
    // Progression equips roles without knowing the player; it shows them through this hook.
    GameManager::DelShowRole = [](PlayerController& pPlayer) { pPlayer.ShowCurrentRole(); };
    mTrans = transform();
    // Kicks follow each other faster than their effect lasts: a few wait ready.
    rk::EffectPool::Prewarm(KickFxTemplate, KICK_FX_READY);
    if (Trigger* kick = KickTrigger.Get())
        kick->onTriggerStay = [self = rk::Ref<PlayerController>(this)](rk::GameObject* pCol) {
            if (PlayerController* player = self.Get()) player->ReadyKick(pCol);
        };
    mMyCol = GetComponent<rk::Collider>();
    mAgent = GetComponent<rk::NavMeshAgent>();
    mBTCtrl = GetComponent<BulletTimeController>();
    mLookCom = GetComponent<LookAtSmooth>();
    // The agent moves the player but never turns it: facing belongs to the look-at and the kick.
    if (rk::NavMeshAgent* agent = mAgent.Get()) agent->UpdateRotation = false;
    // Two timers are needed: SwitchToWalk and SwitchToKick cancel the idle countdown, and a shared
    // timer would lose the kick cooldown with it.
    mRandomIdleTimer = gameObject()->AddComponent<CDTimer>();
    mKickTimer = gameObject()->AddComponent<CDTimer>();
    // Leaving bullet time drops the target, so the room's next check picks one from where the
    // enemies stand by then.
    if (BulletTimeController* bt = mBTCtrl.Get())
        bt->DelExit = [self = rk::Ref<PlayerController>(this)] {
            if (PlayerController* player = self.Get()) player->UnlockTarget();
        };
}

void PlayerController::InitPlayer() {
    UIManager* ui = UIManager::Instance();
    mJoyStick = ui != nullptr ? ui->GetJoyStick() : nullptr;
    if (mJoyStick.Get() == nullptr)
        rk::Log::Warningf(
            "PlayerController '{}': no on-screen joystick in the scene; the player stands still", name());
    mIsAlive = true;
    PlayerHP = GameConfig::Instance()->PlayerHP;
    ShowCurrentRole();
    // Runs after ShowCurrentRole, whose kick trigger it resets, so a freshly initialised player
    // begins with an idle animation.
    RandomIdle();
}

void PlayerController::ShowCurrentRole() {
    rk::Transform* container = RoleContainer.Get();
    if (container == nullptr) {
        rk::Log::Errorf("PlayerController '{}': RoleContainer is not set; no role model to show", name());
        return;
    }
    const int current = GameManager::Instance()->CurrentRoleID();
    // Cleared first, so that a role id without a model leaves no animator of a hidden role behind;
    // SetACTrigger then simply returns.
    mAnimator = nullptr;
    for (int i = 0; i < container->childCount(); ++i) {
        rk::GameObject* role = container->GetChild(i)->gameObject();
        role->SetActive(i == current);
        if (i != current) continue;
        if (rk::Animator* animator = role->GetComponentInChildren<rk::Animator>(true)) {
            // Unscaled time keeps the role's animation at full speed while bullet time slows the
            // game.
            animator->UpdateMode = rk::AnimatorUpdateMode::UnscaledTime;
            mAnimator = animator;
        }
    }
    if (current >= container->childCount())
        rk::Log::Warningf("PlayerController '{}': no role model for role {} under RoleContainer", name(),
                          current);
    // Must come before the Invoke below, because SwitchToKick cancels any pending RandomIdle call.
    // The role shows its kick and goes to a random idle after 2 s.
    SwitchToKick();
    Invoke(RANDOM_IDLE, FIRST_RANDOM_IDLE, [this] { RandomIdle(); });
}

void PlayerController::ChangeSkin() {
    GameManager* game = GameManager::Instance();
    const std::vector<int> unlocked = game->UnlockedRoleIDs();
    if (unlocked.empty()) {
        rk::Log::Warning("PlayerController: no unlocked role to change to");
        return;
    }
    const auto it = std::find(unlocked.begin(), unlocked.end(), game->CurrentRoleID());
    // An index of -1 makes a current role that is not in the list step to index 0. With roles {0,
    // 2, 5}, role 2 is at index 1 and gives 5; role 5 is at index 2, and (2 + 1) % 3 = 0 leads
    // back to role 0.
    const long position = it == unlocked.end() ? -1 : static_cast<long>(it - unlocked.begin());
    game->SetCurrentRoleID(
        unlocked[static_cast<size_t>((position + 1) % static_cast<long>(unlocked.size()))]);
    ShowCurrentRole();
}

void PlayerController::LockTarget(rk::Transform* pTargetTrans, bool pIsEntranceTarget) {
    // A running kick keeps its target. Locking the same transform again changes nothing, not even
    // the entrance flag, so rooms can call this at each physics step.
    if (mIsKicking || TargetTrans.Get() == pTargetTrans) return;
    TargetTrans = pTargetTrans;
    mIsEntranceTarget = pIsEntranceTarget;
    if (LookAtSmooth* look = mLookCom.Get())
        look->RotateSpeed = pIsEntranceTarget ? ENTRANCE_TURN_SPEED : ENEMY_TURN_SPEED;
}

void PlayerController::UnlockTarget() {
    // mIsEntranceTarget keeps its last value here, which is why Update checks for a target as well
    // as the flag.
    TargetTrans = nullptr;
}

void PlayerController::ShowArrow(bool pShow) {
    if (rk::GameObject* arrow = mArrowSign.Get()) arrow->SetActive(pShow);
}

bool PlayerController::HasEnemyTarget() const {
    rk::Transform* target = TargetTrans.Get();
    if (target == nullptr) return false;
    const Enemy* enemy = target->GetComponent<Enemy>();
    if (enemy == nullptr || enemy->EnemyHP < 1) return false;
    // The comparison is strict: an enemy at exactly LockDistance is not a current target, though
    // the room's search may still pick it.
    return glm::distance(mTrans->position(), target->position()) < LockDistance;
}

bool PlayerController::IsInBT() const {
    const BulletTimeController* bt = mBTCtrl.Get();
    return bt != nullptr && bt->IsInBT();
}

bool PlayerController::ReadStick(float& pX, float& pY) const {
    const rk::Joystick* stick = mJoyStick.Get();
    pX = stick != nullptr ? stick->Horizontal() : 0.f;
    pY = stick != nullptr ? stick->Vertical() : 0.f;
    return std::fabs(pX) > STICK_DEAD || std::fabs(pY) > STICK_DEAD;
}

void PlayerController::Update() {
    rk::NavMeshAgent* agent = mAgent.Get();
    LookAtSmooth* look = mLookCom.Get();
    // Comes before the alive and joystick checks, so the agent is stopped in either state. The
    // look-at goes off because the kick's own turn would otherwise compete with it.
    if (mIsKicking || IsInBT()) {
        if (agent != nullptr) agent->Speed = 0.f;
        if (look != nullptr) look->SetEnabled(false);
        return;
    }
    if (mJoyStick.Get() == nullptr || !mIsAlive) return;

    float x = 0.f;
    float y = 0.f;
    const bool deflected = ReadStick(x, y);
    // Undoes the switch-off above on the first step after a kick or bullet time.
    if (look != nullptr) look->SetEnabled(true);

    // Acts on the change from rest to walking, not on each step, so the walk trigger is set once
    // and the main panel is looked up once per start.
    if (deflected && !mIsWalking) {
        if (UIManager* ui = UIManager::Instance()) {
            PanelMain* main = ui->GetUI<PanelMain>();
            if (main != nullptr && main->IsOpened()) {
                // This is where play begins.
                ui->CloseUI<PanelMain>();
                if (PanelGame* game = ui->OpenUI<PanelGame>()) game->StartGame();
            }
        }
        mIsWalking = true;
        SwitchToWalk();
    } else if (!deflected && mIsWalking) {
        mIsWalking = false;
        SwitchToIdle();
    }

    rk::Transform* target = TargetTrans.Get();
    // Entrance targets are faced unconditionally; enemies are faced when the LockEnemy setting is
    // on.
    if (target != nullptr && look != nullptr &&
        (mIsEntranceTarget || Zorbel::ZRBSDKManager::Instance()->GetConfigBool(ZRBParamKey::LockEnemy)))
        look->StartLookAt(target);

    const glm::vec3 position = mTrans->position();
    const glm::vec3 forward = mTrans->forward();
    // Movement is relative to the player's own facing: pushing up walks forward and pushing
    // sideways strafes around a locked target.
    const glm::vec3 move = forward * y + mTrans->right() * x;
    MoveSpeed = DataManager::Instance()->GetFloat(MOVE_SPEED_KEY);
    if (agent == nullptr) return;

    // Pushing forward within 5 units of an entrance guides the player onto its axis, so that it
    // goes through the opening instead of catching on the side.
    if (mIsEntranceTarget && target != nullptr && y > 0.f &&
        glm::distance(target->position(), position) <= APPROACH_REACH) {
        const glm::vec3 origin = target->position();
        const glm::vec3 axis = target->forward();
        const glm::vec3 d = position - origin;
        // The vector from the player to the nearest point of the entrance's axis, given a unit
        // axis. With axis (0, 0, 1) and d (2, 0, -3), the dot product is -3, the point is (0, 0,
        // -3), and offLine is (-2, 0, 0) with a gap of 2.
        const glm::vec3 offLine = glm::dot(d, axis) * axis - d;
        const float gap = glm::length(offLine);
        if (gap > APPROACH_LINE) {
            // The speed falls as the gap closes: a gap of 2 gives min(1, 1.4), full speed, while a
            // gap of 0.5 gives 35 percent. The destination lies on the axis, 4.5 units before the
            // entrance.
            agent->Speed = MoveSpeed * std::min(1.f, APPROACH_SLOWING * gap);
            agent->SetDestination(origin - APPROACH_BACKOFF * axis);
        } else {
            agent->Speed = MoveSpeed;
            // The branch requires y above zero, so this factor is positive and the destination is
            // ahead of the player; sideways input no longer pulls it off the line.
            agent->SetDestination(position + forward * std::max(y, x));
        }
        return;
    }
    agent->Speed = MoveSpeed;
    // With the stick centred, move is zero and the destination is the player's own position, so
    // the agent stays put.
    agent->SetDestination(position + move);
}

// ---------------------------------------------------------------------------------------------
// Animations

void PlayerController::SetACTrigger(std::string_view pTriggerName) {
    rk::Animator* animator = mAnimator.Get();
    if (animator == nullptr) return;
    // Triggers stay set until a transition uses them. Without the reset, an older one could fire
    // later and override the animation asked for here.
    for (std::string_view trigger : {TRIGGER_IDLE, TRIGGER_IDLE2, TRIGGER_IDLE3, TRIGGER_WALK, TRIGGER_KICK})
        animator->ResetTrigger(trigger);
    animator->SetTrigger(pTriggerName);
}

void PlayerController::SwitchToWalk() {
    SetACTrigger(TRIGGER_WALK);
    if (CDTimer* timer = mRandomIdleTimer.Get()) timer->CancelCD();
    CancelInvoke(RANDOM_IDLE);
}

void PlayerController::SwitchToIdle() {
    SetACTrigger(TRIGGER_IDLE);
    if (CDTimer* timer = mRandomIdleTimer.Get()) timer->StartCD([this] { RandomIdle(); }, IDLE_TO_RANDOM);
}

void PlayerController::SwitchToKick() {
    SetACTrigger(TRIGGER_KICK);
    if (CDTimer* timer = mRandomIdleTimer.Get()) timer->CancelCD();
    CancelInvoke(RANDOM_IDLE);
}

void PlayerController::RandomIdle() {
    SetACTrigger(rk::Random::Range(1.f, 100.f) > 50.f ? TRIGGER_IDLE2 : TRIGGER_IDLE3);
    // Calls itself again after 6 to 8 s, so idles keep changing until walking or kicking cancels
    // the timer.
    if (CDTimer* timer = mRandomIdleTimer.Get())
        timer->StartCD([this] { RandomIdle(); }, rk::Random::Range(6.f, 8.f), 1);
}

// ---------------------------------------------------------------------------------------------
// The kick

void PlayerController::ReadyKick(rk::GameObject* pCol) {
    // The stay callback repeats while an object remains in the volume, so this guard stops a
    // second kick from starting on top of the first.
    if (mIsKicking || !mIsAlive || pCol == nullptr || !pCol->CompareTag(KickableUnit::KICKABLE_TAG)) return;
    KickableUnit* kickable = pCol->GetComponent<KickableUnit>();
    if (kickable == nullptr) {
        if (!mWarnedNoKickable)
            rk::Log::Errorf("PlayerController: '{}' is tagged \"Kickable\" but has no KickableUnit",
                            pCol->name());
        mWarnedNoKickable = true;
        return;
    }
    Enemy* enemy = dynamic_cast<Enemy*>(kickable);
    mKickEnemy = enemy != nullptr;
    // Enemies decide by their own availability, other objects by whether they have been kicked
    // before.
    if (enemy != nullptr ? !enemy->IsAvailable() : kickable->HasBeenKicked()) return;

    DelKick = [target = rk::Ref<KickableUnit>(kickable)](rk::Transform* pKicker) {
        // The kicked object may be gone by the impact (a bomb that went off meanwhile).
        if (KickableUnit* unit = target.Get()) unit->Kicked(pKicker);
    };
    mKickDoor = pCol->GetComponent<Door>() != nullptr;
    // Set before the turn, not at the swing, so Update stops the player and LockTarget is refused
    // from this moment on.
    mIsKicking = true;
    const uint32_t serial = ++mKickSerial;
    SwitchToIdle();

    const glm::vec3 facePoint = AtOwnHeight(pCol->transform()->position(), mTrans->position().y);
    if (enemy != nullptr) {
        // The swing waits for the turn to end: 0.1 s, or 0.3 s in bullet time. The serial lets
        // Kick ignore the callback if the player dies while turning.
        rk::Tweens::LookAt(mTrans, facePoint, IsInBT() ? FACE_ENEMY_BT : FACE_ENEMY)
            .SetUpdate(true)
            .OnComplete([self = Handle(), serial] {
                if (auto* player = static_cast<PlayerController*>(rk::Object::Resolve(self)))
                    player->Kick(serial);
            });
        return;
    }
    // A door on the way into a room is kicked without turning: the player already faces the entrance.
    if (!mIsEntranceTarget) rk::Tweens::LookAt(mTrans, facePoint, FACE_OTHER).SetUpdate(true);
    Kick(serial);
}

void PlayerController::Kick(uint32_t pSerial) {
    if (pSerial != mKickSerial || !mIsKicking) return;
    if (rk::NavMeshAgent* agent = mAgent.Get()) agent->Speed = 0.f;
    // The volume goes off for the cooldown, so the object just kicked cannot start another kick at
    // once.
    EnableKick(false);
    if (CDTimer* timer = mKickTimer.Get())
        timer->StartCD(
            [this] {
                // The volume stays off for a dead player; Reborn switches it on through
                // SetAliveStatus.
                if (mIsAlive) EnableKick(true);
            },
            KickCD, 1, true);
    SwitchToKick();
    // A handle and a serial fit in the callback's own storage (a Ref and a serial would not), so a
    // kick schedules its steps without allocating.
    auto impact = [self = Handle(), pSerial] {
        if (auto* player = static_cast<PlayerController*>(rk::Object::Resolve(self))) player->Impact(pSerial);
    };
    rk::Transform* leg = MyLegTrans.Get();
    if (leg == nullptr) {
        impact();
        return;
    }
    // A leg tween left from a kick that death interrupted would pull against the new swing.
    rk::Tweens::Kill(leg);
    // The swing takes 0.5 s and the return 0.3 s, 0.8 s together, which fits inside the default
    // KickCD of 1 s.
    rk::Tweens::LocalMove(leg, glm::vec3(0.f), LEG_SWING)
        .SetEase(rk::Ease::OutBack)
        .SetUpdate(true)
        .OnComplete(impact);
}

void PlayerController::Impact(uint32_t pSerial) {
    // A kick that death cut short lands nothing: no kicked enemy, no room clear, no win over the lose
    // screen. The leg still comes back.
    if (pSerial == mKickSerial && mIsAlive) {
        if (DelKick) {
            // Moved to a local because the kicked object's code may reach something that resets
            // DelKick, as Die does, and that would destroy the function while it runs. A
            // moved-from std::function has no specified content, hence the explicit null.
            auto kick = std::move(DelKick);
            DelKick = nullptr;
            kick(mTrans);
        }
        if (AudioManager* audio = AudioManager::Instance())
            audio->PlaySound(mKickDoor ? SoundType::Kick_Door : SoundType::Kick_Normal, 1.f);
        if (KickFxTemplate != nullptr) {
            const glm::vec3 at = KickFxTrans.Get() != nullptr ? KickFxTrans->position() : mTrans->position();
            rk::EffectPool::Play(KickFxTemplate, at, glm::quat(1.f, 0.f, 0.f, 0.f));
        }
        GameManager::Instance()->LightVibrate();
    }
    auto finish = [self = Handle(), pSerial] {
        if (auto* player = static_cast<PlayerController*>(rk::Object::Resolve(self)))
            player->FinishKick(pSerial);
    };
    rk::Transform* leg = MyLegTrans.Get();
    if (leg == nullptr) {
        finish();
        return;
    }
    rk::Tweens::LocalMove(leg, glm::vec3(0.f, LEG_REST_Y, 0.f), LEG_RETURN)
        .SetUpdate(true)
        .OnComplete(finish);
}

void PlayerController::FinishKick(uint32_t pSerial) {
    if (pSerial != mKickSerial || !mIsKicking) return;
    // Dropping the target makes the room choose again; its LockTarget calls are accepted once
    // mIsKicking is false.
    TargetTrans = nullptr;
    mIsKicking = false;
    float x = 0.f;
    float y = 0.f;
    // Update switches animation only when the stick's state changes, so a stick held through the
    // kick would leave the player gliding without its walk animation.
    if (ReadStick(x, y))
        SwitchToWalk();
    else
        SwitchToIdle();
}

void PlayerController::EnableKick(bool pEnable) {
    Trigger* kick = KickTrigger.Get();
    if (kick == nullptr) return;
    // The colliders, not the object: content may put the volume on an object that carries more.
    // Switching one off raises exits whose callbacks may change the object, hence the snapshot.
    const rk::ObjectSnapshot<rk::Component> components(kick->gameObject()->components());
    for (size_t i = 0; i < components.size(); ++i)
        if (auto* collider = dynamic_cast<rk::Collider*>(components.Get(i))) collider->SetEnabled(pEnable);
}

// ---------------------------------------------------------------------------------------------
// Life

void PlayerController::Hit() {
    if (!mIsAlive) return;
    PlayerHP -= 1;
    if (UIManager* ui = UIManager::Instance())
        if (PanelGame* game = ui->GetUI<PanelGame>()) game->HitBlink();
    GameManager::Instance()->LightVibrate();
    if (PlayerHP <= 0) Die();
}

void PlayerController::Die() {
    if (!mIsAlive) return;
    if (UIManager* ui = UIManager::Instance()) ui->OpenUI<PanelLose>();
    if (MapManager* map = GameManager::Instance()->CurMap.Get())
        if (Room* room = map->CurrentRoom()) room->FreezeAllEnemy();
    if (rk::NavMeshAgent* agent = mAgent.Get()) {
        // Replaces the old destination, so the agent does not resume its former path when its
        // speed returns.
        agent->SetDestination(mTrans->position());
        agent->Speed = 0.f;
    }
    if (LookAtSmooth* look = mLookCom.Get()) look->SetEnabled(false);
    mIsKicking = false;
    // Turns of an enemy kick and impacts still on their way now carry an old serial and are
    // ignored, even if the player revives before they arrive.
    ++mKickSerial;
    DelKick = nullptr;
    // Otherwise a cooldown from before the death could switch the volume on during a new kick
    // after a quick revival.
    if (CDTimer* timer = mKickTimer.Get()) timer->CancelCD();
    SetAliveStatus(false);
}

void PlayerController::SetAliveStatus(bool pAlive) {
    mIsAlive = pAlive;
    if (rk::Collider* body = mMyCol.Get()) body->SetEnabled(pAlive);
    EnableKick(pAlive);
    rk::Transform* container = RoleContainer.Get();
    const int current = GameManager::Instance()->CurrentRoleID();
    // The range check allows for a role id without a model, which ShowCurrentRole reports.
    if (container != nullptr && current >= 0 && current < container->childCount())
        container->GetChild(current)->gameObject()->SetActive(pAlive);
}

void PlayerController::Reborn() {
    if (mIsAlive) {
        rk::Log::Warning("PlayerController: Reborn while alive is ignored");
        return;
    }
    // The 2 s delay gives the revived player time to move before the enemies act again.
    if (MapManager* map = GameManager::Instance()->CurMap.Get()) map->WakeUpAllEnemy(REBORN_WAKE_DELAY);
    PlayerHP = GameConfig::Instance()->PlayerHP;
    if (LookAtSmooth* look = mLookCom.Get()) look->SetEnabled(true);
    SetAliveStatus(true);
}

void PlayerController::BossBT() {
    if (BulletTimeController* bt = mBTCtrl.Get()) bt->EnterBT();
}

void PlayerController::SetMyCol(rk::Collider* pCollider) {
    mMyCol = pCollider;
}
