// The name is an abstract Unix socket ("@" in ss -xl): it lives as long as
// its socket, which the kernel closes with the process however it ends, so
// no stale lock can keep the program from starting after a crash.
//
// Abstract names are shared by every user of the machine, so another user
// could take ours first. The holder of the name listens on it; a process
// that finds the name taken connects and asks the kernel who listens. Only a
// holder of our own user counts as a running copy; behind any other (or one
// that does not listen) the program starts all the same, without the name,
// so that while it runs a second copy of it is not recognised.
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

// Whether the socket listening on this name belongs to a process of our
// own user. Connecting never blocks: a holder whose queue of connections is
// full is not recognised.
bool HeldByOurUser(const sockaddr_un& address, socklen_t length) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd == -1) {
        return false;
    }
    ucred peer{};
    socklen_t peerLength = sizeof peer;
    const bool ours = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                      getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) == 0 &&
                      peer.uid == getuid();
    close(fd);
    return ours;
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
        return error != EADDRINUSE || !HeldByOurUser(address, length);
    }
    // A copy started later connects to learn our user; the connections are
    // never accepted and go with the socket.
    listen(fd, SOMAXCONN);
    instanceSocket = fd;
    return true;
}

void ReleaseSingleInstance() {
    if (instanceSocket != -1) {
        close(instanceSocket);
        instanceSocket = -1;
    }
}
