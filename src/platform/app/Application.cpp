/*
 * Turns static calls into requests to whichever engine is current; with no engine, nothing is
 * playing and no quit is pending.
 */
#include "platform/app/Application.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rk {

void Application::Quit() {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        Log::Warning("Application::Quit: no engine is running; nothing to quit");
        return;
    }
    // Asked before RequestQuit, so that only the first request logs the message.
    if (!engine->QuitRequested()) Log::Info("Application: quit requested; the loop ends after this frame");
    engine->RequestQuit();
}

bool Application::isPlaying() {
    const Engine* engine = Engine::Current();
    return engine != nullptr && !engine->QuitRequested();
}

bool Application::IsQuitRequested() {
    const Engine* engine = Engine::Current();
    return engine != nullptr && engine->QuitRequested();
}

} // namespace rk
