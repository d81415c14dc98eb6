#include "find_file.h"

#include <dirent.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// One search: the matching names, read from the folder when the search
// starts, and the next one to report.
struct Search {
    bool open = false;
    std::vector<std::string> names;
    std::size_t next = 0;
};

// Handle h names searches[h - 1]; a closed slot is reused by the next search.
std::vector<Search> searches;

// The extension of a pattern "*.ext", or an empty view for any other form.
std::string_view PatternExtension(const char* pattern) {
    const std::string_view text(pattern);
    if (text.size() < 3 || text.substr(0, 2) != "*.") {
        return {};
    }
    const std::string_view extension = text.substr(2);
    if (extension.find_first_of("*?/\\") != std::string_view::npos) {
        return {};
    }
    return extension;
}

char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True for a name that ends in "." and the extension, its ASCII letters
// compared without regard to case as the original platform's file system does.
bool HasExtension(std::string_view name, std::string_view extension) {
    if (name.size() < extension.size() + 1) {
        return false;
    }
    const std::size_t start = name.size() - extension.size();
    if (name[start - 1] != '.') {
        return false;
    }
    for (std::size_t i = 0; i < extension.size(); ++i) {
        if (FoldCase(name[start + i]) != FoldCase(extension[i])) {
            return false;
        }
    }
    return true;
}

// The names in the working folder with this extension, in the order the
// directory gives them; false when the folder cannot be read.
bool ReadMatchingNames(std::string_view extension, std::vector<std::string>& names) {
    DIR* folder = opendir(".");
    if (folder == nullptr) {
        return false;
    }
    bool ok = true;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(folder);
        if (entry == nullptr) {
            ok = errno == 0;
            break;
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == ".." || name.size() >= static_cast<std::size_t>(MAX_PATH)) {
            continue;
        }
        if (HasExtension(name, extension)) {
            names.emplace_back(name);
        }
    }
    closedir(folder);
    return ok;
}

Search* FindSearch(HANDLE search) {
    if (search < 1 || static_cast<std::size_t>(search) > searches.size()) {
        return nullptr;
    }
    Search& found = searches[static_cast<std::size_t>(search) - 1];
    return found.open ? &found : nullptr;
}

void CopyName(const std::string& name, WIN32_FIND_DATAA* data) {
    std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
}

}  // namespace

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
    if (pattern == nullptr || data == nullptr) {
        return INVALID_HANDLE_VALUE;
    }
    const std::string_view extension = PatternExtension(pattern);
    std::vector<std::string> names;
    if (extension.empty() || !ReadMatchingNames(extension, names) || names.empty()) {
        return INVALID_HANDLE_VALUE;
    }
    std::size_t slot = 0;
    while (slot < searches.size() && searches[slot].open) {
        ++slot;
    }
    if (slot == searches.size()) {
        searches.emplace_back();
    }
    Search& search = searches[slot];
    search.open = true;
    search.names = std::move(names);
    search.next = 1;
    CopyName(search.names[0], data);
    return static_cast<HANDLE>(slot + 1);
}

int FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data) {
    Search* found = FindSearch(search);
    if (found == nullptr || data == nullptr || found->next >= found->names.size()) {
        return 0;
    }
    CopyName(found->names[found->next], data);
    ++found->next;
    return 1;
}

int FindClose(HANDLE search) {
    Search* found = FindSearch(search);
    if (found == nullptr) {
        return 0;
    }
    *found = Search{};
    return 1;
}
