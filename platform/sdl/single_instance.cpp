// The name is an abstract Unix socket ("@" in ss -xl): it lives as long as
// its socket, which the kernel closes with the process however it ends, so
// no stale lock can keep the program from starting after a crash.
#include "single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

int instanceSocket = -1;

std::uint64_t HashTitle(const std::string& title) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (unsigned char c : title) {
        hash = (hash ^ c) * 0x100000001b3u;
    }
    return hash;
}

// "uid/title"; a title too long for a socket name is shortened and told
// apart from others of the same beginning by its hash.
std::string InstanceName(const std::string& title, std::size_t room) {
    const std::string user = std::to_string(getuid()) + "/";
    std::string name = user + title;
    if (name.size() <= room) {
        return name;
    }
    char hash[24];
    std::snprintf(hash, sizeof hash, "%016llx/", static_cast<unsigned long long>(HashTitle(title)));
    name = user + hash;
    return name + title.substr(0, room - name.size());
}

}  // namespace

bool ClaimSingleInstance(const std::string& title) {
    ReleaseSingleInstance();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The first byte of sun_path stays 0: that makes the name abstract.
    const std::string name = InstanceName(title, sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd == -1) {
        // The check cannot be made; the program is not kept from running.
        return true;
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == -1) {
        const int error = errno;
        close(fd);
        return error != EADDRINUSE;
    }
    instanceSocket = fd;
    return true;
}

void ReleaseSingleInstance() {
    if (instanceSocket != -1) {
        close(instanceSocket);
        instanceSocket = -1;
    }
}
