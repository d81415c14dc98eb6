// Small helpers for the creature tests: making listed creatures and reading
// the fake's log as calls without their results.
#pragma once

#include <string>
#include <vector>

#include "creature_list.h"
#include "fake_platform.h"
#include "sound_table.h"

namespace creature_test {

// A creature linked at the tail of soundTable's list, as a spawn would leave
// it apart from its state and timer.
inline Creature* AddCreature(int soundIndex, CreatureState state, float x = 400.0f, float y = 300.0f,
                             float heading = 0.0f, float size = 1.0f) {
    Creature* creature = new Creature{};
    creature->soundIndex = soundIndex;
    creature->state = state;
    creature->timer = 100;
    creature->x = x;
    creature->y = y;
    creature->heading = heading;
    creature->dashSpeed = 10.0f;
    creature->size = size;
    creature->alpha = 255;
    AppendCreature(soundTable.creatures, creature);
    return creature;
}

// "Name(args) = result ..." without " = result ...".
inline std::string CallOf(const std::string& line) { return line.substr(0, line.find(") = ") + 1); }

// Every logged call since the last ClearLog, without results.
inline std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    for (const std::string& line : fake::Log()) calls.push_back(CallOf(line));
    return calls;
}

// The logged calls of one operation, without results.
inline std::vector<std::string> CallsOf(const std::string& name) {
    std::vector<std::string> calls;
    for (const std::string& call : Calls()) {
        if (call.compare(0, name.size() + 1, name + "(") == 0) calls.push_back(call);
    }
    return calls;
}

// The expected call text with every "H" argument replaced by the handle.
inline std::vector<std::string> WithHandle(std::vector<std::string> calls, int handle) {
    const std::string text = std::to_string(handle);
    for (std::string& call : calls) {
        for (std::size_t at = call.find('H'); at != std::string::npos; at = call.find('H', at)) {
            const bool isArgument = (call[at - 1] == '(' || call[at - 1] == ' ') &&
                                    (call[at + 1] == ',' || call[at + 1] == ')');
            if (isArgument) {
                call.replace(at, 1, text);
                at += text.size();
            } else {
                ++at;
            }
        }
    }
    return calls;
}

inline int ListLength() {
    int count = 0;
    for (const Creature* c = soundTable.creatures.head; c != nullptr; c = c->next) ++count;
    return count;
}

}  // namespace creature_test
