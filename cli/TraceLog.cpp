#include "cli/TraceLog.h"

#include "engine/PanelProtocol.h"
#include "link/CSerial.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What a NAK code means to the user: the message the download ends with.
std::string NakMeaning(int code) {
    return code == FrameAccepted ? "accepted" : ApplicationStageMessage(code);
}

} // namespace

TraceLog::TraceLog(const std::string& Path) : start(std::chrono::steady_clock::now()) {
    // Opened without waiting: a FIFO that nobody reads would otherwise hold the download for
    // ever before it starts. Written to with waits as usual.
    const int fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        (file = fdopen(fd, "w")) == nullptr) {
        openError = errno;
        if (fd >= 0)
            close(fd);
        return;
    }
    const std::time_t now = std::time(nullptr);
    char when[64];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S %z", std::localtime(&now));
    std::fprintf(file, "# pyxalis-flash trace, started %s\n", when);
    std::fprintf(file, "# seconds  dir  bytes (hex)  -- decoded\n");
}

TraceLog::~TraceLog() {
    if (file)
        std::fclose(file);
}

void TraceLog::Attach(CSerial& Link) {
    Link.SetTap(
        [this](bool Sent, const std::uint8_t* Data, int Count) { Bytes(Sent, Data, Count); });
}

void TraceLog::Stamp() {
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    std::fprintf(file, "%10.3f  ", static_cast<double>(elapsed.count()) / 1000.0 / 1000.0);
}

void TraceLog::Note(std::optional<DownloadStep> Step, const std::string& Text) {
    if (!file)
        return;
    if (Step == DownloadStep::Writing)
        framed = true;
    Stamp();
    std::fprintf(file, "#    %s\n", Text.c_str());
    std::fflush(file);
}

void TraceLog::Bytes(bool Sent, const std::uint8_t* Data, int Count) {
    if (!file || Count <= 0)
        return;
    Stamp();
    std::fprintf(file, "%s  ", Sent ? "TX" : "RX");
    for (int i = 0; i < Count; ++i)
        std::fprintf(file, "%02X%s", Data[i], i + 1 < Count ? " " : "");
    std::fputc('\n', file);
    if (framed && Sent) {
        pendingFrame.insert(pendingFrame.end(), Data, Data + Count);
        DecodeSent();
    } else if (framed) {
        DecodeReceived(Data, Count);
    }
    std::fflush(file);
}

void TraceLog::DecodeSent() {
    if (pendingFrame.size() < 2)
        return;
    const int length = CommandPayloadLength(pendingFrame[1]);
    if (length < 0) {
        std::fprintf(file, "                -- not a frame of a known command\n");
        pendingFrame.clear();
        return;
    }
    if (pendingFrame.size() < static_cast<std::size_t>(length) + 2)
        return;
    const std::uint8_t* p = pendingFrame.data() + 1;
    const unsigned address = (unsigned{p[1]} << 16) | (unsigned{p[2]} << 8);
    std::fprintf(file, "                -- frame start %02X: ", pendingFrame[0]);
    switch (p[0]) {
    case CommandWriteBlock:
        std::fprintf(file, "write block %06X, checksum %02X", address, p[259]);
        break;
    case CommandVerifyBlock:
        std::fprintf(file, "verify block %06X, CRC low byte %02X", address, p[5]);
        break;
    default:
        std::fprintf(file, "reset");
        break;
    }
    std::fprintf(file, ", expects %02X\n", SequenceStartedBy(pendingFrame[0]).AckByte);
    pendingFrame.clear();
}

void TraceLog::DecodeReceived(const std::uint8_t* Data, int Count) {
    for (int i = 0; i < Count; ++i) {
        const std::uint8_t b = Data[i];
        if (awaitingNakCode) {
            std::fprintf(file, "                -- NAK code %d: %s\n", b, NakMeaning(b).c_str());
            awaitingNakCode = false;
        } else if (b == FrameNak) {
            awaitingNakCode = true;
        } else if (IsAcknowledgement(b)) {
            std::fprintf(file, "                -- ACK %02X\n", b);
        } else {
            std::fprintf(file, "                -- unexpected byte %02X\n", b);
        }
    }
}
