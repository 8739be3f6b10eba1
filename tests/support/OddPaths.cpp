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
    const std::string& path = Path;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The socket's name stays in the folder once the socket is closed.
    const bool bound =
        fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        close(fd);
    if (!bound)
        throw std::runtime_error("cannot make the socket " + path);
    return path;
}

std::string PathBeyondPathMax(const std::string& Folder) {
    std::string path = Folder;
    while (path.size() <= PATH_MAX)
        path += "/" + std::string(200, 'd');
    return path + "/app.hex";
}
