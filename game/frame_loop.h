// The frame loop that WinMain runs between start-up and shutdown.
#pragma once

// True once a spawn has succeeded during the current press of Enter.
extern bool enterLatch;

void RunFrameLoop();
