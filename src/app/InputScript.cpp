/*
 * Plays a text file of timed input into SDL's event queue. Load parses the lines into events and
 * sorts them by frame; Push then moves through that list with mNext, so an event goes out once and
 * the frames passed in should not go backwards. The events are read from the queue just like those
 * of a real keyboard and mouse.
 */
#include "app/InputScript.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <sstream>

bool InputScript::Load(const std::string& pPath, std::string& pError) {
    std::ifstream in(pPath);
    if (!in) {
        pError = "cannot read '" + pPath + "'";
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Timed timed;
        std::string kind;
        // Lines that do not start with a frame number and a word, such as blank ones, are skipped
        // without an error. An unknown word after a valid frame number does fail the load.
        if (!(fields >> timed.Frame >> kind)) continue;
        SDL_Event& e = timed.Event;
        if (kind == "key-down" || kind == "key-up") {
            std::string name;
            fields >> name;
            const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
            if (key == SDLK_UNKNOWN) {
                pError = "unknown key in '" + line + "'";
                return false;
            }
            e.type = kind == "key-down" ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = kind == "key-down" ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
        } else if (kind == "mouse-down" || kind == "mouse-up" || kind == "mouse-move") {
            int x = 0, y = 0;
            if (!(fields >> x >> y)) {
                pError = "no position in '" + line + "'";
                return false;
            }
            if (kind == "mouse-move") {
                e.type = SDL_MOUSEMOTION;
                e.motion.state = SDL_BUTTON_LMASK;
                e.motion.x = x;
                e.motion.y = y;
            } else {
                e.type = kind == "mouse-down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = kind == "mouse-down" ? SDL_PRESSED : SDL_RELEASED;
                e.button.clicks = 1;
                e.button.x = x;
                e.button.y = y;
            }
        } else if (kind == "blur") {
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            // One blur line makes two events. The focus loss is stored here as a copy; the same
            // entry is then changed to the focus gain and stored by the push after the branches.
            mEvents.push_back(timed);
            e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        } else if (kind == "quit") {
            e.type = SDL_QUIT;
        } else {
            pError = "unknown event in '" + line + "'";
            return false;
        }
        mEvents.push_back(timed);
    }
    // The sort must be stable: a key-down and key-up on the same frame, or the two halves of a
    // blur, have to keep their order.
    std::stable_sort(mEvents.begin(), mEvents.end(),
                     [](const Timed& pA, const Timed& pB) { return pA.Frame < pB.Frame; });
    return true;
}

void InputScript::Push(int64_t pFrame, uint32_t pWindowId) {
    // Frames that were passed over are caught up: events for frames 3 and 5 both go out on a call
    // with frame 6.
    while (mNext < mEvents.size() && mEvents[mNext].Frame <= pFrame) {
        SDL_Event event = mEvents[mNext++].Event;
        // The window id is not known at load time, so it is filled in on a copy just before
        // sending.
        if (event.type == SDL_MOUSEMOTION) event.motion.windowID = pWindowId;
        if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
            event.button.windowID = pWindowId;
        if (event.type == SDL_WINDOWEVENT) event.window.windowID = pWindowId;
        SDL_PushEvent(&event);
    }
}
