// tollan-sim SCRIPT: DOS sessions sharing the game port, played from a script against Dravik and
// Tollan on the kernel, with a transcript of what happened. Deterministic: the system timer
// ticks only when the script says, and each line's effects settle (every session idle or
// blocked) before the next line is read.
//
// Script, one command a line, '#' starts a comment:
//   session N create | terminate       N from 1 to 99
//   session N program P                the session's program becomes P (0 to 65535)
//   session N end                      its program ends
//   session N property NAME on|off
//   session N write                    the program writes 0xFF to port 0x201
//   session N read K                   K reads of port 0x201, 1 to 4096
//   popup terminate|retry|ignore       the answer to the next pop-up (or to the one waiting)
//   os2 open | os2 close               an OS/2 program opens or closes GAME$
//   stick A|B X Y BUTTONS              X, Y from -1.0 to 1.0, BUTTONS a mask from 0 to 3
//   stick A|B absent
//   ticks N                            N system timer ticks, 1 to 100000
// Stick lines before any other line take effect before the drivers load; a stick no line names
// is absent. A bad line is an error naming it, and then nothing runs.
//
// Transcript lines:
//   console: TEXT                      what the drivers printed while loading
//   tollan: loaded | not loaded
//   dravik request R -> 0xRESULT       every request Tollan makes, once answered (hex result)
//   session N read: XX XX ...          the bytes read, upper-case hex
//   popup 99 GAME$ answers=A,B[,C] -> ANSWER
//   session N write: blocked | done    a write that waits on a semaphore, and its completion
//   session N terminated | not created
//   session N: no such session | already running
//   session N property NAME: refused
//   os2 open: refused (error E) | os2 close: not open
// A pop-up answered with an answer it does not offer ends the run with an error naming the line
// of the answer. Exit status 0 after a whole script, 1 on a bad argument, script or answer.

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "file_io.h"
#include "arguments.h"
#include "gameport.h"
#include "kernel.h"
#include "os2.h"
#include "system_boot.h"
#include "tollan.h"
#include "vdm.h"

namespace {

constexpr int SessionNumberMax = 99;
constexpr uint32_t ReadCountMax = 4096;
constexpr uint32_t TicksMax = 100000;
constexpr uint32_t ProgramIdMax = 0xFFFF;
constexpr uint32_t StickButtonsMax = 3;
constexpr uint8_t WriteValue = 0xFF;

enum class Verb {
    SessionCreate,
    SessionTerminate,
    SessionProgram,
    SessionEnd,
    SessionProperty,
    SessionWrite,
    SessionRead,
    Popup,
    Os2Open,
    Os2Close,
    Stick,
    Ticks,
};

struct ScriptLine {
    int Number = 0;
    Verb Action = Verb::Ticks;
    int Session = 0;
    uint32_t Value = 0;  // program id, read count, ticks, pop-up answer, property value
    std::string Name;    // property
    int StickIndex = 0;
    HostStick Position;
};

struct AnswerName {
    const char* Name;
    uint32_t Bit;
};
constexpr AnswerName Answers[] = {
    {"terminate", VdhPopupTerminate},
    {"retry", VdhPopupRetry},
    {"ignore", VdhPopupIgnore},
};

template <typename Number>
bool ReadNumber(const std::string& text, Number low, Number high, Number& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && value >= low && value <= high;
}

// The words of a line, without its comment.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream stream(text.substr(0, text.find('#')));
    std::vector<std::string> words;
    std::string word;
    while (stream >> word) words.push_back(word);
    return words;
}

// Empty when the line is good.
std::string ParseSession(const std::vector<std::string>& words, ScriptLine& line)
{
    if (words.size() < 3 || !ReadNumber(words[1], 1, SessionNumberMax, line.Session)) {
        return "expected session N followed by a command, N from 1 to 99";
    }
    const std::string& command = words[2];
    const size_t arguments = words.size() - 3;
    if (command == "create" || command == "terminate" || command == "end" || command == "write") {
        if (arguments != 0) return "unexpected text after session " + command;
        line.Action = command == "create"      ? Verb::SessionCreate
                      : command == "terminate" ? Verb::SessionTerminate
                      : command == "end"       ? Verb::SessionEnd
                                               : Verb::SessionWrite;
        return "";
    }
    if (command == "program") {
        line.Action = Verb::SessionProgram;
        if (arguments != 1 || !ReadNumber(words[3], 0u, ProgramIdMax, line.Value)) {
            return "expected session N program P, P from 0 to 65535";
        }
        return "";
    }
    if (command == "read") {
        line.Action = Verb::SessionRead;
        if (arguments != 1 || !ReadNumber(words[3], 1u, ReadCountMax, line.Value)) {
            return "expected session N read K, K from 1 to 4096";
        }
        return "";
    }
    if (command == "property") {
        line.Action = Verb::SessionProperty;
        if (arguments != 2 || (words[4] != "on" && words[4] != "off")) {
            return "expected session N property NAME on|off";
        }
        line.Name = words[3];
        line.Value = words[4] == "on" ? 1 : 0;
        return "";
    }
    return "unknown session command '" + command + "'";
}

std::string ParseStick(const std::vector<std::string>& words, ScriptLine& line)
{
    line.Action = Verb::Stick;
    if (words.size() < 2 || (words[1] != "A" && words[1] != "B")) return "expected stick A or stick B";
    line.StickIndex = words[1] == "A" ? 0 : 1;
    if (words.size() == 3 && words[2] == "absent") {
        line.Position = HostStick{};
        return "";
    }
    if (words.size() != 5) return "expected stick A|B X Y BUTTONS or stick A|B absent";
    line.Position.Present = true;
    if (!ReadNumber(words[2], -1.0, 1.0, line.Position.X) || !ReadNumber(words[3], -1.0, 1.0, line.Position.Y)) {
        return "stick positions run from -1.0 to 1.0";
    }
    if (!ReadNumber(words[4], 0u, StickButtonsMax, line.Position.Buttons))
        return "stick buttons are a mask from 0 to 3";
    return "";
}

std::string ParseLine(const std::vector<std::string>& words, ScriptLine& line)
{
    const std::string& verb = words[0];
    if (verb == "session") return ParseSession(words, line);
    if (verb == "stick") return ParseStick(words, line);
    if (verb == "popup") {
        line.Action = Verb::Popup;
        for (const AnswerName& answer : Answers) {
            if (words.size() == 2 && words[1] == answer.Name) {
                line.Value = answer.Bit;
                return "";
            }
        }
        return "expected popup terminate, popup retry or popup ignore";
    }
    if (verb == "os2") {
        if (words.size() == 2 && words[1] == "open") {
            line.Action = Verb::Os2Open;
            return "";
        }
        if (words.size() == 2 && words[1] == "close") {
            line.Action = Verb::Os2Close;
            return "";
        }
        return "expected os2 open or os2 close";
    }
    if (verb == "ticks") {
        line.Action = Verb::Ticks;
        if (words.size() != 2 || !ReadNumber(words[1], 1u, TicksMax, line.Value))
            return "expected ticks N, N from 1 to 100000";
        return "";
    }
    return "unknown command '" + verb + "'";
}

// Far past any scenario a person writes.
constexpr uint64_t ScriptMaxFileSize = 64 << 20;

bool ReadScript(const std::string& path, std::vector<ScriptLine>& script, std::string& error)
{
    std::string whole;
    if (const char* reason = ReadRegularFile(path.c_str(), ScriptMaxFileSize, whole)) {
        error = path + ": cannot read the script: " + reason;
        return false;
    }
    std::istringstream file(whole);
    std::string text;
    for (int number = 1; std::getline(file, text); ++number) {
        const std::vector<std::string> words = Words(text);
        if (words.empty()) continue;
        ScriptLine line;
        line.Number = number;
        const std::string problem = ParseLine(words, line);
        if (!problem.empty()) {
            error = path + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        script.push_back(line);
    }
    if (file.bad()) {
        error = path + ": cannot read the script";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The run

std::mutex PrintLock;
std::map<uint32_t, int> SessionNumbers;  // session handle -> N; written only between lines
int BadAnswerLine = 0;                   // a pop-up got an answer it does not offer
std::string BadAnswerText;

void Print(const std::string& text)
{
    std::lock_guard<std::mutex> hold(PrintLock);
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
}

std::string SessionName(uint32_t handle)
{
    const auto found = SessionNumbers.find(handle);
    return "session " + std::to_string(found != SessionNumbers.end() ? found->second : 0);
}

std::string Hex(uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string AnswerList(uint32_t allowed)
{
    std::string list;
    for (const AnswerName& answer : Answers) {
        if ((allowed & answer.Bit) == 0) continue;
        if (!list.empty()) list += ",";
        list += answer.Name;
    }
    return list;
}

void OnPortRead(uint32_t session, uint16_t, const uint8_t* bytes, uint32_t count)
{
    std::string text = SessionName(session) + " read:";
    for (uint32_t i = 0; i < count; ++i) {
        text += ' ';
        text += Hex(bytes[i], 2);
    }
    Print(text);
}

void OnWriteBlocked(uint32_t session)
{
    Print(SessionName(session) + " write: blocked");
}

void OnWriteDone(uint32_t session)
{
    Print(SessionName(session) + " write: done");
}

void OnTerminated(uint32_t session)
{
    Print(SessionName(session) + " terminated");
}

void OnNotCreated(uint32_t session)
{
    Print(SessionName(session) + " not created");
}

void OnPopup(uint32_t, uint32_t message, const char* substitution, uint32_t allowed, uint32_t answer, uint32_t tag)
{
    std::string device = substitution;
    while (!device.empty() && device.back() == ' ') device.pop_back();
    const std::string answerName = AnswerList(answer);
    Print("popup " + std::to_string(message) + " " + device + " answers=" + AnswerList(allowed) + " -> " + answerName);
    if ((allowed & answer) == 0 && BadAnswerLine == 0) {
        BadAnswerLine = static_cast<int>(tag);
        BadAnswerText = "the pop-up offers only " + AnswerList(allowed) + ", not " + answerName;
    }
}

void OnPddRequest(uint32_t request, uint32_t, uint32_t, uint32_t result)
{
    Print("dravik request " + std::to_string(request) + " -> 0x" + Hex(result, 1));
}

// What the drivers write to the console, printed as console lines as each line ends.
std::string ConsoleLine;

void OnConsole(void*, const char* text, size_t length)
{
    std::string& line = ConsoleLine;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\n') {
            if (!line.empty()) Print("console: " + line);
            line.clear();
        } else if (text[i] != '\r') {
            line += text[i];
        }
    }
}

// Boots the system's drivers on a timer only the script moves, the observer watching the sessions.
// Answers how many virtual drivers loaded.
int BootDrivers(const VdmObserver& observer)
{
    ConsoleLine.clear();
    SystemBoot boot;
    boot.Timer = KernelTimerSource::Manual;
    boot.Console = OnConsole;
    boot.Observer = &observer;
    boot.VirtualDrivers = VirtualConfig;
    boot.VirtualDriverCount = VirtualConfigCount;
    const int loaded = BootSystem(boot);
    if (!ConsoleLine.empty()) Print("console: " + ConsoleLine);
    ConsoleLine.clear();
    return loaded;
}

class Runner {
public:
    // False when a pop-up's answer did not fit it.
    bool Run(const std::vector<ScriptLine>& script)
    {
        size_t first = 0;
        GamePortReset();
        while (first < script.size() && script[first].Action == Verb::Stick) {
            GamePortSetStick(script[first].StickIndex, script[first].Position);
            ++first;
        }
        VdmObserver observer;
        observer.PortRead = OnPortRead;
        observer.WriteBlocked = OnWriteBlocked;
        observer.WriteDone = OnWriteDone;
        observer.Terminated = OnTerminated;
        observer.NotCreated = OnNotCreated;
        observer.Popup = OnPopup;
        observer.PddRequest = OnPddRequest;
        Print(BootDrivers(observer) == 1 ? "tollan: loaded" : "tollan: not loaded");

        for (size_t i = first; i < script.size() && BadAnswerLine == 0; ++i) {
            VdmHostEnter();
            Act(script[i]);
            VdmHostLeave();
            VdmSettle();
        }

        // The end of the script is not part of the transcript.
        VdmSetObserver(VdmObserver{});
        VdmShutdown();
        if (os2Handle != 0) DosClose(os2Handle);
        KernelShutdown();
        GamePortReset();
        return BadAnswerLine == 0;
    }

private:
    uint32_t Handle(const ScriptLine& line)
    {
        const auto found = handles.find(line.Session);
        if (found == handles.end() || !VdmSessionExists(found->second)) {
            Print("session " + std::to_string(line.Session) + ": no such session");
            return 0;
        }
        return found->second;
    }

    void Create(const ScriptLine& line)
    {
        const auto found = handles.find(line.Session);
        if (found != handles.end() && VdmSessionExists(found->second)) {
            Print("session " + std::to_string(line.Session) + ": already running");
            return;
        }
        const uint32_t handle = VdmCreateSession();
        if (handle == 0) {
            Print("session " + std::to_string(line.Session) + " not created");
            return;
        }
        handles[line.Session] = handle;
        SessionNumbers[handle] = line.Session;
    }

    void Act(const ScriptLine& line)
    {
        switch (line.Action) {
        case Verb::SessionCreate: Create(line); return;
        case Verb::SessionTerminate:
            if (const uint32_t handle = Handle(line)) VdmTerminateSession(handle);
            return;
        case Verb::SessionProgram:
            if (const uint32_t handle = Handle(line)) VdmChangeProgram(handle, static_cast<uint16_t>(line.Value));
            return;
        case Verb::SessionEnd:
            if (const uint32_t handle = Handle(line)) VdmEndProgram(handle);
            return;
        case Verb::SessionProperty:
            if (const uint32_t handle = Handle(line)) {
                if (!VdmSetProperty(handle, line.Name.c_str(), line.Value)) {
                    Print("session " + std::to_string(line.Session) + " property " + line.Name + ": refused");
                }
            }
            return;
        case Verb::SessionWrite:
            if (const uint32_t handle = Handle(line)) VdmPortWrite(handle, GamePortNumber, WriteValue);
            return;
        case Verb::SessionRead:
            if (const uint32_t handle = Handle(line)) VdmPortRead(handle, GamePortNumber, line.Value);
            return;
        case Verb::Popup: VdmAnswerPopup(line.Value, static_cast<uint32_t>(line.Number)); return;
        case Verb::Os2Open: {
            ULONG action = 0;
            HFILE handle = 0;
            const APIRET result = DosOpen("GAME$", &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                                          OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr);
            if (result != NO_ERROR) {
                Print("os2 open: refused (error " + std::to_string(result) + ")");
            } else if (os2Handle == 0) {
                os2Handle = handle;
            } else {
                // Only one handle is kept; a second one that opened after all is closed again.
                DosClose(handle);
            }
            return;
        }
        case Verb::Os2Close:
            if (os2Handle == 0) {
                Print("os2 close: not open");
                return;
            }
            DosClose(os2Handle);
            os2Handle = 0;
            return;
        case Verb::Stick: GamePortSetStick(line.StickIndex, line.Position); return;
        case Verb::Ticks:
            for (uint32_t tick = 0; tick < line.Value; ++tick) KernelTick();
            return;
        }
    }

    std::map<int, uint32_t> handles;  // N -> session handle
    HFILE os2Handle = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    ParsedArguments parsed;
    std::string error;
    if (!ParseArguments(argc, argv, {{}, "usage: tollan-sim SCRIPT", "script"}, parsed, error)) {
        std::fprintf(stderr, "tollan-sim: %s\n", error.c_str());
        return 1;
    }
    const char* path = parsed.Operands[0].c_str();
    std::vector<ScriptLine> script;
    if (!ReadScript(path, script, error)) {
        std::fprintf(stderr, "tollan-sim: %s\n", error.c_str());
        return 1;
    }
    Runner runner;
    if (!runner.Run(script)) {
        std::fflush(stdout);
        std::fprintf(stderr, "tollan-sim: %s:%d: %s\n", path, BadAnswerLine, BadAnswerText.c_str());
        return 1;
    }
    return 0;
}
