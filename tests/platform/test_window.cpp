// The window's life: screen modes, start-up and shutdown, a second copy, and
// the messages that end or hold the frame loop.
#include <SDL.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "frame_clock.h"
#include "gamelib.h"
#include "screen.h"
#include "sdl_session.h"

// Handed to the spawned program, so that it also sees the variables this process has changed with
// setenv.
extern char** environ;

namespace {

// One call of SetScreenMode and the result it must give.
struct ModeCase {
    int width;
    int height;
    int colorBits;
    int refreshRate;
    int result;
};

// googletest finds PrintTo through the namespace of its argument, so it has to stay beside the
// type. It makes failures name the mode and not its raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << "x" << c.colorBits << "@" << c.refreshRate;
}

class ScreenModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ScreenModes, OnlyTheGamesPictureIsTaken) {
    const ModeCase& c = GetParam();
    EXPECT_EQ(SetScreenMode(c.width, c.height, c.colorBits, c.refreshRate), c.result);
}

// Only 800x600 at 16 or 32 bits is taken. The refresh rate has no say (0, 60 and 75 all pass), and
// the swapped size shows that width and height are not mixed up.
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
    // The argument list wants writable strings, so the title is copied; data() ends in a null
    // character.
    std::string argument = title;
    char* arguments[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    // posix_spawn returns the error itself. The program is named by its path, with no search
    // through PATH.
    if (posix_spawn(&child, program, nullptr, nullptr, arguments, environ) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A copy that was killed by a signal gives -1, which cannot be taken for the 0 of a copy that
    // started or the 1 of one that was refused.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Library, NothingRunsBeforeInitialisation) {
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(PresentFrame(), -1);
    EXPECT_EQ(DrawRectangle(0, 0, 800, 600, 0, 1), -1);
    EXPECT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, 1, 0, 0), -1);
    // The 7 is a marker: a load that fails must leave the caller's array untouched.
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
    // The title and the mode are set before InitializeLibrary, which opens the window with them.
    ASSERT_EQ(SetScreenMode(800, 600, 16, 60), 0);
    ASSERT_EQ(InitializeLibrary(), 0) << SDL_GetError();

    ASSERT_NE(screen.window, nullptr);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(screen.window)), title);
    const Uint32 fullScreen = SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The desktop full-screen flag is made of more than one bit, so the masked value is compared
    // with the whole flag; a test for non-zero would also pass with only part of it.
    EXPECT_EQ(SDL_GetWindowFlags(screen.window) & fullScreen, fullScreen);
    int width = 0;
    int height = 0;
    SDL_QueryTexture(screen.canvas, nullptr, nullptr, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    // Drawing must go to the canvas from the start, not straight to the window.
    EXPECT_EQ(SDL_GetRenderTarget(screen.renderer), screen.canvas);
    EXPECT_EQ(FindLitBox(Picture()), LitBox{}) << "the picture starts black";

    EXPECT_EQ(SetScalingFilter(1), 0);
    EXPECT_EQ(SelectDrawTarget(-2), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(PresentFrame(), 0);
    EXPECT_EQ(ProcessMessage(), 0);

    EXPECT_EQ(ShutdownLibrary(), 0);
    EXPECT_EQ(screen.window, nullptr);
    // After the shutdown the calls answer as they did before the start, and a second shutdown is
    // refused too.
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
    // The value is copied into a string, because the pointer may no longer hold once setenv
    // replaces the variable.
    const std::string driver = SDL_getenv("SDL_VIDEODRIVER");
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    EXPECT_EQ(InitializeLibrary(), -1);
    EXPECT_EQ(screen.window, nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // The driver is put back before the second copy runs, since that program inherits this
    // environment and needs a display that opens.
    setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    EXPECT_EQ(RunSecondCopy(SessionTitle()), 0) << "the refused start-up holds no name";
    EXPECT_EQ(InitializeLibrary(), 0) << SDL_GetError();
    EXPECT_EQ(ShutdownLibrary(), 0);
}

TEST(Library, SetScalingFilterTakesZeroAndOne) {
    // No library is running here: the filter can be chosen before the start.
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
    // Turning the second copy away must not disturb the first one, so a whole frame is run before
    // trying again.
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(DrawRectangle(0, 0, 800, 600, PackColor(0, 0, 0), 1), 0);
    EXPECT_EQ(PresentFrame(), 0);
    // A refused copy must not have freed the name on its way out.
    EXPECT_EQ(RunSecondCopy(SessionTitle()), 1) << "still running";
}

TEST_F(SecondCopy, WithAnotherTitleStarts) {
    // The name is claimed for each title, so programs with different titles can run side by side.
    EXPECT_EQ(RunSecondCopy(SessionTitle() + " other"), 0);
}

TEST_F(SecondCopy, StartsOnceTheFirstHasShutDown) {
    ASSERT_EQ(ShutdownLibrary(), 0);
    EXPECT_EQ(RunSecondCopy(SessionTitle()), 0);
}

TEST_F(SecondCopy, ASecondInitialisationInTheSameProcessIsRefused) {
    EXPECT_EQ(InitializeLibrary(), -1);
    // The refused call must leave the running library as it was: messages still work, and the name
    // is still held against another process.
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(RunSecondCopy(SessionTitle()), 1);
}

TEST_F(SecondCopy, AVeryLongTitleStillNamesTheProgram) {
    // The session already runs under its own title, so it is shut down before the long one can be
    // claimed.
    ASSERT_EQ(ShutdownLibrary(), 0);
    // A socket address on Linux has room for 108 bytes, so 300 characters cannot go into it as
    // they are.
    const std::string title(300, 'B');
    SetWindowTitle(title.c_str());
    ASSERT_EQ(InitializeLibrary(), 0);
    EXPECT_EQ(RunSecondCopy(title), 1);
    // Only the last character differs. A name made by cutting the title short would be the same
    // for both, and this copy would be refused.
    EXPECT_EQ(RunSecondCopy(title.substr(0, 299) + "C"), 0) << "titles alike in their beginning differ";
}

// Sets an environment variable (or removes it, for null) for as long as it
// lives, and gives the variable its former value back.
class ScopedEnvironment {
public:
    // The former value is copied before Set runs, as getenv's pointer may not outlive the change.
    // If the variable was not set, before_ stays empty and the destructor removes it again.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* before = std::getenv(name)) {
            before_ = before;
        }
        Set(value);
    }
    ~ScopedEnvironment() { Set(before_ ? before_->c_str() : nullptr); }
    // A copy would put the old value back a second time, at the end of its own life.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Null removes the variable; an empty string sets it to nothing, which is a different state.
    void Set(const char* value) {
        if (value != nullptr) {
            setenv(name_.c_str(), value, 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    std::string name_;
    // Keeps a variable that was not set apart from one that was set to an empty string.
    std::optional<std::string> before_;
};

// An empty folder of its own, removed with everything in it at the end.
class ScratchFolder {
public:
    // If no folder can be made, path_ stays empty, so callers check path() before they use it.
    ScratchFolder() {
        char pattern[] = "/tmp/brimblet-test-XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScratchFolder() {
        if (!path_.empty()) {
            std::filesystem::remove_all(path_);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }
    // Tells whether the folder has anything in it, not whether path_ is set. It throws if the
    // folder does not exist.
    bool empty() const { return std::filesystem::is_empty(path_); }

private:
    std::string path_;
};

// Starts the library on OpenGL, draws and shows a frame, and shuts down:
// everything that makes the driver compile shaders. false when the library
// did not start on OpenGL.
bool RunAFrameOnOpenGl() {
    UseHeadlessDrivers();
    SetWindowTitle(SessionTitle().c_str());
    // A start that fails undoes its own set-up, so there is nothing to shut down on this way out.
    if (InitializeLibrary() != 0) {
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(screen.renderer, &info);
    int cell = 0;
    SelectDrawTarget(-2);
    SetScalingFilter(1);
    SelectBlendMode(2, 200);
    DrawRectangle(100, 100, 300, 200, PackColor(10, 20, 30), 1);
    LoadImageCellsFromResource(900, "PNG", 1, 1, 1, 64, 64, &cell);
    DrawImageRotated(400.0f, 300.0f, 1.2, 0.5, cell, 1, 1);
    PresentFrame();
    // Shut down before returning, since the caller looks into the cache folder next and should
    // also see what the driver writes at its end.
    ShutdownLibrary();
    return std::string(info.name) == "opengl";
}

// The OpenGL driver is kept from caching shaders on disk. Mesa may take the
// home folder from the password entry rather than from XDG_CACHE_HOME, so
// the switches are checked as well as the folder.
TEST(Library, WritesNoShaderCache) {
    // Both switches are removed first, so the values found at the end can only come from the
    // library and not from the user's shell.
    const ScopedEnvironment mesa("MESA_SHADER_CACHE_DISABLE", nullptr);
    const ScopedEnvironment nvidia("__GL_SHADER_DISK_CACHE", nullptr);
    const ScratchFolder cache;
    ASSERT_FALSE(cache.path().empty());
    // Declared after the folder and so destroyed before it: the variable stops naming the folder
    // before the folder is removed.
    const ScopedEnvironment home("XDG_CACHE_HOME", cache.path().c_str());
    if (!RunAFrameOnOpenGl()) {
        GTEST_SKIP() << "no OpenGL renderer here";
    }
    EXPECT_TRUE(cache.empty()) << cache.path();
    // The switches outlast the shutdown, as they live in the process environment. The null check
    // comes first so that a missing one ends the test here.
    ASSERT_NE(std::getenv("MESA_SHADER_CACHE_DISABLE"), nullptr);
    EXPECT_STREQ(std::getenv("MESA_SHADER_CACHE_DISABLE"), "true");
    ASSERT_NE(std::getenv("__GL_SHADER_DISK_CACHE"), nullptr);
    EXPECT_STREQ(std::getenv("__GL_SHADER_DISK_CACHE"), "0");
}

TEST(Library, KeepsTheUsersOwnShaderCacheSetting) {
    // Both values are the opposite of what the library sets by itself, so overwriting either would
    // show.
    const ScopedEnvironment mesa("MESA_SHADER_CACHE_DISABLE", "false");
    const ScopedEnvironment nvidia("__GL_SHADER_DISK_CACHE", "1");
    const ScratchFolder cache;
    const ScopedEnvironment home("XDG_CACHE_HOME", cache.path().c_str());
    // The result is ignored: the user's settings must survive whether or not OpenGL is to be had.
    RunAFrameOnOpenGl();
    EXPECT_STREQ(std::getenv("MESA_SHADER_CACHE_DISABLE"), "false");
    EXPECT_STREQ(std::getenv("__GL_SHADER_DISK_CACHE"), "1");
}

// A display's refresh rate in whole hertz, and whether vsync may pace the frames at it.
struct RefreshCase {
    int refreshRate;
    bool vsync;
};

void PrintTo(const RefreshCase& c, std::ostream* out) {
    *out << c.refreshRate << " Hz";
}

class Refresh : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(Refresh, VsyncOnlyAtWholeMultiplesOfSixtyHertz) {
    EXPECT_EQ(VsyncSuitsFrameClock(GetParam().refreshRate), GetParam().vsync);
}

// A rate passes within one hertz of a multiple of sixty: 59, 61 and 119 do, 58 and 62 do not. Zero
// is refused although it is a multiple. 2147483647 leaves 7 when divided by 60, and adding one to
// it would overflow an int.
INSTANTIATE_TEST_SUITE_P(
    Rates, Refresh,
    ::testing::Values(RefreshCase{0, false}, RefreshCase{-60, false}, RefreshCase{30, false},
                      RefreshCase{50, false}, RefreshCase{58, false},
                      RefreshCase{59, true},  // 59.94 Hz, rounded down
                      RefreshCase{60, true}, RefreshCase{61, true}, RefreshCase{62, false},
                      RefreshCase{75, false}, RefreshCase{90, false}, RefreshCase{119, true},
                      RefreshCase{120, true}, RefreshCase{144, false}, RefreshCase{165, false},
                      RefreshCase{180, true}, RefreshCase{240, true}, RefreshCase{2147483647, false}));

TEST_F(LibrarySession, VsyncFollowsTheDisplaysRefreshRate) {
    // SDL lets this variable overrule what the program asks for, so the flag would say nothing
    // about the library's choice.
    if (std::getenv("SDL_RENDER_VSYNC") != nullptr) {
        GTEST_SKIP() << "SDL_RENDER_VSYNC chooses";
    }
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(screen.window), &mode), 0);
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(screen.renderer, &info), 0);
    // The flags tell what the renderer was really given, compared with the rule for the display
    // that the window is on.
    EXPECT_EQ((info.flags & SDL_RENDERER_PRESENTVSYNC) != 0, VsyncSuitsFrameClock(mode.refresh_rate))
        << mode.refresh_rate << " Hz";
}

// Holds the abstract socket name "<our uid>/<title>", the name the library
// claims for a short title, in a child process running as another user.
class NameHolder {
public:
    // Two pipes join parent and child: ready carries one byte saying whether the name was taken,
    // and hold keeps the child alive until the destructor. If a step fails, held() is false, so
    // tests must check it.
    NameHolder(const std::string& title, uid_t user, gid_t group, bool listening) {
        int ready[2];
        int hold[2];
        if (pipe(ready) != 0 || pipe(hold) != 0) {
            return;
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The user id is read before the fork, so the name carries ours even when the child goes
        // on as somebody else.
        const std::string name = std::to_string(getuid()) + "/" + title;
        // The zero byte left at the start of sun_path makes the name abstract, with no file behind
        // it. The name must fit into the 107 bytes that follow.
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        // Every byte counted here belongs to an abstract name, zeros included, so the whole
        // structure's size would claim a different name.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]);
            // The child must give up its own copy of the writing end, or its read on hold would
            // never come to an end.
            close(hold[1]);
            char held = 0;
            // The group is changed first: once root is given up, the process may no longer change
            // it. For our own user both calls change nothing.
            if (setgid(group) == 0 && setuid(user) == 0) {
                const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                held = fd != -1 && bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                       (!listening || listen(fd, 4) == 0);
            }
            // The name is held until the parent closes its end of hold.
            if (write(ready[1], &held, 1) == 1) {
                while (read(hold[0], &held, 1) > 0) {
                }
            }
            // _exit leaves without running the exit handlers or flushing the output buffers that
            // the child has copied from the test program.
            _exit(0);
        }
        // With the parent's copy closed, a child that dies before reporting makes the read below
        // return 0 and not wait for ever.
        close(ready[1]);
        close(hold[0]);
        release_ = hold[1];
        char held = 0;
        // The read waits for the child's report, so the name is already taken when the constructor
        // returns.
        held_ = child_ > 0 && read(ready[0], &held, 1) == 1 && held == 1;
        close(ready[0]);
    }
    ~NameHolder() {
        if (release_ != -1) {
            // Closing comes before waiting: the child ends only when this end is closed, so the
            // other order would hang.
            close(release_);
        }
        if (child_ > 0) {
            waitpid(child_, nullptr, 0);
        }
    }
    NameHolder(const NameHolder&) = delete;
    NameHolder& operator=(const NameHolder&) = delete;
    bool held() const { return held_; }

private:
    pid_t child_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// The other-user cases run only as root, so any user but root serves.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

struct HolderCase {
    bool otherUser;
    bool listening;
    int result;
};

void PrintTo(const HolderCase& c, std::ostream* out) {
    *out << (c.otherUser ? "another user" : "our user") << (c.listening ? ", listening" : ", not listening");
}

class NameHolders : public ::testing::TestWithParam<HolderCase> {};

TEST_P(NameHolders, KeepTheProgramFromStartingOnlyWhenTheyAreOurs) {
    const HolderCase& c = GetParam();
    if (c.otherUser && getuid() != 0) {
        GTEST_SKIP() << "only root can act as another user";
    }
    UseHeadlessDrivers();
    const std::string title = SessionTitle() + " held";
    // The holder is made before InitializeLibrary and lives to the end of the test, so the name is
    // taken throughout the start.
    const NameHolder holder(title, c.otherUser ? kNobody : getuid(), c.otherUser ? kNoGroup : getgid(),
                            c.listening);
    ASSERT_TRUE(holder.held());
    SetWindowTitle(title.c_str());
    EXPECT_EQ(InitializeLibrary(), c.result) << SDL_GetError();
    // The result is not checked, because after a refused start there is nothing to shut down.
    ShutdownLibrary();
}

// Only a listening holder of our own user stops the start. Another user's holder must not, or
// anybody could keep the program from running by taking its name.
INSTANTIATE_TEST_SUITE_P(Holders, NameHolders,
                         ::testing::Values(HolderCase{true, true, 0}, HolderCase{true, false, 0},
                                           HolderCase{false, true, -1},
                                           // no listener to say who holds it
                                           HolderCase{false, false, 0}));

// Puts events straight into SDL's queue, where the next ProcessMessage finds them in the order
// they were pushed.
class Messages : public LibrarySession {
protected:
    void Push(Uint32 type) {
        SDL_Event event{};
        event.type = type;
        // SDL_PushEvent gives 0 for an event that was filtered out and a negative number on error,
        // so only 1 means queued. A failure leaves this helper but not the test that called it.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void PushWindow(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        // The event has to name our window, since those of other windows are ignored.
        event.window.windowID = SDL_GetWindowID(screen.window);
        event.window.event = id;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
};

TEST_F(Messages, AQuitEndsTheLoopForGood) {
    EXPECT_EQ(ProcessMessage(), 0);
    Push(SDL_QUIT);
    EXPECT_EQ(ProcessMessage(), -1);
    // The queue no longer holds the quit, so this -1 shows that it is remembered.
    EXPECT_EQ(ProcessMessage(), -1);
}

TEST_F(Messages, ClosingTheWindowEndsTheLoop) {
    PushWindow(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(ProcessMessage(), -1);
}

TEST_F(Messages, ReturnsOnceTheFocusIsBack) {
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    // Both events are queued before the call. With the loss alone, ProcessMessage would wait for a
    // focus that never comes back.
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
    // The quit is queued behind the loss of focus, so it is met while the window already counts as
    // inactive.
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
    // The same event is used again and keeps its scan code, so the release belongs to the key just
    // pressed.
    event.type = SDL_KEYUP;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    // Pushing alone changes nothing; the keys are brought up to date by ProcessMessage.
    EXPECT_EQ(QueryKeyPressed(1), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(QueryKeyPressed(1), 1);
    // A key that was not touched, to show that the tap counts for its own key only.
    EXPECT_EQ(QueryKeyPressed(28), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    // The tap was good for one frame, and the next ProcessMessage has cleared it.
    EXPECT_EQ(QueryKeyPressed(1), 0);
}

TEST_F(Messages, MessagesOfOtherWindowsAreIgnored) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // An id that differs from our window's, so this close must not end the loop.
    event.window.windowID = SDL_GetWindowID(screen.window) + 100;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_EQ(ProcessMessage(), 0);
}

}  // namespace
