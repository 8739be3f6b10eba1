#include "engine/PanelProtocol.h"

int CommandPayloadLength(std::uint8_t Command) {
    switch (Command) {
    case CommandWriteBlock:
        return 260;
    case CommandVerifyBlock:
        return 6;
    case CommandReset:
        return 1;
    default:
        return -1;
    }
}

SequenceState NextSequence(SequenceState State) {
    return State == FirstSequence ? SecondSequence : FirstSequence;
}

SequenceState SequenceStartedBy(std::uint8_t StartByte) {
    return StartByte == SecondSequence.StartByte ? SecondSequence : FirstSequence;
}

bool IsAcknowledgement(std::uint8_t Byte) {
    return Byte == FirstSequence.AckByte || Byte == SecondSequence.AckByte;
}

std::string ApplicationStageMessage(int Code) {
    switch (Code) {
    case FrameBadChecksum:
        return "Bad checksum when transmitting application";
    case FrameBadApplicationChecksum:
        return "Bad application checksum";
    case FrameBadBufferSize:
        return "Bad buffer size when transmitting application";
    case FrameBadFlashMemory:
        return "Bad flash memory when transmitting application";
    case FrameBadCommand:
        return "Bad command recieved when transmitting application";
    case FrameReceiveTimeout:
        return "Receive timeout when transmitting application";
    case FrameBadAcknowledge:
        return "Bad acknowledge when transmitting application";
    default:
        // A NAK code without an assigned meaning is still a refusal: the rest of the image was
        // not written or not verified, so it must not pass as a complete download.
        return "Panel refused a frame with error code " + std::to_string(Code) +
               " when transmitting application";
    }
}
