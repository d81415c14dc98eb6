// PresentFrame and the clock behind it. The display's own refresh rate and
// vsync are not relied on (a 144 Hz monitor, Xvfb and virtual machines all
// differ): ticks are counted from a fixed origin, so sleeping never drifts.
// Vsync is only used where it keeps in step with the ticks.
#include "frame_clock.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "gamelib.h"
#include "screen.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kTicksPerSecond = 60;
constexpr std::chrono::nanoseconds kTickLength{1'000'000'000 / kTicksPerSecond};

struct FrameClock {
    bool running = false;
    Clock::time_point origin;
    std::int64_t ticks = 0;
};

FrameClock frameClock;

Clock::time_point TickTime(std::int64_t tick) {
    return frameClock.origin + std::chrono::nanoseconds{tick * 1'000'000'000 / kTicksPerSecond};
}

// Sleeps until the next 1/60 s tick of the schedule. A frame that has fallen
// behind by a whole tick or more starts the schedule anew from now: the game
// runs slower then, and nothing is caught up.
void WaitForFrameTick() {
    const Clock::time_point now = Clock::now();
    if (!frameClock.running) {
        frameClock = FrameClock{true, now, 0};
        return;
    }
    frameClock.ticks += 1;
    const Clock::time_point next = TickTime(frameClock.ticks);
    if (now >= next + kTickLength) {
        frameClock = FrameClock{true, now, 0};
        return;
    }
    std::this_thread::sleep_until(next);
}

}  // namespace

void RestartFrameClock() {
    frameClock.running = false;
}

bool VsyncSuitsFrameClock(int refreshRate) {
    if (refreshRate <= 0) {
        return false;
    }
    const std::int64_t nearestMultiple = (refreshRate + kTicksPerSecond / 2) / kTicksPerSecond;
    return nearestMultiple >= 1 && std::abs(refreshRate - nearestMultiple * kTicksPerSecond) <= 1;
}

int PresentFrame() {
    if (screen.renderer == nullptr) {
        return -1;
    }
    ComposeCanvas();
    WaitForFrameTick();
    ShowComposedCanvas();
    return 0;
}
