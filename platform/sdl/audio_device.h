// The audio device, as the window's life drives it.
#pragma once

// Opens the stereo output at the device's own rate, falling back to SDL's
// dummy driver when there is no device, so that playbacks still start, end
// and are reported in real time. false only when not even that can be had.
bool OpenAudioDevice();

// Closes the output and releases every loaded sound.
void CloseAudioDevice();

// Pauses the output while the window is inactive, resumes it after.
void PauseAudioDevice(bool paused);
