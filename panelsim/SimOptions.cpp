/*
 * Turns the argument list into SimOptions and stops at the first error. ParseSimOptions splits
 * "--name=value" and asks TakesValue whether the name needs a value. If it does, the value comes
 * from the same argument or from the next one and goes to Apply, which checks it and stores it.
 * Any other name must be one of the boolean flags. Result.Error holds the first complaint, and
 * Options keeps whatever was applied before it.
 */
#include "panelsim/SimOptions.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace {

template <typename Number>
std::optional<Number> ParseNumber(const std::string& Text, Number Low, Number High) {
    // Value is initialised so that it is never indeterminate, and it is returned only after every
    // check has passed.
    Number Value{};
    const char* End = Text.data() + Text.size();
    const auto [ptr, ec] = std::from_chars(Text.data(), End, Value);
    // Written so that NaN fails too.
    if (Text.empty() || ec != std::errc() || ptr != End || !(Value >= Low && Value <= High))
        return std::nullopt;
    return Value;
}

bool TakesValue(std::string_view Name) {
    // Apply returns no complaint for a name it has no branch for, so each name listed here needs a
    // branch in Apply. A name missing from this list falls through to the flag lookup, where a
    // value makes it an error.
    for (const char* Option :
         {"--link", "--flash-out", "--erase-ms", "--block-ms", "--baud", "--while-erasing", "--nak",
          "--silent", "--wrong-ack", "--stop-after", "--corrupt", "--drop", "--seed"}) {
        if (Name == Option)
            return true;
    }
    return false;
}

// Applies one option with its value; returns the complaint, empty when it was good.
std::string Apply(SimOptions& Options, const std::string& Name, const std::string& Value) {
    // For example, "--baud 10" gives "bad value '10' for --baud".
    const auto Bad = [&] { return "bad value '" + Value + "' for " + Name; };
    // "--link=" yields an empty but present value, and an empty path is rejected here.
    if (Name == "--link" || Name == "--flash-out") {
        if (Value.empty())
            return Bad();
        (Name == "--link" ? Options.LinkPath : Options.FlashOut) = Value;
    } else if (Name == "--erase-ms" || Name == "--block-ms") {
        // Accepts 0 up to 3,600,000 ms, which is one hour.
        const auto Ms = ParseNumber<long>(Value, 0, 3'600'000);
        if (!Ms)
            return Bad();
        (Name == "--erase-ms" ? Options.EraseMs : Options.BlockMs) = *Ms;
    } else if (Name == "--baud") {
        // The rate must lie from 50 to 10,000,000 bit/s.
        const auto Baud = ParseNumber<long>(Value, 50, 10'000'000);
        if (!Baud)
            return Bad();
        Options.Baud = *Baud;
    } else if (Name == "--while-erasing") {
        // The match is exact and case-sensitive, so "Keep" is rejected.
        if (Value != "drop" && Value != "keep")
            return Bad();
        Options.WhileErasing = Value == "keep" ? ErasingInput::Keep : ErasingInput::Drop;
    } else if (Name == "--nak" || Name == "--silent" || Name == "--wrong-ack") {
        const FaultKind Kind = Name == "--nak"      ? FaultKind::Nak
                               : Name == "--silent" ? FaultKind::Silent
                                                    : FaultKind::WrongAck;
        // Each valid rule is appended, so repeated options pile up in command-line order.
        const auto Rule = ParseFaultRule(Kind, Value);
        if (!Rule)
            return Bad();
        Options.Faults.Rules.push_back(*Rule);
    } else if (Name == "--stop-after") {
        // The frame number may be 0 up to one billion.
        const auto Frame = ParseNumber<long>(Value, 0, 1'000'000'000);
        if (!Frame)
            return Bad();
        Options.Faults.StopAfter = *Frame;
    } else if (Name == "--corrupt" || Name == "--drop") {
        // from_chars parses fixed and scientific notation, so "0.5" and "5e-1" both give 0.5.
        const auto Rate = ParseNumber<double>(Value, 0.0, 1.0);
        if (!Rate)
            return Bad();
        (Name == "--corrupt" ? Options.CorruptRate : Options.DropRate) = *Rate;
    } else if (Name == "--seed") {
        // Any 64-bit value is accepted. from_chars takes no minus sign for an unsigned type, so
        // "-1" fails.
        const auto Seed = ParseNumber<std::uint64_t>(Value, 0, UINT64_MAX);
        if (!Seed)
            return Bad();
        Options.Seed = *Seed;
    }
    return {};
}

} // namespace

SimOptionsResult ParseSimOptions(const std::vector<std::string>& Arguments) {
    SimOptionsResult Result;
    SimOptions& Options = Result.Options;
    for (std::size_t I = 0; I < Arguments.size(); ++I) {
        std::string Name = Arguments[I];
        std::optional<std::string> Value;
        // Only arguments starting with "--" are split, and only at the first '=': "--link=a=b"
        // gives the value "a=b". An argument such as "x=1" stays whole and is later reported as
        // unknown.
        if (const std::size_t Equals = Name.find('=');
            Name.starts_with("--") && Equals != std::string::npos) {
            Value = Name.substr(Equals + 1);
            Name.resize(Equals);
        }
        if (TakesValue(Name)) {
            if (!Value) {
                // A value-taking option given as the last argument, such as a trailing "--baud",
                // gets "--baud needs a value".
                if (I + 1 == Arguments.size()) {
                    Result.Error = Name + " needs a value";
                    return Result;
                }
                // The next argument is taken as it stands, even if it starts with "--": "--link
                // --loop" makes "--loop" the link path.
                Value = Arguments[++I];
            }
            Result.Error = Apply(Options, Name, *Value);
            if (!Result.Error.empty())
                return Result;
            continue;
        }
        // Setting a flag again has no further effect, so repeated flags are harmless.
        bool* Flag = Name == "--loop"      ? &Options.Loop
                     : Name == "--verbose" ? &Options.Verbose
                     : Name == "--trace"   ? &Options.Trace
                     : Name == "--no-wake" ? &Options.Faults.NoWake
                     : Name == "--help"    ? &Options.Help
                     : Name == "--version" ? &Options.Version
                                           : nullptr;
        if (!Flag) {
            // The argument is quoted as it was typed, including any "=value" part.
            Result.Error = "unknown option '" + Arguments[I] + "'";
            return Result;
        }
        // Even "--loop=" counts, because its value is empty but present.
        if (Value) {
            Result.Error = Name + " takes no value";
            return Result;
        }
        *Flag = true;
    }
    return Result;
}

std::string SimUsage() {
    return R"(Usage: pyxalis-panel-sim [OPTION]...
A simulated fire-alarm panel on a pseudo-terminal, for the firmware downloader.
Prints the device path of the panel as the first line on stdout; the log goes to stderr.

The panel answers the wake-up byte 00 with 00, takes the 32-byte preloader and the
1536-byte application loader, erases, then sends 45 and 06. It then takes write-block,
verify-block and reset frames and answers each with 06 or 18 (after a start byte of 02
or 0E) or with 15 and an error code: 1 bad checksum, 2 verification failed, 3 bad frame
length, 4 flash not written as sent, 5 unknown command or verify count other than 1.
A lone 00 between frames restarts the panel (a new download's wake-up).

The session ends after the reset frame, when the PC closes the device after talking to
the panel, or on SIGINT/SIGTERM; without --loop the simulator then exits with status 0.

Options:
  --link PATH        also make PATH a symbolic link to the device (removed at exit)
  --flash-out FILE   at the end of each session write the blocks written in it to FILE
                     as Intel HEX
  --erase-ms MS      erase time after the application loader (default 1500)
  --block-ms MS      programming time of one block (default 2)
  --baud RATE        pace both directions like a line of RATE bit/s, 10 bits a byte
                     (default: no pacing)
  --while-erasing drop|keep
                     what becomes of bytes that arrive before the erase has ended:
                     drop loses them, as a loader that is busy with the flash and does
                     not serve its serial port; keep holds them and takes them once the
                     erase has ended, so that they are answered late, after the ready
                     bytes. The default is drop, the stricter panel: a PC that sends
                     before the ready bytes has its frame lost and must notice, where
                     keep would still answer it. Either way such bytes are noted in the
                     log and counted at the session's end.
  --loop             serve downloads until signalled instead of exiting after one
  --verbose          log one line for every frame
  --trace            log every byte run received and sent, with a timestamp

Faults (frames are counted from 1 in each download; a retransmission is another
attempt of the same frame, not a new frame; K limits a fault to the first K attempts,
without it every attempt is affected; faults may be repeated, the first that fits wins):
  --no-wake          never answer the wake-up byte
  --nak CODE@N[xK]   answer frame N with 15 CODE (CODE 0 to 255)
  --silent N[xK]     do not answer frame N
  --wrong-ack N[xK]  answer frame N with the acknowledgement of the other start byte
  --stop-after N     answer nothing at all once a frame after frame N arrives
  --corrupt RATE     flip one bit of a received frame-state byte with probability RATE
  --drop RATE        lose a received frame-state byte with probability RATE (0 to 1)
  --seed S           seed of --corrupt and --drop (default 1); the same seed damages the
                     same bytes
A frame answered by a fault is not carried out.

  --help             show this help and exit
  --version          show the version and exit

Exit status: 0 after a session, or after a signal; 1 on a system error (pseudo-terminal,
link, flash-out file); 2 on a bad command line.
)";
}
