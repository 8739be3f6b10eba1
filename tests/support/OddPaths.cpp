/*
 * Makes things that stand where a firmware file is expected without being one: FIFOs, sockets,
 * symbolic links and over-long paths. OddFiles gathers them into named cases, each with the reason
 * a reader is expected to give. Each case's Make builds its object inside a TempFolder and returns
 * the path to hand over. Some cases only return a string, the device /dev/zero or a name that was
 * never created.
 */
#include "tests/support/OddPaths.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

std::string MakeFifo(const std::string& Path) {
    // Mode 0600, readable and writable by the owner only; mkfifo fails, and this throws, when Path
    // already exists.
    if (mkfifo(Path.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the FIFO " + Path);
    return Path;
}

std::string MakeSocket(const std::string& Path) {
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so a name as long as sun_path itself is
    // refused.
    if (Path.size() >= sizeof Address.sun_path)
        throw std::runtime_error("socket path too long: " + Path);
    // Size + 1 copies the NUL too.
    std::memcpy(Address.sun_path, Path.c_str(), Path.size() + 1);
    const int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The socket's name stays in the folder once the socket is closed.
    const bool Bound =
        Fd >= 0 && bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0;
    // The descriptor is closed whether or not bind worked; only the bound name is kept.
    if (Fd >= 0)
        close(Fd);
    if (!Bound)
        throw std::runtime_error("cannot make the socket " + Path);
    return Path;
}

std::string MakeLink(const std::string& Path, const std::string& Target) {
    std::filesystem::create_symlink(Target, Path);
    return Path;
}

std::string PathBeyondPathMax(const std::string& Folder) {
    std::string Path = Folder;
    // Each added name is 200 characters, so no single name is too long; only the whole path passes
    // PATH_MAX.
    while (Path.size() <= PATH_MAX)
        Path += "/" + std::string(200, 'd');
    // Only a string is built; nothing along this path is created.
    return Path + "/app.hex";
}

// Lets googletest show each case by its name.
void PrintTo(const OddFile& File, std::ostream* Out) {
    *Out << File.Name;
}

std::vector<OddFile> OddFiles() {
    // The first five cases are other kinds of file and expect "... not a regular file", with a
    // link to a FIFO followed to the FIFO. The other five expect "cannot open: " and an error
    // text. Below a regular file, the empty file app.hex is made and "/app.hex" is added after it.
    return {
        {"Directory",
         [](const TempFolder& F) {
             // A directory under the name a file would have.
             std::filesystem::create_directory(F.Path("app.hex"));
             return F.Path("app.hex");
         },
         "a directory, not a regular file"},
        {"FifoWithoutWriter", [](const TempFolder& F) { return MakeFifo(F.Path("app.hex")); },
         "a FIFO, not a regular file"},
        {"LinkToFifo",
         [](const TempFolder& F) { return MakeLink(F.Path("app.hex"), MakeFifo(F.Path("fifo"))); },
         "a FIFO, not a regular file"},
        {"EndlessDevice", [](const TempFolder&) { return std::string("/dev/zero"); },
         "a character device, not a regular file"},
        {"Socket", [](const TempFolder& F) { return MakeSocket(F.Path("app.hex")); },
         "a socket, not a regular file"},
        {"PathBeyondPathMax", [](const TempFolder& F) { return PathBeyondPathMax(F.Root()); },
         "cannot open: File name too long"},
        {"NameBeyondNameMax", [](const TempFolder& F) { return F.Path(std::string(300, 'n')); },
         "cannot open: File name too long"},
        {"DanglingLink",
         [](const TempFolder& F) { return MakeLink(F.Path("app.hex"), F.Path("gone.hex")); },
         "cannot open: No such file or directory"},
        {"BelowARegularFile",
         [](const TempFolder& F) { return F.Write("app.hex", "") + "/app.hex"; },
         "cannot open: Not a directory"},
        {"MissingNameNotUtf8", [](const TempFolder& F) { return F.Path("\xff\xfe-app.hex"); },
         "cannot open: No such file or directory"},
    };
}
