#include "tests/support/OddPaths.h"

#include <climits>
#include <cstring>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

std::string MakeFifo(const std::string& Path) {
    if (mkfifo(Path.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the FIFO " + Path);
    return Path;
}

std::string MakeSocket(const std::string& Path) {
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    if (Path.size() >= sizeof Address.sun_path)
        throw std::runtime_error("socket path too long: " + Path);
    std::memcpy(Address.sun_path, Path.c_str(), Path.size() + 1);
    const int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The socket's name stays in the folder once the socket is closed.
    const bool Bound =
        Fd >= 0 && bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0;
    if (Fd >= 0)
        close(Fd);
    if (!Bound)
        throw std::runtime_error("cannot make the socket " + Path);
    return Path;
}

std::string PathBeyondPathMax(const std::string& Folder) {
    std::string Path = Folder;
    while (Path.size() <= PATH_MAX)
        Path += "/" + std::string(200, 'd');
    return Path + "/app.hex";
}
