#include "platform/nav/NavSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavTileCacheSupport.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rk {

namespace {
constexpr int QUERY_NODES = 2048;
constexpr int MAX_PATH_POLYS = 256;
// Destinations are snapped to the mesh within this box (the player aims past walls).
constexpr float DESTINATION_EXTENT_XZ = 4.f;
constexpr float DESTINATION_EXTENT_Y = 4.f;
// A transform that moved this far since the agent last wrote it was moved by someone else.
constexpr float EXTERNAL_MOVE_EPSILON = 1e-3f;
// Closer than this to the destination counts as arrived (the crowd's approach slows asymptotically).
constexpr float ARRIVAL_DISTANCE = 0.1f;
// How close a hit of the small first box must be to be the nearest polygon (see NearestPoly).
constexpr float NEAR_HIT_DISTANCE = 0.25f;
// How far (in radii) an agent looks for others and walls to avoid.
constexpr float COLLISION_QUERY_RADII = 12.f;
// Beyond a walking agent's query range by this much plus a frame's walk, a resting agent is out of
// its reach this frame.
constexpr float PARK_MARGIN = 0.5f;
// Tile rebuilds per frame at most (DetourTileCache rebuilds one tile per update call).
constexpr int MAX_TILE_UPDATES_PER_FRAME = 64;

int NextPow2(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}
int Log2(int v) {
    int r = 0;
    while ((1 << (r + 1)) <= v)
        ++r;
    return r;
}
glm::vec3 ToVec(const float* p) {
    return {p[0], p[1], p[2]};
}

// No separation force: it pushes from every agent within the query range (twelve radii), so an
// agent walking up to another stalls metres short of it (an enemy never reached the player it
// walks to). Avoidance alone keeps agents from running into each other, and lets them meet.
// An agent held at speed 0 has a desired velocity of 0 and an empty sampling disc, so the velocity
// the avoidance sampling picks for it is 0 as well: skipping its sampling changes no motion, and
// the frozen enemies of rooms not yet entered were most of the crowd's sampling work. It stays in
// the crowd, so the others still walk around it.
unsigned char UpdateFlags(float pMaxSpeed) {
    unsigned char flags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (pMaxSpeed > 0.f) flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    return flags;
}
} // namespace

struct NavSystem::Live {
    std::shared_ptr<const NavMeshData> Data;
    const void* Owner = nullptr;
    nav::LinearAllocator Allocator{256 * 1024};
    nav::CopyCompressor Compressor;
    nav::WalkableMeshProcess MeshProcess;
    dtTileCache* TileCache = nullptr;
    dtNavMesh* Mesh = nullptr;
    dtNavMeshQuery* Query = nullptr;
    dtCrowd* Crowd = nullptr;
    dtQueryFilter Filter;
    float ClimbPadding = 0.f;

    ~Live() {
        dtFreeCrowd(Crowd);
        dtFreeNavMeshQuery(Query);
        dtFreeTileCache(TileCache);
        dtFreeNavMesh(Mesh);
    }
};

namespace {
// Most points asked about lie on or just above the mesh, and a wide box makes the query walk every
// polygon of several tiles, so a small box is asked first. A polygon the small box does not reach
// lies beyond NEAR_HIT_DISTANCE across, or beyond it plus the climb allowance the query gives a
// polygon right under the point above or below. So a small-box hit closer than NEAR_HIT_DISTANCE is
// the hit the wide box would give too, and only a miss or a farther hit asks the wide box.
bool NearestPoly(const dtNavMeshQuery& pQuery, const dtQueryFilter& pFilter, float pClimb,
                 const glm::vec3& pPoint, const float* pExtents, dtPolyRef& pRef, float* pNearest) {
    const float small[3] = {NEAR_HIT_DISTANCE, NEAR_HIT_DISTANCE + pClimb, NEAR_HIT_DISTANCE};
    pRef = 0;
    if (pExtents[0] > small[0] && pExtents[1] > small[1] && pExtents[2] > small[2]) {
        if (dtStatusSucceed(pQuery.findNearestPoly(&pPoint.x, small, &pFilter, &pRef, pNearest)) &&
            pRef != 0 && glm::length(ToVec(pNearest) - pPoint) < NEAR_HIT_DISTANCE)
            return true;
        pRef = 0;
    }
    return dtStatusSucceed(pQuery.findNearestPoly(&pPoint.x, pExtents, &pFilter, &pRef, pNearest)) &&
           pRef != 0;
}

// A target that follows something moving (the player's stick point, the player for an enemy) is
// asked for anew every frame. A new request searches the path again and resets the agent's wall
// neighbourhood, most of the crowd's work; while the target stays in the polygon the path already
// ends in, only the path's end point moves.
bool MoveTargetWithinPolygon(dtCrowdAgent& pAgent, dtPolyRef pRef, const float* pNearest,
                             dtNavMeshQuery& pQuery, const dtQueryFilter& pFilter) {
    if (pAgent.targetState != DT_CROWDAGENT_TARGET_VALID || pAgent.targetReplan || pAgent.targetRef != pRef ||
        pAgent.corridor.getLastPoly() != pRef)
        return false;
    if (!pAgent.corridor.moveTargetPosition(pNearest, &pQuery, &pFilter)) return false;
    dtVcopy(pAgent.targetPos, pNearest);
    return true;
}
} // namespace

NavSystem::NavSystem() {
    mAgents.reserve(MAX_AGENTS);
    mWalkers.reserve(MAX_AGENTS);
    mObstacles.reserve(64);
}

NavSystem::~NavSystem() {
    for (NavMeshAgent* agent : mAgents) {
        agent->mSystem = nullptr;
        agent->mCrowdIndex = -1;
        agent->mParked = false;
    }
    for (NavMeshObstacle* obstacle : mObstacles)
        obstacle->mCarveRef = 0;
}

std::shared_ptr<const NavMeshData> NavSystem::NavMesh() const {
    return mLive != nullptr ? mLive->Data : nullptr;
}

bool NavSystem::SetNavMesh(std::shared_ptr<const NavMeshData> pData, const void* pOwner) {
    if (pData == nullptr) {
        Log::Warning("NavSystem::SetNavMesh: no bake given; the live navmesh stays as it is");
        return false;
    }
    const NavBakeSettings& s = pData->Settings;
    auto live = std::make_unique<Live>();
    live->Data = pData;
    live->Owner = pOwner;
    live->ClimbPadding = s.MaxClimb;

    const int tiles = pData->TilesX * pData->TilesZ;
    dtTileCacheParams tcp{};
    tcp.orig[0] = pData->Origin.x;
    tcp.orig[1] = pData->Origin.y;
    tcp.orig[2] = pData->Origin.z;
    tcp.cs = s.CellSize;
    tcp.ch = s.CellHeight;
    tcp.width = s.TileSize;
    tcp.height = s.TileSize;
    tcp.walkableHeight = s.AgentHeight;
    tcp.walkableRadius = s.AgentRadius;
    tcp.walkableClimb = s.MaxClimb;
    tcp.maxSimplificationError = 1.3f;
    tcp.maxTiles = tiles * nav::EXPECTED_LAYERS_PER_TILE;
    tcp.maxObstacles = std::max(1, s.MaxObstacles);

    const int tileBits = std::min(Log2(NextPow2(tiles * nav::EXPECTED_LAYERS_PER_TILE)), 14);
    const int polyBits = 22 - tileBits;
    dtNavMeshParams nmp{};
    std::memcpy(nmp.orig, tcp.orig, sizeof(nmp.orig));
    nmp.tileWidth = static_cast<float>(s.TileSize) * s.CellSize;
    nmp.tileHeight = static_cast<float>(s.TileSize) * s.CellSize;
    nmp.maxTiles = 1 << tileBits;
    nmp.maxPolys = 1 << polyBits;

    live->TileCache = dtAllocTileCache();
    live->Mesh = dtAllocNavMesh();
    live->Query = dtAllocNavMeshQuery();
    live->Crowd = dtAllocCrowd();
    if (live->TileCache == nullptr || live->Mesh == nullptr || live->Query == nullptr ||
        live->Crowd == nullptr ||
        dtStatusFailed(
            live->TileCache->init(&tcp, &live->Allocator, &live->Compressor, &live->MeshProcess)) ||
        dtStatusFailed(live->Mesh->init(&nmp))) {
        Log::Error(
            "NavSystem::SetNavMesh: the tile cache or navmesh could not be set up; no navmesh is live");
        return false;
    }
    for (const std::vector<uint8_t>& layer : pData->Layers) {
        // The tile cache frees what it is given, so each live mesh gets its own copy of the bake.
        auto* copy = static_cast<unsigned char*>(dtAlloc(layer.size(), DT_ALLOC_PERM));
        if (copy == nullptr) return false;
        std::memcpy(copy, layer.data(), layer.size());
        dtCompressedTileRef ref = 0;
        if (dtStatusFailed(live->TileCache->addTile(copy, static_cast<int>(layer.size()),
                                                    DT_COMPRESSEDTILE_FREE_DATA, &ref))) {
            dtFree(copy);
            Log::Error(
                "NavSystem::SetNavMesh: a baked tile was refused; the bake is damaged, no navmesh is live");
            return false;
        }
    }
    for (int tz = 0; tz < pData->TilesZ; ++tz)
        for (int tx = 0; tx < pData->TilesX; ++tx)
            live->TileCache->buildNavMeshTilesAt(tx, tz, live->Mesh);
    if (dtStatusFailed(live->Query->init(live->Mesh, QUERY_NODES)) ||
        !live->Crowd->init(MAX_AGENTS, std::max(s.AgentRadius, 1.f), live->Mesh)) {
        Log::Error("NavSystem::SetNavMesh: the path query or crowd could not be set up; no navmesh is live");
        return false;
    }
    live->Filter.setIncludeFlags(nav::POLY_FLAG_WALK);
    live->Filter.setExcludeFlags(0);
    if (dtQueryFilter* crowdFilter = live->Crowd->getEditableFilter(0)) {
        crowdFilter->setIncludeFlags(nav::POLY_FLAG_WALK);
        crowdFilter->setExcludeFlags(0);
    }
    dtObstacleAvoidanceParams avoidance;
    std::memcpy(&avoidance, live->Crowd->getObstacleAvoidanceParams(0), sizeof(avoidance));
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 7;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 3;
    live->Crowd->setObstacleAvoidanceParams(0, &avoidance);

    for (NavMeshAgent* agent : mAgents) {
        agent->mCrowdIndex = -1;
        agent->mParked = false;
    }
    for (NavMeshObstacle* obstacle : mObstacles)
        obstacle->mCarveRef = 0;
    mLive = std::move(live);
    for (NavMeshAgent* agent : mAgents)
        Place(*agent, true);
    UpdateObstacleStates(0.f);
    UpdateObstacles();
    return true;
}

void NavSystem::ClearNavMesh(const void* pOwner) {
    if (mLive == nullptr || (pOwner != nullptr && mLive->Owner != pOwner)) return;
    for (NavMeshAgent* agent : mAgents) {
        agent->mCrowdIndex = -1;
        agent->mParked = false;
    }
    for (NavMeshObstacle* obstacle : mObstacles)
        obstacle->mCarveRef = 0;
    mLive.reset();
}

bool NavSystem::SamplePosition(const glm::vec3& pPoint, float pMaxDistance, glm::vec3& pOut) const {
    if (mLive == nullptr) return false;
    const float extents[3] = {pMaxDistance, pMaxDistance, pMaxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (!NearestPoly(*mLive->Query, mLive->Filter, mLive->ClimbPadding, pPoint, extents, ref, nearest))
        return false;
    pOut = ToVec(nearest);
    return true;
}

bool NavSystem::CalculatePath(const glm::vec3& pFrom, const glm::vec3& pTo,
                              std::vector<glm::vec3>& pCorners) const {
    pCorners.clear();
    if (mLive == nullptr) return false;
    const float extents[3] = {2.f, 4.f, 2.f};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (!NearestPoly(*mLive->Query, mLive->Filter, mLive->ClimbPadding, pFrom, extents, startRef, start) ||
        !NearestPoly(*mLive->Query, mLive->Filter, mLive->ClimbPadding, pTo, extents, endRef, end))
        return false;
    dtPolyRef path[MAX_PATH_POLYS];
    int pathCount = 0;
    const dtStatus status = mLive->Query->findPath(startRef, endRef, start, end, &mLive->Filter, path,
                                                   &pathCount, MAX_PATH_POLYS);
    if (dtStatusFailed(status) || pathCount == 0 || path[pathCount - 1] != endRef) return false;
    float straight[MAX_PATH_POLYS * 3];
    int straightCount = 0;
    mLive->Query->findStraightPath(start, end, path, pathCount, straight, nullptr, nullptr, &straightCount,
                                   MAX_PATH_POLYS);
    for (int i = 0; i < straightCount; ++i)
        pCorners.push_back(ToVec(&straight[i * 3]));
    return true;
}

int NavSystem::VelocitySampleCount() const {
    return mLive != nullptr ? mLive->Crowd->getVelocitySampleCount() : 0;
}

// ---------------------------------------------------------------------------------------------
// Agents

void NavSystem::Register(NavMeshAgent* pAgent) {
    if (std::find(mAgents.begin(), mAgents.end(), pAgent) != mAgents.end()) return;
    mAgents.push_back(pAgent);
    pAgent->mSystem = this;
    if (mLive != nullptr) Place(*pAgent, true);
}

void NavSystem::Unregister(NavMeshAgent* pAgent) {
    auto it = std::find(mAgents.begin(), mAgents.end(), pAgent);
    if (it == mAgents.end()) return;
    Remove(*pAgent);
    pAgent->mSystem = nullptr;
    mAgents.erase(it);
}

void NavSystem::Place(NavMeshAgent& pAgent, bool pSnapTransform) {
    Remove(pAgent);
    if (mLive == nullptr) return;
    dtCrowdAgentParams params{};
    params.radius = std::max(0.01f, pAgent.Radius);
    params.height = std::max(0.01f, pAgent.Height);
    params.maxAcceleration = std::max(0.f, pAgent.Acceleration);
    params.maxSpeed = pAgent.mStopped ? 0.f : std::max(0.f, pAgent.Speed);
    params.collisionQueryRange = params.radius * COLLISION_QUERY_RADII;
    params.pathOptimizationRange = params.radius * 30.f;
    params.updateFlags = UpdateFlags(params.maxSpeed);
    const glm::vec3 position = pAgent.transform()->position();
    pAgent.mLastPlaceTry = position;
    const int index = mLive->Crowd->addAgent(&position.x, &params);
    if (index < 0) {
        Log::Errorf("NavMeshAgent on '{}': the crowd is full ({} agents); it stays off the navmesh",
                    pAgent.name(), MAX_AGENTS);
        return;
    }
    const dtCrowdAgent* agent = mLive->Crowd->getAgent(index);
    if (agent->state == DT_CROWDAGENT_STATE_INVALID) {
        // Nothing near to stand on: off the navmesh until warped or the mesh changes.
        mLive->Crowd->removeAgent(index);
        return;
    }
    pAgent.mCrowdIndex = index;
    pAgent.mPushedSpeed = params.maxSpeed;
    pAgent.mPushedAcceleration = params.maxAcceleration;
    pAgent.mPushedRadius = params.radius;
    pAgent.mPushedHeight = params.height;
    if (pSnapTransform) pAgent.transform()->SetPosition(ToVec(agent->npos));
    pAgent.mLastWritten = pAgent.transform()->position();
    if (pAgent.mHasDestination && !RequestTarget(pAgent, pAgent.mDestination)) pAgent.mHasDestination = false;
}

void NavSystem::Remove(NavMeshAgent& pAgent) {
    if (pAgent.mCrowdIndex >= 0 && mLive != nullptr) mLive->Crowd->removeAgent(pAgent.mCrowdIndex);
    pAgent.mCrowdIndex = -1;
    pAgent.mParked = false;
}

bool NavSystem::RequestTarget(NavMeshAgent& pAgent, const glm::vec3& pTarget) {
    if (mLive != nullptr && pAgent.mParked) Place(pAgent, false);
    if (mLive == nullptr || pAgent.mCrowdIndex < 0) return false;
    // Scripts ask again every step: the same point keeps the path being followed instead of
    // searching it anew (a failed or dropped request is asked again).
    if (pAgent.mHasDestination && pTarget == pAgent.mRequestedTarget) {
        const unsigned char state = mLive->Crowd->getAgent(pAgent.mCrowdIndex)->targetState;
        if (state != DT_CROWDAGENT_TARGET_NONE && state != DT_CROWDAGENT_TARGET_FAILED) return true;
    }
    const float extents[3] = {DESTINATION_EXTENT_XZ, DESTINATION_EXTENT_Y, DESTINATION_EXTENT_XZ};
    dtPolyRef ref = 0;
    float nearest[3];
    if (!NearestPoly(*mLive->Query, mLive->Filter, mLive->ClimbPadding, pTarget, extents, ref, nearest))
        return false;
    dtCrowdAgent* agent = mLive->Crowd->getEditableAgent(pAgent.mCrowdIndex);
    if (!(pAgent.mHasDestination &&
          MoveTargetWithinPolygon(*agent, ref, nearest, *mLive->Query, mLive->Filter)) &&
        !mLive->Crowd->requestMoveTarget(pAgent.mCrowdIndex, ref, nearest))
        return false;
    pAgent.mDestination = ToVec(nearest);
    pAgent.mRequestedTarget = pTarget;
    pAgent.mHasDestination = true;
    return true;
}

void NavSystem::ResetTarget(NavMeshAgent& pAgent) {
    pAgent.mHasDestination = false;
    if (mLive != nullptr && pAgent.mCrowdIndex >= 0) mLive->Crowd->resetMoveTarget(pAgent.mCrowdIndex);
}

const dtCrowdAgent* NavSystem::CrowdAgent(const NavMeshAgent& pAgent) const {
    return mLive != nullptr && pAgent.mCrowdIndex >= 0 ? mLive->Crowd->getAgent(pAgent.mCrowdIndex) : nullptr;
}

void NavSystem::PushParams(NavMeshAgent& pAgent) {
    const float speed = pAgent.mStopped ? 0.f : std::max(0.f, pAgent.Speed);
    const float acceleration = std::max(0.f, pAgent.Acceleration);
    const float radius = std::max(0.01f, pAgent.Radius);
    const float height = std::max(0.01f, pAgent.Height);
    if (speed == pAgent.mPushedSpeed && acceleration == pAgent.mPushedAcceleration &&
        radius == pAgent.mPushedRadius && height == pAgent.mPushedHeight)
        return;
    dtCrowdAgentParams params = mLive->Crowd->getAgent(pAgent.mCrowdIndex)->params;
    params.maxSpeed = speed;
    params.maxAcceleration = acceleration;
    params.radius = radius;
    params.height = height;
    params.collisionQueryRange = radius * COLLISION_QUERY_RADII;
    params.pathOptimizationRange = radius * 30.f;
    params.updateFlags = UpdateFlags(speed);
    mLive->Crowd->updateAgentParameters(pAgent.mCrowdIndex, &params);
    pAgent.mPushedSpeed = speed;
    pAgent.mPushedAcceleration = acceleration;
    pAgent.mPushedRadius = radius;
    pAgent.mPushedHeight = height;
}

int NavSystem::SteppedAgentCount() const {
    return static_cast<int>(std::count_if(
        mAgents.begin(), mAgents.end(), [](const NavMeshAgent* pAgent) { return pAgent->mCrowdIndex >= 0; }));
}

bool NavSystem::IsIdle(const NavMeshAgent& pAgent) const {
    const dtCrowdAgent* a = mLive->Crowd->getAgent(pAgent.mCrowdIndex);
    return pAgent.mPushedSpeed <= 0.f && !pAgent.mHasDestination && a->state == DT_CROWDAGENT_STATE_WALKING &&
           a->targetState == DT_CROWDAGENT_TARGET_NONE && a->vel[0] == 0.f && a->vel[1] == 0.f &&
           a->vel[2] == 0.f;
}

void NavSystem::ParkIdleAgents(float pDeltaTime) {
    // An agent held still with nothing to walk to, that no walking agent can reach this frame and that
    // overlaps no other agent, is left alone by the crowd's step (no avoidance, no push, no motion), yet
    // costs as much to step as a walking one; the frozen enemies of rooms not yet entered are most of
    // the crowd. Such an agent is parked out of the crowd, still on the navmesh, and put back before a
    // walking agent comes within reach or as soon as it is asked to walk.
    dtCrowd& crowd = *mLive->Crowd;
    mWalkers.clear();
    for (NavMeshAgent* agent : mAgents) {
        if (agent->mCrowdIndex < 0 || IsIdle(*agent)) continue;
        const dtCrowdAgent* a = crowd.getAgent(agent->mCrowdIndex);
        const float reach = (glm::length(ToVec(a->vel)) + a->params.maxSpeed) * pDeltaTime + PARK_MARGIN;
        mWalkers.push_back({ToVec(a->npos), a->params.collisionQueryRange, reach});
    }
    const auto nearWalker = [this](const glm::vec3& pPosition, float pRange) {
        for (const Walker& w : mWalkers) {
            const float range = std::max(pRange, w.Range) + w.Reach;
            const glm::vec2 d(pPosition.x - w.Position.x, pPosition.z - w.Position.z);
            if (glm::dot(d, d) < range * range) return true;
        }
        return false;
    };
    for (NavMeshAgent* agent : mAgents) {
        if (!agent->mParked) continue;
        const float range = std::max(0.01f, agent->Radius) * COLLISION_QUERY_RADII;
        if (nearWalker(agent->transform()->position(), range)) Place(*agent, false);
    }
    for (NavMeshAgent* agent : mAgents) {
        if (agent->mCrowdIndex < 0 || !IsIdle(*agent)) continue;
        const dtCrowdAgent* a = crowd.getAgent(agent->mCrowdIndex);
        const glm::vec3 position = ToVec(a->npos);
        if (nearWalker(position, a->params.collisionQueryRange)) continue;
        bool overlaps = false;
        for (const NavMeshAgent* other : mAgents) {
            if (other == agent || (other->mCrowdIndex < 0 && !other->mParked)) continue;
            const glm::vec3 o = other->mCrowdIndex >= 0 ? ToVec(crowd.getAgent(other->mCrowdIndex)->npos)
                                                        : other->transform()->position();
            const float touch = a->params.radius + std::max(0.01f, other->Radius);
            const glm::vec2 d(position.x - o.x, position.z - o.z);
            if (glm::dot(d, d) <= touch * touch) {
                overlaps = true;
                break;
            }
        }
        if (overlaps) continue;
        Remove(*agent);
        agent->mParked = true;
    }
}

void NavSystem::StepAgents(float pDeltaTime) {
    dtCrowd& crowd = *mLive->Crowd;
    for (NavMeshAgent* agent : mAgents) {
        const glm::vec3 position = agent->transform()->position();
        if (agent->mParked) {
            const bool wantsToWalk = !agent->mStopped && agent->Speed > 0.f;
            if (wantsToWalk || glm::length(position - agent->mLastWritten) > EXTERNAL_MOVE_EPSILON)
                Place(*agent, false);
            continue;
        }
        if (agent->mCrowdIndex < 0) {
            if (glm::length(position - agent->mLastPlaceTry) > EXTERNAL_MOVE_EPSILON) Place(*agent, false);
            continue;
        }
        if (glm::length(position - agent->mLastWritten) > EXTERNAL_MOVE_EPSILON) {
            // Moved by a tween or by game code: the agent continues from there.
            Place(*agent, false);
            if (agent->mCrowdIndex < 0) continue;
        }
        PushParams(*agent);
    }
    ParkIdleAgents(pDeltaTime);
    crowd.update(pDeltaTime, nullptr);
    for (NavMeshAgent* agent : mAgents) {
        if (agent->mCrowdIndex < 0) continue;
        const dtCrowdAgent* a = crowd.getAgent(agent->mCrowdIndex);
        Transform* t = agent->transform();
        const glm::vec3 now = ToVec(a->npos);
        // Only movement is written back, so a resting agent leaves a hop or a push of its transform alone.
        if (glm::length(now - agent->mLastWritten) > 1e-5f &&
            (glm::length(ToVec(a->vel)) > 1e-4f || agent->mHasDestination)) {
            t->SetPosition(now);
            agent->mLastWritten = t->position();
        }
        if (agent->UpdateRotation) {
            const glm::vec3 v(a->vel[0], 0.f, a->vel[2]);
            const float speed = glm::length(v);
            if (speed > 0.1f) {
                const glm::quat current = t->rotation();
                const glm::quat wanted = glm::quatLookAtLH(v / speed, glm::vec3(0, 1, 0));
                const float cosine = std::min(1.f, std::abs(glm::dot(current, wanted)));
                const float angle = glm::degrees(2.f * std::acos(cosine));
                const float step = agent->AngularSpeed * pDeltaTime;
                t->SetRotation(angle <= step || angle < 1e-3f ? wanted
                                                              : glm::slerp(current, wanted, step / angle));
            }
        }
        if (agent->mHasDestination && a->targetState == DT_CROWDAGENT_TARGET_VALID) {
            const float remaining = agent->remainingDistance();
            if (remaining <= std::max(agent->StoppingDistance, ARRIVAL_DISTANCE)) {
                crowd.resetMoveTarget(agent->mCrowdIndex);
                agent->mHasDestination = false;
            }
        } else if (agent->mHasDestination && a->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            agent->mHasDestination = false;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Obstacles

void NavSystem::Register(NavMeshObstacle* pObstacle) {
    if (std::find(mObstacles.begin(), mObstacles.end(), pObstacle) != mObstacles.end()) return;
    mObstacles.push_back(pObstacle);
    pObstacle->mLastPosition = pObstacle->transform()->position();
    pObstacle->mStillTime = pObstacle->CarvingTimeToStationary;
    pObstacle->mMoving = false;
}

void NavSystem::Unregister(NavMeshObstacle* pObstacle) {
    auto it = std::find(mObstacles.begin(), mObstacles.end(), pObstacle);
    if (it == mObstacles.end()) return;
    RemoveCarve(*pObstacle);
    mObstacles.erase(it);
}

void NavSystem::RemoveCarve(NavMeshObstacle& pObstacle) {
    if (pObstacle.mCarveRef != 0 && mLive != nullptr) mLive->TileCache->removeObstacle(pObstacle.mCarveRef);
    pObstacle.mCarveRef = 0;
}

void NavSystem::UpdateObstacleStates(float pDeltaTime) {
    if (mLive == nullptr) return;
    for (NavMeshObstacle* o : mObstacles) {
        Transform* t = o->transform();
        const glm::vec3 position = t->position();
        const float moved = glm::length(position - o->mLastPosition);
        o->mLastPosition = position;
        if (moved > 1e-4f) {
            o->mStillTime = 0.f;
        } else {
            o->mStillTime += pDeltaTime;
        }
        if (!o->Carving) {
            RemoveCarve(*o);
            continue;
        }
        const bool awayFromCut = glm::length(position - o->mCarvedPosition) > o->CarvingMoveThreshold;
        bool wantCut;
        if (o->CarveOnlyStationary) {
            if (o->mCarveRef != 0 && awayFromCut) RemoveCarve(*o);
            wantCut = o->mStillTime >= o->CarvingTimeToStationary;
        } else {
            if (o->mCarveRef != 0 && awayFromCut) RemoveCarve(*o);
            wantCut = true;
        }
        if (!wantCut || o->mCarveRef != 0) continue;

        const glm::vec3 scale = glm::abs(t->lossyScale());
        const glm::vec3 centre = t->TransformPoint(o->Center);
        const float pad = mLive->ClimbPadding;
        dtObstacleRef ref = 0;
        dtStatus status;
        if (o->Shape == NavMeshObstacleShape::Box) {
            const glm::vec3 forward = t->forward();
            const float yaw = std::atan2(forward.x, forward.z);
            const glm::vec3 half = o->Size * scale * 0.5f + glm::vec3(0.f, pad * 0.5f, 0.f);
            const glm::vec3 c = centre - glm::vec3(0.f, pad * 0.5f, 0.f);
            status = mLive->TileCache->addBoxObstacle(&c.x, &half.x, yaw, &ref);
        } else {
            const float radius = o->Radius * std::max(scale.x, scale.z);
            const float height = o->Height * scale.y;
            const glm::vec3 bottom = centre - glm::vec3(0.f, height * 0.5f + pad, 0.f);
            status = mLive->TileCache->addObstacle(&bottom.x, radius, height + pad, &ref);
        }
        // A full request queue or obstacle pool is retried next frame.
        if (dtStatusFailed(status)) continue;
        o->mCarveRef = ref;
        o->mCarvedPosition = position;
    }
}

void NavSystem::UpdateObstacles() {
    if (mLive == nullptr) return;
    bool upToDate = false;
    for (int i = 0; i < MAX_TILE_UPDATES_PER_FRAME && !upToDate; ++i) {
        if (dtStatusFailed(mLive->TileCache->update(0.f, mLive->Mesh, &upToDate))) break;
    }
}

void NavSystem::OnTweens() {
    if (mLive == nullptr) return;
    const float dt = Time::deltaTime();
    UpdateObstacleStates(dt);
    UpdateObstacles();
    if (dt <= 0.f) return;
    StepAgents(dt);
}

} // namespace rk
