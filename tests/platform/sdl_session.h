// A session of the real layer on SDL's offscreen video driver and dummy
// audio driver, and reading back what was drawn.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gamelib.h"
#include "screen.h"

// Runs without a display and without sound hardware; a driver named in the
// environment is kept, so that the tests can be run on a real one too.
inline void UseHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// A title of its own for every test process, so that test processes running
// side by side do not take each other for a second copy.
inline std::string SessionTitle() {
    return "BRIMBLET test " + std::to_string(getpid());
}

class LibrarySession : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadlessDrivers();
        SetWindowTitle(SessionTitle().c_str());
        ASSERT_EQ(SetScreenMode(800, 600, 16, 60), 0);
        ASSERT_EQ(InitializeLibrary(), 0) << SDL_GetError();
    }
    void TearDown() override { ShutdownLibrary(); }
};

struct Rgb {
    int red;
    int green;
    int blue;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline void PrintTo(const Rgb& c, std::ostream* out) {
    *out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

// The canvas as drawn so far (the draws still queued are carried out first).
class Picture {
public:
    Picture() : pixels_(kScreenWidth * kScreenHeight) {
        EXPECT_EQ(SDL_RenderReadPixels(screen.renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels_.data(),
                                       kScreenWidth * 4),
                  0)
            << SDL_GetError();
    }
    Rgb At(int x, int y) const {
        const std::uint32_t p = pixels_[y * kScreenWidth + x];
        return Rgb{static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255),
                   static_cast<int>(p & 255)};
    }
    bool Lit(int x, int y) const { return At(x, y) != Rgb{0, 0, 0}; }

private:
    std::vector<std::uint32_t> pixels_;
};

// The smallest box holding every pixel that is not black.
struct LitBox {
    int left = kScreenWidth;
    int top = kScreenHeight;
    int right = -1;
    int bottom = -1;
    friend bool operator==(const LitBox&, const LitBox&) = default;
};

inline void PrintTo(const LitBox& b, std::ostream* out) {
    *out << "x " << b.left << ".." << b.right << ", y " << b.top << ".." << b.bottom;
}

inline LitBox FindLitBox(const Picture& picture) {
    LitBox box;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (picture.Lit(x, y)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}
