/*
 * Shows live frame figures and recent log lines in a Dear ImGui window. Init creates the ImGui
 * context, starts its two backends and registers a log sink; the sink fills a ring of strings that
 * Draw later reads under the same mutex. Handle and Draw return at once unless Init succeeded and
 * the overlay is visible. The destructor undoes Init in reverse order, with the sink first.
 */
#include "app/DevOverlay.h"

#include "levelplay/MapManager.h"
#include "levelplay/Room.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "progression/GameManager.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

namespace {

/// Dynamic bodies of the loaded scenes that are not asleep.
int AwakeBodies() {
    const rk::Engine* engine = rk::Engine::Current();
    if (engine == nullptr) return 0;
    int awake = 0;
    for (const rk::Scene* scene : {engine->ActiveScene(), engine->PersistentScene()}) {
        if (scene == nullptr) continue;
        // Going down from the roots reaches bodies on nested objects too. Kinematic bodies are
        // left out even when awake.
        for (const rk::GameObject* root : scene->GetRootGameObjects())
            for (const rk::Rigidbody* body : root->GetComponentsInChildren<rk::Rigidbody>(false))
                if (!body->isKinematic() && !body->IsSleeping()) ++awake;
    }
    return awake;
}

} // namespace

DevOverlay::~DevOverlay() {
    // The sink's lambda holds this, so it has to go before the mutex and the lines it writes to. 0
    // stands for no sink registered.
    if (mSink != 0) rk::Log::RemoveSink(mSink);
    if (mReady) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
}

bool DevOverlay::Init(SDL_Window* pWindow, void* pContext) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // With no ini file ImGui does not save window positions, so the corner set in Draw applies
    // again on every run.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(pWindow, pContext) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        rk::Log::Warning("overlay: Dear ImGui could not start on this context; F3 shows nothing");
        ImGui::DestroyContext();
        return false;
    }
    // Set once both backends have started; Handle, Draw and the destructor check it before they
    // touch ImGui.
    mReady = true;
    mSink = rk::Log::AddSink([this](rk::LogLevel pLevel, std::string_view pLine) {
        if (pLevel == rk::LogLevel::Debug) return;
        const std::lock_guard lock(mLogMutex);
        // mLogNext counts all lines stored so far and is wrapped only for indexing: with 12 slots,
        // the 13th line (mLogNext 12) overwrites slot 0.
        mLog[mLogNext % LOG_LINES].assign(pLine);
        ++mLogNext;
    });
    return true;
}

bool DevOverlay::Handle(const SDL_Event& pEvent) {
    if (!mReady || !mVisible) return false;
    ImGui_ImplSDL2_ProcessEvent(&pEvent);
    const ImGuiIO& io = ImGui::GetIO();
    const bool mouse = pEvent.type == SDL_MOUSEBUTTONDOWN || pEvent.type == SDL_MOUSEBUTTONUP ||
                       pEvent.type == SDL_MOUSEMOTION || pEvent.type == SDL_MOUSEWHEEL;
    // ImGui sees all events while visible, but keyboard events are never reported as taken, so F3
    // can still hide the overlay.
    return mouse && io.WantCaptureMouse;
}

void DevOverlay::SetReloadResult(std::string pSummary, std::vector<std::string> pErrors) {
    mReloadSummary = std::move(pSummary);
    mReloadErrors = std::move(pErrors);
    // A failed reload is worth seeing at once.
    if (!mReloadErrors.empty()) mVisible = true;
}

void DevOverlay::Draw(const FrameStats& pStats) {
    if (!mReady || !mVisible) return;
    // The backends go before ImGui::NewFrame because they supply the display size and input it
    // works from.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(8.f, 8.f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.8f);
    ImGui::Begin("Developer (F3)", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    // 20 ms shows as 50 fps; a length of zero shows 0 instead of dividing by it.
    ImGui::Text("frame %.2f ms  (%.0f fps)", pStats.FrameMs,
                pStats.FrameMs > 0.0 ? 1000.0 / pStats.FrameMs : 0.0);
    ImGui::Text("draw calls %d", pStats.DrawCalls);
    ImGui::Text("awake bodies %d", AwakeBodies());
    if (const rk::Engine* engine = rk::Engine::Current();
        engine != nullptr && engine->ActiveScene() != nullptr)
        ImGui::Text("scene %s", engine->ActiveScene()->name().c_str());
    if (GameManager* game = GameManager::Instance()) {
        ImGui::Text("level %d", game->CurrentLevel());
        const MapManager* map = game->CurMap.Get();
        const Room* room = map != nullptr ? map->CurrentRoom() : nullptr;
        ImGui::Text("room %s (%d left)", room != nullptr ? room->name().c_str() : "-",
                    map != nullptr ? map->LeftRoomCount() : 0);
    }
    if (!mReloadSummary.empty()) {
        ImGui::Separator();
        ImGui::TextUnformatted(mReloadSummary.c_str());
        for (const std::string& error : mReloadErrors)
            ImGui::TextColored(ImVec4(1.f, 0.45f, 0.4f, 1.f), "%s", error.c_str());
    }
    ImGui::Separator();
    {
        const std::lock_guard lock(mLogMutex);
        const size_t count = std::min(mLogNext, LOG_LINES);
        // Oldest line first: with mLogNext at 30 it runs from 18 to 29, which is slots 6 to 11 and
        // then 0 to 5.
        for (size_t i = mLogNext - count; i < mLogNext; ++i)
            ImGui::TextUnformatted(mLog[i % LOG_LINES].c_str());
    }
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}
