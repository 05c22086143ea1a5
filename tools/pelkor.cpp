// pelkor: the desktop emulator. Pelkor's own program flow on the desktop backend, in a real
// window with sound.
//
// pelkor [--bios FILE] [--profile FILE] [program options] [CARTRIDGE]
// pelkor --view FILE [TOPIC...]   (the help viewer, as the program starts it)
//
// --bios and --profile are ours beyond the program's own options: a BIOS and a profile other
// than those next to the executable. The help and a wrong option are answered before any window
// opens, so both work without a display.
#include <cstdio>
#include <string>
#include <vector>

#include "arguments.h"
#include "desktop.h"
#include "machine.h"
#include "pelkor_debugger.h"
#include "program.h"
#include "platform.h"

namespace {

const char* const Usage = "usage: pelkor [--bios FILE] [--profile FILE] [program options] [CARTRIDGE]";

// A wrong option ends the program before it starts, as a wrong command does.
constexpr int WrongOptionStatus = 2;

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "--view") {
        int file = argc >= 3 && std::string(argv[2]) == "--" ? 3 : 2;
        // The help buttons name a topic after the file, as OS/2's viewer takes one (in words of
        // their own or quoted as one); ours shows the whole manual, whose section titles are the
        // topics.
        if (argc < file + 1) {
            std::fprintf(stderr, "usage: pelkor --view FILE [TOPIC...]\n");
            return 1;
        }
        return RunTextViewer(argv[file]);
    }

    std::string bios, profile;
    const ArgumentOption table[] = {
        {"--bios", ArgumentKind::Path, &bios},
        {"--profile", ArgumentKind::Path, &profile},
    };
    ArgumentRules rules{table, Usage, "cartridge"};
    rules.MostOperands = 0;
    rules.LeastOperands = 0;
    rules.PassUnknown = true;
    ParsedArguments parsed;
    std::string error;
    if (!ParseArguments(argc, argv, rules, parsed, error)) {
        std::fprintf(stderr, "pelkor: %s\n", error.c_str());
        return 1;
    }
    // The program reads its own options and cartridge in the order given.
    std::vector<char*> programArgs = {argv[0]};
    for (std::string& arg : parsed.Passed) programArgs.push_back(arg.data());
    const CommandLineCheck check = CheckCommandLine(static_cast<int>(programArgs.size()), programArgs.data());
    if (check.HelpAsked) {
        PrintProgramHelp();
        std::printf(
            "\n%s\n  --bios FILE          - A BIOS other than coleco.rom beside the program\n"
            "  --profile FILE       - A profile other than pelkor.ini beside the program\n",
            Usage);
        return 0;
    }
    if (check.WrongOption != 0) {
        std::fprintf(stderr, "pelkor: unknown option '%s'\n%s\n(pelkor -help lists the options)\n",
                     programArgs[check.WrongOption], Usage);
        return WrongOptionStatus;
    }
    if (bios.size() >= PathBufferSize || profile.size() >= PathBufferSize) {
        std::fprintf(stderr, "pelkor: a path given is longer than 259 characters\n");
        return 1;
    }

    UseDesktopBackend();
    PlatformOptions options;
    options.Backend = PlatformBackend::Desktop;
    if (!PlatformStart(options, error)) {
        std::fprintf(stderr, "pelkor: %s; pelkor-run runs a cartridge without a display.\n", error.c_str());
        return 1;
    }
    SetPathOverrides(bios.empty() ? nullptr : bios.c_str(), profile.empty() ? nullptr : profile.c_str());
    UseDebuggerWindow();
    int status = PelkorMain(static_cast<int>(programArgs.size()), programArgs.data());
    std::string stopError;
    PlatformStop(stopError);
    return status;
}
