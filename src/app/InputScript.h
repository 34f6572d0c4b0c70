#pragma once

// Window-system events given at set frames of the window loop, as a person at the window would give
// them: for end-to-end runs of a person's play, which no one is there to give.

#include <SDL_events.h>

#include <cstdint>
#include <string>
#include <vector>

/// A list of SDL events by window-loop frame, read from a text file of lines "<frame> <event> <args>":
/// key-down|key-up <SDL key name>, mouse-down|mouse-up|mouse-move <x> <y> (window points), blur (focus
/// lost and back), quit.
class InputScript {
public:
    /// Reads pPath; false with the offending line in pError.
    bool Load(const std::string& pPath, std::string& pError);
    /// Pushes every event due by the loop's pFrame-th frame into SDL's queue.
    void Push(int64_t pFrame, uint32_t pWindowId);
    bool Empty() const { return mEvents.empty(); }

private:
    struct Timed {
        int64_t Frame = 0;
        SDL_Event Event{};
    };
    std::vector<Timed> mEvents;
    size_t mNext = 0;
};
