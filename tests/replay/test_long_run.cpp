// Runs the replay program over long_run.script and checks the creature
// list's rules on its log alone: one creature per sound, refusals only for a
// sound in use, every state 0..5 with only the allowed changes, fades of 12 a
// frame ending in the creature's removal, and sound calls only for sounds
// whose creature lives.
//
// The log shows the list through the drawing: every frame draws each listed
// creature once, oldest first, with its alpha as the blend strength and the
// icon of its state. A creature drawn ejecting at alpha 3 is gone in the next
// frame; a new one is drawn last.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// These numbers are positions in the handle list that loading image 101 returns, which is how
// ReadCall turns an icon handle back into a state. The order here must match the order of the
// icons.
constexpr int kPlay = 0, kStop = 1, kStepPlay = 2, kFastForward = 3, kRecord = 4, kEject = 5;
constexpr int kStates = 6;
// CheckDrawn widens these to double and compares them exactly with the logged scale, so they must
// stay floats: 0.8f widened is about 0.800000012, not 0.8.
constexpr std::array<float, 7> kSizes = {0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.3f, 1.4f};

// One log line: Name(arg, arg, ...) = result [-> filled]
struct Call {
    // A line without both "(" and ") = " is kept whole here, with no arguments and result 0, as
    // happens with the final "WinMain = 0".
    std::string name;
    std::vector<std::string> args;
    int result = 0;
    std::string filled;
};

// Cuts the line at the first "(" and the first ") = ". For example, "SetSoundPan(-5, 7) = 0" gives
// the name SetSoundPan, the arguments "-5" and "7" and the result 0.
Call ParseCall(const std::string& line) {
    Call call;
    const std::size_t open = line.find('(');
    const std::size_t close = line.find(") = ");
    if (open == std::string::npos || close == std::string::npos) {
        call.name = line;
        return call;
    }
    call.name = line.substr(0, open);
    const std::string args = line.substr(open + 1, close - open - 1);
    for (std::size_t start = 0; start < args.size();) {
        const std::size_t comma = args.find(", ", start);
        // For the last argument comma is npos, and the huge count makes substr take the rest of
        // the text.
        call.args.push_back(args.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 2;
    }
    const std::string rest = line.substr(close + 4);
    // stoi stops at the first character that is not part of the number, so a following " -> [3,
    // 4]" does no harm.
    call.result = std::stoi(rest);
    const std::size_t arrow = rest.find(" -> ");
    if (arrow != std::string::npos) call.filled = rest.substr(arrow + 4);
    return call;
}

std::vector<int> ParseHandleList(const std::string& filled) {  // "[3, 4, 5]"
    std::vector<int> handles;
    // Starts at 1 to step over the "[". An empty text fails the condition at once and gives an
    // empty list.
    for (std::size_t at = 1; at < filled.size(); at = filled.find(", ", at) + 2) {
        handles.push_back(std::stoi(filled.substr(at)));
        // Must leave before the loop's step: npos + 2 wraps round to 1, which would start the list
        // again without end.
        if (filled.find(", ", at) == std::string::npos) break;
    }
    return handles;
}

// Staying in a state and entering Eject are allowed from anywhere. Stop may lead to any state, the
// other states lead back to Stop alone, and Eject falls to the default because nothing follows it.
bool MayFollow(int before, int after) {
    if (after == before || after == kEject) return true;
    switch (before) {
        case kPlay:
            return after == kStop;
        case kStop:
            return true;
        case kStepPlay:
        case kFastForward:
        case kRecord:
            return after == kStop;
        default:
            return false;
    }
}

// A listed creature as the log has shown it so far.
struct Listed {
    // The slot number, counted from 0 in the order of the LoadSoundFile calls, not the sound's
    // handle.
    int sound;
    int state;  // -1 until it is first drawn
    int alpha;
    double scale;
};

// One icon drawing of the current frame. These are collected in log order and matched by position
// with the listed creatures in EndFrame.
struct Drawn {
    int state;
    int alpha;
    float x, y;
    double scale;
};

// Rebuilds the creature list from the log and compares it with the drawings at the end of each
// frame. Spawns are inferred from the random draws and removals from the last drawn alpha, so the
// model never needs the game's own list. Violations are collected in faults rather than stopping
// the run.
class LongRunCheck {
public:
    std::vector<std::string> faults;
    int frames = 0;
    int spawns = 0;
    int refusals = 0;
    int removals = 0;
    int swallows = 0;
    // Measured at the end of a frame, after that frame's removals.
    int mostListed = 0;
    std::array<int, kStates> framesInState{};

    void Read(const std::vector<std::string>& log) {
        for (const std::string& line : log) {
            const Call call = ParseCall(line);
            ReadCall(call);
            // Stored after ReadCall so that ReadDraw still sees the call before the current one.
            previous_ = call;
        }
    }

    int Slots() const { return static_cast<int>(slotHandles_.size()); }

private:
    void Fault(const std::string& what) {
        // Capped at 50, since one early mismatch can cause a fault in thousands of later frames.
        if (faults.size() < 50) faults.push_back("frame " + std::to_string(frames) + ": " + what);
    }

    void ReadCall(const Call& call) {
        const std::string& n = call.name;
        if (n == "LoadSoundFile") {
            slotHandles_.push_back(call.result);
            // Holds -1 until the sample rate query that follows the load fills it in, which keeps
            // both vectors the same length.
            slotRates_.push_back(-1);
        } else if (n == "GetSoundSampleRate") {
            // The query is taken to belong to the sound loaded last, so it has to come before the
            // next LoadSoundFile.
            slotRates_.back() = call.result;
        } else if (n == "LoadImageCellsFromResource" && call.args[0] == "101") {
            const std::vector<int> handles = ParseHandleList(call.filled);
            for (int state = 0; state < static_cast<int>(handles.size()); ++state) iconState_[handles[state]] = state;
        } else if (n == "ProcessMessage") {
            // A ProcessMessage call closes the frame before it. The final call, with result -1,
            // therefore still checks the last frame but neither opens nor counts a new one.
            if (inFrame_) EndFrame();
            inFrame_ = call.result != -1;
            if (inFrame_) ++frames;
            spawnPhase_ = true;
        } else if (n == "QueryKeyPressed" && call.args[0] == "211") {
            // The Delete key query marks the end of the frame's spawning. An attempt still waiting
            // for its x position here was refused.
            ResolveAttempt(false);
            spawnPhase_ = false;
        } else if (n == "PickRandom") {
            ReadDraw(call);
        } else if (n == "StartSoundPlayback" || n == "StopSoundPlayback" || n == "QuerySoundPlaying") {
            CheckSoundCall(call, std::stoi(call.args[0]));
        } else if (n == "SetSoundPan") {
            const int pan = std::stoi(call.args[0]);
            if (pan < -1000 || pan > 1000) Fault("pan " + std::to_string(pan));
            CheckSoundCall(call, std::stoi(call.args[1]));
        } else if (n == "SetSoundFrequency") {
            CheckFrequency(std::stoi(call.args[0]), std::stoi(call.args[1]));
            CheckSoundCall(call, std::stoi(call.args[1]));
        } else if (n == "SelectBlendMode") {
            // Kept for the drawings that follow, because DrawImageRotated does not carry the blend
            // strength itself.
            strength_ = std::stoi(call.args[1]);
        } else if (n == "DrawImageRotated") {
            // Images that are not state icons are absent from the map and are skipped.
            const auto icon = iconState_.find(std::stoi(call.args[4]));
            if (icon != iconState_.end()) {
                drawn_.push_back({icon->second, strength_, std::stof(call.args[0]), std::stof(call.args[1]),
                                  std::stod(call.args[2])});
            }
        }
    }

    // A spawn attempt begins with the draw of a slot, 0..lastIndex, and has
    // made a creature when the next draw is the x position's.
    void ReadDraw(const Call& call) {
        const int max = std::stoi(call.args[0]);
        // Any draw settles the attempt before it. With 20 slots, draws of maximum 19, 19 and 760
        // mean that the first slot was refused and the second got a creature.
        ResolveAttempt(max == 760);
        // The spawn phase matters because a later draw in the frame could have the same maximum
        // without choosing a slot.
        if (inFrame_ && spawnPhase_ && max == Slots() - 1) pendingSound_ = call.result;
        // A victim's Eject entry, then a streak's speed and heading: a swallow.
        if (max == 3000 && swallowSpeedDrawn_) ++swallows;
        // Updated after the test above, so that test sees the previous draw's flag. The name is
        // compared before args[0] is read, which protects against calls that have no arguments.
        swallowSpeedDrawn_ = max == 80 && previous_.name == "SetSoundFrequency" && previous_.args[0] == "-1";
    }

    // Does nothing when no attempt is pending, so it can be called at every draw, at the Delete
    // query and at the end of a frame. A made attempt must have found the sound free, a refused
    // one must have found it in use.
    void ResolveAttempt(bool made) {
        if (pendingSound_ < 0) return;
        const int sound = pendingSound_;
        pendingSound_ = -1;
        const bool inUse = SoundInUse(sound);
        if (made) {
            ++spawns;
            if (inUse) Fault("a second creature for sound " + std::to_string(sound));
            // Appended last to keep the list oldest first, the order EndFrame relies on. State -1
            // makes CheckDrawn treat the next drawing as the first one.
            listed_.push_back({sound, -1, 255, 0.0});
        } else {
            ++refusals;
            if (!inUse) Fault("a spawn refused sound " + std::to_string(sound) + ", which no creature uses");
        }
    }

    bool SoundInUse(int sound) const {
        for (const Listed& creature : listed_) {
            if (creature.sound == sound) return true;
        }
        return false;
    }

    void CheckSoundCall(const Call& call, int handle) {
        // Calls on handle -1 belong to no slot and are accepted.
        if (handle == -1) return;
        for (int slot = 0; slot < Slots(); ++slot) {
            // The search goes on past a matching handle whose slot is free, so if two slots held
            // the same handle, a creature on either would do.
            if (slotHandles_[slot] == handle && SoundInUse(slot)) return;
        }
        Fault(call.name + " on handle " + std::to_string(handle) + ", whose sound no creature uses");
    }

    // Accepts -1 or the sound's own rate times 1.4 or 0.7, cut to a whole number. A rate of 11025
    // times 0.7 is 7717.5, so 7717 passes.
    void CheckFrequency(int frequency, int handle) {
        if (frequency == -1) return;
        for (int slot = 0; slot < Slots(); ++slot) {
            if (slotHandles_[slot] != handle) continue;
            const double rate = slotRates_[slot];
            if (frequency == static_cast<int>(rate * 1.4) || frequency == static_cast<int>(rate * 0.7)) return;
        }
        Fault("frequency " + std::to_string(frequency) + " for handle " + std::to_string(handle));
    }

    // The order matters: a pending spawn is settled first, then faded creatures leave the list,
    // and after that the list must match the frame's drawings one for one.
    void EndFrame() {
        ResolveAttempt(false);
        // A creature drawn ejecting at alpha 3 reached -9 in this frame's step.
        std::vector<Listed> kept;
        for (const Listed& creature : listed_) {
            // Fading from 255 in steps of 12 reaches 3 after 21 steps, and starting at 243 reaches
            // it too. State and alpha here are still those of the previous frame, since CheckDrawn
            // has not run yet.
            if (creature.state == kEject && creature.alpha == 3) {
                ++removals;
            } else {
                kept.push_back(creature);
            }
        }
        listed_ = kept;
        // With different counts the positions no longer pair up, so the single fault stands for
        // the frame and the creatures are not compared.
        if (drawn_.size() != listed_.size()) {
            Fault(std::to_string(drawn_.size()) + " creatures drawn, " + std::to_string(listed_.size()) +
                  " expected");
        } else {
            for (std::size_t i = 0; i < listed_.size(); ++i) CheckDrawn(listed_[i], drawn_[i]);
        }
        if (static_cast<int>(listed_.size()) > mostListed) mostListed = static_cast<int>(listed_.size());
        drawn_.clear();
    }

    // Checks one drawing against what was last seen of the creature, then stores the drawing as
    // the new last state.
    void CheckDrawn(Listed& creature, const Drawn& drawn) {
        const std::string who = "creature of sound " + std::to_string(creature.sound);
        if (creature.state == -1) {
            if (drawn.state != kPlay && drawn.state != kStop && drawn.state != kEject) {
                Fault(who + " born in state " + std::to_string(drawn.state));
            }
            bool known = false;
            // Exact equality works because both sides are the same float widened to double,
            // provided the log prints enough digits.
            for (float size : kSizes) known = known || static_cast<double>(size) == drawn.scale;
            if (!known) Fault(who + " has size " + std::to_string(drawn.scale));
            creature.scale = drawn.scale;
        } else {
            if (!MayFollow(creature.state, drawn.state)) {
                Fault(who + " went from state " + std::to_string(creature.state) + " to " +
                      std::to_string(drawn.state));
            }
            if (drawn.scale != creature.scale) Fault(who + " changed its size");
        }
        if (drawn.state != kEject) {
            if (drawn.alpha != 255) Fault(who + " drawn at " + std::to_string(drawn.alpha) + " before ejecting");
        } else if (creature.state == kEject) {
            if (drawn.alpha != creature.alpha - 12) Fault(who + " faded to " + std::to_string(drawn.alpha));
        } else if (drawn.alpha != 255 && drawn.alpha != 243) {
            Fault(who + " began ejecting at " + std::to_string(drawn.alpha));
        }
        // An ejecting creature may leave over the top edge, so a negative y is accepted in that
        // state.
        const bool onScreen = drawn.x >= 0.0f && drawn.x <= 800.0f && drawn.y <= 600.0f &&
                              (drawn.state == kEject || drawn.y >= 0.0f);
        if (!onScreen) Fault(who + " off the screen");
        // Stored even after a fault, so a wrong change is reported once and the next frame is
        // judged from what was really drawn.
        creature.state = drawn.state;
        creature.alpha = drawn.alpha;
        ++framesInState[drawn.state];
    }

    std::vector<int> slotHandles_;
    // Parallel to slotHandles_: the same index means the same sound.
    std::vector<int> slotRates_;
    std::map<int, int> iconState_;  // image handle -> state
    std::vector<Listed> listed_;
    std::vector<Drawn> drawn_;
    Call previous_;
    bool inFrame_ = false;
    bool spawnPhase_ = false;  // before the frame's Delete key query
    // Slot of the spawn attempt not yet settled, or -1 when there is none.
    int pendingSound_ = -1;
    bool swallowSpeedDrawn_ = false;
    int strength_ = 0;
};

// Returns the program's output as lines without their newlines. The status is pclose's wait
// status, which is 0 when the program exited with 0, or -1 when the pipe could not be opened.
std::vector<std::string> RunReplay(int& status) {
    const std::string command = std::string("'") + REPLAY_PROGRAM + "' '" + LONG_RUN_SCRIPT + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<std::string> lines;
    if (pipe == nullptr) {
        status = -1;
        return lines;
    }
    std::string line;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        // fgets returns at most 4095 characters at a time, so a longer log line arrives in pieces
        // and is joined until its newline appears.
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            lines.push_back(line);
            line.clear();
        }
    }
    status = pclose(pipe);
    return lines;
}

TEST(LongRunTest, TheListKeepsItsRulesOverThousandsOfFrames) {
    int status = 0;
    const std::vector<std::string> log = RunReplay(status);
    // Checked before the log is read, since replay exits with 2 on a bad script and would leave
    // nothing useful to parse.
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "WinMain = 0");

    LongRunCheck check;
    check.Read(log);
    std::string faults;
    for (const std::string& fault : check.faults) faults += fault + "\n";
    EXPECT_TRUE(check.faults.empty()) << faults;

    // The run reaches what the rules are about: sounds freed and used again,
    // refusals, swallows, every state.
    EXPECT_EQ(check.frames, 12000);
    EXPECT_EQ(check.Slots(), 20);
    EXPECT_LE(check.mostListed, check.Slots());
    // More spawns than slots means that some sound was used at least twice. As a second creature
    // on a busy sound is a fault, it must have been freed in between.
    EXPECT_GT(check.spawns, check.Slots());
    EXPECT_GE(check.refusals, 1);
    EXPECT_GE(check.removals, check.Slots());
    EXPECT_GE(check.swallows, 1);
    for (int state = 0; state < kStates; ++state) {
        EXPECT_GT(check.framesInState[state], 0) << "no creature in state " << state;
    }
    std::printf("frames %d, spawns %d, refusals %d, removals %d, swallows %d, most listed %d\n", check.frames,
                check.spawns, check.refusals, check.removals, check.swallows, check.mostListed);
    std::printf("creature-frames by state:");
    for (int count : check.framesInState) std::printf(" %d", count);
    std::printf("\n");
}

}  // namespace
