// Recognising a copy of the program that is already running.
#pragma once

#include <string>

// Claims the name of this title for this user for as long as the process
// holds it. false when another process of this user holds it: a copy with
// the same title is running. true, without the claim, when a process of
// another user holds it. Nothing is written to disk, and the name is freed
// even when the process is killed.
bool ClaimSingleInstance(const std::string& title);

// Frees the name again (nothing when none is held).
void ReleaseSingleInstance();
