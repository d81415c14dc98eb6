// The file search: the entries of the working folder that match a pattern.
#pragma once

constexpr int MAX_PATH = 260;

using HANDLE = int;

// A search that could not be started, or found nothing.
constexpr HANDLE INVALID_HANDLE_VALUE = -1;

// What the search reports of one entry: its bare name, NUL-terminated.
struct WIN32_FIND_DATAA {
    char cFileName[MAX_PATH];
};

// Starts a search in the working folder for a pattern "*.ext" (the extension
// matched without regard to letter case; entries of every kind, directories
// too). The first entry's name is in data->cFileName. INVALID_HANDLE_VALUE
// when nothing matches or the folder cannot be read.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);

// Non-zero with the next entry's name in data->cFileName; 0 when there is no
// further entry (or the handle names no search).
int FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);

// Ends a search that FindFirstFileA started. Non-zero on success.
int FindClose(HANDLE search);
