// The window's life: screen modes, start-up and shutdown, a second copy, and
// the messages that end or hold the frame loop.
#include <SDL.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "gamelib.h"
#include "screen.h"
#include "sdl_session.h"

extern char** environ;

namespace {

struct ModeCase {
    int width;
    int height;
    int colorBits;
    int refreshRate;
    int result;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << "x" << c.colorBits << "@" << c.refreshRate;
}

class ScreenModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ScreenModes, OnlyTheGamesPictureIsTaken) {
    const ModeCase& c = GetParam();
    EXPECT_EQ(SetScreenMode(c.width, c.height, c.colorBits, c.refreshRate), c.result);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenModes,
                         ::testing::Values(ModeCase{800, 600, 16, 60, 0}, ModeCase{800, 600, 32, 60, 0},
                                           ModeCase{800, 600, 16, 0, 0}, ModeCase{800, 600, 32, 75, 0},
                                           ModeCase{800, 600, 24, 60, -1}, ModeCase{800, 600, 8, 60, -1},
                                           ModeCase{800, 600, 0, 60, -1}, ModeCase{640, 480, 16, 60, -1},
                                           ModeCase{1024, 768, 32, 60, -1}, ModeCase{600, 800, 16, 60, -1},
                                           ModeCase{0, 0, 16, 60, -1}, ModeCase{-800, -600, 16, 60, -1}));

// Exit status of the second-copy program started with this title.
int RunSecondCopy(const std::string& title) {
    char program[] = SECOND_COPY;
    std::string argument = title;
    char* arguments[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program, nullptr, nullptr, arguments, environ) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Library, NothingRunsBeforeInitialisation) {
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(PresentFrame(), -1);
    EXPECT_EQ(DrawRectangle(0, 0, 800, 600, 0, 1), -1);
    EXPECT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, 1, 0, 0), -1);
    int handles[1] = {7};
    EXPECT_EQ(LoadImageCellsFromResource(900, "PNG", 1, 1, 1, 64, 64, handles), -1);
    EXPECT_EQ(handles[0], 7);
    EXPECT_EQ(ShutdownLibrary(), -1);
}

TEST(Library, StartsFullScreenWithItsTitleAndShutsDown) {
    UseHeadlessDrivers();
    const std::string title = SessionTitle();
    ASSERT_EQ(SetWindowTitle(title.c_str()), 0);
    ASSERT_EQ(EnableLogFile(0), 0);
    ASSERT_EQ(SetScreenMode(800, 600, 16, 60), 0);
    ASSERT_EQ(InitializeLibrary(), 0) << SDL_GetError();

    ASSERT_NE(screen.window, nullptr);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(screen.window)), title);
    const Uint32 fullScreen = SDL_WINDOW_FULLSCREEN_DESKTOP;
    EXPECT_EQ(SDL_GetWindowFlags(screen.window) & fullScreen, fullScreen);
    int width = 0;
    int height = 0;
    SDL_QueryTexture(screen.canvas, nullptr, nullptr, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(SDL_GetRenderTarget(screen.renderer), screen.canvas);
    EXPECT_EQ(FindLitBox(Picture()), LitBox{}) << "the picture starts black";

    EXPECT_EQ(SetScalingFilter(1), 0);
    EXPECT_EQ(SelectDrawTarget(-2), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(PresentFrame(), 0);
    EXPECT_EQ(ProcessMessage(), 0);

    EXPECT_EQ(ShutdownLibrary(), 0);
    EXPECT_EQ(screen.window, nullptr);
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(PresentFrame(), -1);
    EXPECT_EQ(ShutdownLibrary(), -1);

    // Everything is released: the library starts again in the same process.
    ASSERT_EQ(InitializeLibrary(), 0) << SDL_GetError();
    EXPECT_EQ(ShutdownLibrary(), 0);
}

TEST(Library, RefusesWhenNoDisplayCanBeOpenedAndUndoesItsSetUp) {
    UseHeadlessDrivers();
    SetWindowTitle(SessionTitle().c_str());
    const std::string driver = SDL_getenv("SDL_VIDEODRIVER");
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    EXPECT_EQ(InitializeLibrary(), -1);
    EXPECT_EQ(screen.window, nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    EXPECT_EQ(RunSecondCopy(SessionTitle()), 0) << "the refused start-up holds no name";
    EXPECT_EQ(InitializeLibrary(), 0) << SDL_GetError();
    EXPECT_EQ(ShutdownLibrary(), 0);
}

TEST(Library, SetScalingFilterTakesZeroAndOne) {
    EXPECT_EQ(SetScalingFilter(0), 0);
    EXPECT_EQ(SetScalingFilter(1), 0);
    EXPECT_EQ(SetScalingFilter(2), -1);
    EXPECT_EQ(SetScalingFilter(-1), -1);
}

TEST(Library, SetWindowTitleNeedsATitle) {
    EXPECT_EQ(SetWindowTitle(nullptr), -1);
}

using SecondCopy = LibrarySession;

TEST_F(SecondCopy, WithTheSameTitleIsRefusedAndTheFirstGoesOn) {
    EXPECT_EQ(RunSecondCopy(SessionTitle()), 1);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(DrawRectangle(0, 0, 800, 600, PackColor(0, 0, 0), 1), 0);
    EXPECT_EQ(PresentFrame(), 0);
    EXPECT_EQ(RunSecondCopy(SessionTitle()), 1) << "still running";
}

TEST_F(SecondCopy, WithAnotherTitleStarts) {
    EXPECT_EQ(RunSecondCopy(SessionTitle() + " other"), 0);
}

TEST_F(SecondCopy, StartsOnceTheFirstHasShutDown) {
    ASSERT_EQ(ShutdownLibrary(), 0);
    EXPECT_EQ(RunSecondCopy(SessionTitle()), 0);
}

TEST_F(SecondCopy, ASecondInitialisationInTheSameProcessIsRefused) {
    EXPECT_EQ(InitializeLibrary(), -1);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(RunSecondCopy(SessionTitle()), 1);
}

TEST_F(SecondCopy, AVeryLongTitleStillNamesTheProgram) {
    ASSERT_EQ(ShutdownLibrary(), 0);
    const std::string title(300, 'B');
    SetWindowTitle(title.c_str());
    ASSERT_EQ(InitializeLibrary(), 0);
    EXPECT_EQ(RunSecondCopy(title), 1);
    EXPECT_EQ(RunSecondCopy(title.substr(0, 299) + "C"), 0) << "titles alike in their beginning differ";
}

class Messages : public LibrarySession {
protected:
    void Push(Uint32 type) {
        SDL_Event event{};
        event.type = type;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void PushWindow(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(screen.window);
        event.window.event = id;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
};

TEST_F(Messages, AQuitEndsTheLoopForGood) {
    EXPECT_EQ(ProcessMessage(), 0);
    Push(SDL_QUIT);
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(ProcessMessage(), -1);
}

TEST_F(Messages, ClosingTheWindowEndsTheLoop) {
    PushWindow(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(ProcessMessage(), -1);
}

TEST_F(Messages, ReturnsOnceTheFocusIsBack) {
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(ProcessMessage(), 0);
}

TEST_F(Messages, ReturnsOnceRestored) {
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    PushWindow(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(ProcessMessage(), 0);
}

// The thread waits while the window is inactive; the quit that arrives then
// ends it.
TEST_F(Messages, AQuitWhileInactiveEndsTheLoop) {
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    Push(SDL_QUIT);
    EXPECT_EQ(ProcessMessage(), -1);
}

// A tap that is over before the frame reads the keys still counts, in the
// one frame that follows it.
TEST_F(Messages, AKeyTappedBetweenFramesIsSeenInTheNextFrame) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    event.type = SDL_KEYUP;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_EQ(QueryKeyPressed(1), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(QueryKeyPressed(1), 1);
    EXPECT_EQ(QueryKeyPressed(28), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(QueryKeyPressed(1), 0);
}

TEST_F(Messages, MessagesOfOtherWindowsAreIgnored) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(screen.window) + 100;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_EQ(ProcessMessage(), 0);
}

}  // namespace
