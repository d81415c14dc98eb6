// The window's messages, as ProcessMessage handles them.
#pragma once

// The state of a window just opened: active and not closed.
void ResetMessages();
