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

// Starts a search in the working folder for a pattern "*.ext": the names that
// end in "." and ext, its ASCII letters matched without regard to case
// ("Bell.WAV" is a "*.wav" entry), entries of every kind (directories too,
// never "." or ".."), in the order the directory gives them. The folder is
// read when the search starts. The first entry's name is in data->cFileName.
// INVALID_HANDLE_VALUE when nothing matches, the folder cannot be read, or
// the pattern has any other form (only "*.ext" is understood). A name of
// MAX_PATH bytes or more does not fit cFileName and is skipped.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);

// Non-zero with the next entry's name in data->cFileName; 0 when there is no
// further entry (or the handle names no search).
int FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);

// Ends a search that FindFirstFileA started; its handle may be issued again.
// Non-zero on success, 0 for a handle that names no search.
int FindClose(HANDLE search);
