// The headless backend: virtual clock, scripted input released at frame boundaries, scripted
// answers to dialogs, and logs of what the program asked the host to do.
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "headless.h"
#include "keyboard.h"
#include "script.h"

namespace {

// Sixty of these waits add up to 1000020 microseconds, 20 more than a second. That rounding cannot
// shift the script, because lines fall due by FrameNumber and not by Clock.
constexpr uint64_t FramePeriodMicroseconds = 16667;  // one 60 Hz frame, as a wait lets it pass
// Waits after the run has ended and WM_QUIT was given; a program still waiting then is stuck.
constexpr int MaxWaitsAfterEnd = 1000;

// Virtual time in microseconds. It moves only in SleepMicroseconds, so a run gives the same times
// however fast the machine is.
uint64_t Clock = 0;
// While Tick acts on script lines this is the frame being started; once Tick returns it is the
// count of frames ticked so far.
int64_t FrameNumber = 0;
// Zero or less means no fixed length: the run then ends when the script's lines are used up.
int64_t RunLength = 0;
// Sorted by frame. Tick stops at the first line of a later frame, so an unsorted list would hold
// lines back.
std::vector<ScriptEvent> Events;
size_t NextEvent = 0;
bool EscapePosted = false;
int WaitsAfterEnd = 0;
std::deque<std::string> FileDialogAnswers;  // an empty string stands for cancel
// Each answer serves one message box, in the order in which the script queued them.
std::deque<ULONG> MessageBoxAnswers;
std::vector<HeadlessSession> Sessions;
std::vector<HeadlessMessageBox> MessageBoxes;
std::string FirstProblem;

// A problem does not stop the run. All are printed, but only the first is kept, and it makes
// HeadlessStop fail.
void NoteProblem(const std::string& problem)
{
    std::fprintf(stderr, "%s\n", problem.c_str());
    if (FirstProblem.empty()) FirstProblem = problem;
}

// The result of ParseKeyName is not looked at: script names passed the same parse in ParseVerb,
// and the other caller gives the fixed name Escape.
void PressKey(const std::string& name, bool down)
{
    HostKey key;
    ParseKeyName(name, key);
    key.Down = down;
    HostKeyEvent(key);
}

// Called by HeadlessStart for lines in force before the run, and by Tick for the others. Failures
// go to NoteProblem, so the lines that follow still act.
void Act(const ScriptEvent& event)
{
    switch (event.Verb) {
    case ScriptVerb::KeyDown: PressKey(event.Text, true); return;
    case ScriptVerb::KeyUp: PressKey(event.Text, false); return;
    // This sets a state rather than sending an event. Nothing in Tick resets it, so one line holds
    // the stick over the following frames.
    case ScriptVerb::Stick: HostSticks[event.Stick] = HostStick{true, event.X, event.Y, event.Buttons}; return;
    case ScriptVerb::StickAbsent: HostSticks[event.Stick] = HostStick{}; return;
    case ScriptVerb::FocusLost: HostFocusEvent(false); return;
    case ScriptVerb::FocusGained: HostFocusEvent(true); return;
    case ScriptVerb::Menu: HostMenuCommand(static_cast<USHORT>(event.Number)); return;
    case ScriptVerb::Drop:
        if (!HostDropFiles({event.Text}))
            NoteProblem("script line " + std::to_string(event.Line) + ": nothing to drop on");
        return;
    case ScriptVerb::Close: HostCloseEvent(); return;
    case ScriptVerb::Shot: {
        std::string error;
        // The handler is fetched when the line acts, so one installed after HeadlessStart but
        // before this frame is found.
        PlatformShotHandler handler = PlatformCurrentShotHandler();
        if (handler == nullptr) {
            NoteProblem("shot " + event.Text + ": no screenshot handler is installed");
        } else if (!handler(event.Text, error)) {
            NoteProblem("shot " + event.Text + ": " + error);
        }
        return;
    }
    // The line "mouse 5 -3", 5 right and 3 up on the screen, is passed on as 5, 3.
    case ScriptVerb::Mouse:
        // A script's y runs down the screen, PM's up.
        HostPointerMoved(static_cast<LONG>(event.X), -static_cast<LONG>(event.Y));
        return;
    case ScriptVerb::SaveState:
    case ScriptVerb::LoadState:
    case ScriptVerb::Rewind:
    case ScriptVerb::Controller:
    case ScriptVerb::Spin:
    case ScriptVerb::Press:
    case ScriptVerb::Release:
    case ScriptVerb::Debug: {
        const bool rewind = event.Verb == ScriptVerb::Rewind;
        const bool debug = event.Verb == ScriptVerb::Debug;
        const bool press = event.Verb == ScriptVerb::Press || event.Verb == ScriptVerb::Release;
        const bool input = event.Verb == ScriptVerb::Controller || event.Verb == ScriptVerb::Spin || press;
        // Used only in problem texts, for example "rewind 60: " followed by the handler's error.
        const std::string what = rewind  ? "rewind " + std::to_string(event.Number)
                                 : press ? (event.Verb == ScriptVerb::Press ? "press " : "release ") + event.Text
                                 : debug || input ? event.Text
                                         : (event.Verb == ScriptVerb::SaveState ? "save " : "load ") + event.Text;
        // The last branch takes whatever is left as Load. A verb added to the case labels above
        // needs its own branch here, or it would load a state.
        const PlatformStateAction action = event.Verb == ScriptVerb::Controller  ? PlatformStateAction::Controller
                                           : event.Verb == ScriptVerb::Spin      ? PlatformStateAction::Spin
                                           : event.Verb == ScriptVerb::Press     ? PlatformStateAction::Press
                                           : event.Verb == ScriptVerb::Release   ? PlatformStateAction::Release
                                           : rewind                              ? PlatformStateAction::Rewind
                                           : debug                               ? PlatformStateAction::Debug
                                           : event.Verb == ScriptVerb::SaveState ? PlatformStateAction::Save
                                                                                 : PlatformStateAction::Load;
        std::string error;
        // What the handler gets depends on the verb: rewind passes an empty text and the frame
        // count, controller, spin, press and release pass their text and the port, and save, load
        // and debug lines pass their text and 0.
        PlatformStateHandler handler = PlatformCurrentStateHandler();
        if (handler == nullptr) {
            NoteProblem(what + ": no state handler is installed");
        } else if (!handler(action, rewind ? std::string() : event.Text, rewind || input ? event.Number : 0, error)) {
            NoteProblem(what + ": " + error);
        }
        return;
    }
    case ScriptVerb::FileDialog: FileDialogAnswers.push_back(event.Text); return;
    // The parser rejects a filedialog line without a path, so an empty entry in this queue can
    // only mean cancel.
    case ScriptVerb::FileDialogCancel: FileDialogAnswers.push_back(std::string()); return;
    case ScriptVerb::MessageBoxAnswer: MessageBoxAnswers.push_back(static_cast<ULONG>(event.Number)); return;
    case ScriptVerb::Click:
        if (!HostDialogClick(static_cast<ULONG>(event.Number))) {
            NoteProblem("script line " + std::to_string(event.Line) + ": no dialog control " +
                        std::to_string(event.Number));
        }
        return;
    case ScriptVerb::Slide:
        if (!HostDialogSlide(static_cast<ULONG>(event.Number), event.Position, false)) {
            NoteProblem("script line " + std::to_string(event.Line) + ": no dialog slider " +
                        std::to_string(event.Number));
        }
        return;
    }
}

// With a length of 3 the run is over once three frames have been ticked, even if script lines
// remain. Without a length, an empty script is over at the first wait.
bool RunOver()
{
    if (RunLength > 0) return FrameNumber >= RunLength;
    return NextEvent >= Events.size();
}

// One frame: this frame's script lines, and the end of the run at the start of its last frame.
void Tick()
{
    while (NextEvent < Events.size() && Events[NextEvent].Frame <= FrameNumber) {
        // Lines marked BeforeStart were acted on in HeadlessStart. They are stepped over here, or
        // their answers would be queued twice.
        if (!Events[NextEvent].BeforeStart) Act(Events[NextEvent]);
        ++NextEvent;
    }
    // With RunLength 5, Escape goes down and up in the tick that begins with FrameNumber 4, after
    // that frame's own lines. The increment below then makes it 5, and RunOver turns true.
    if (RunLength > 0 && FrameNumber == RunLength - 1 && !EscapePosted) {
        EscapePosted = true;
        PressKey("Escape", true);
        PressKey("Escape", false);
    }
    ++FrameNumber;
    ++RunReport.Frames;
}

uint64_t Microseconds()
{
    return Clock;
}

// Does not really wait. The audio must follow each move of the clock, since HeadlessAudioPlayed
// only reports what has already been rendered.
void SleepMicroseconds(uint64_t microseconds)
{
    Clock += microseconds;
    HeadlessAudioCatchUp(Clock);
}

// Script input is released by Tick alone, so there is nothing to fetch between frames.
void PollEvents() {}

void WaitEvents()
{
    // The 1001st wait after the end leaves the process with status 3, so a program that ignores
    // WM_QUIT cannot hang the run.
    if (RunOver()) {
        // Nothing can come any more: the program is told to quit, as often as it asks.
        if (++WaitsAfterEnd > MaxWaitsAfterEnd) {
            std::fprintf(stderr, "headless: the program still waits for input after the run ended\n");
            std::exit(3);
        }
        WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
        return;
    }
    // The clock moves before the tick, so this frame's lines act at the new time, with the audio
    // up to then already played.
    SleepMicroseconds(FramePeriodMicroseconds);
    Tick();
}

// Counts a frame without moving the clock; time passes only through sleeps and waits.
void FrameBoundary()
{
    Tick();
}

bool Pacing()
{
    return true;
}

// Returns at once. With no answer queued the result is MBID_OK, and the box is recorded along with
// the answer it got.
ULONG MessageBox(const char* title, const char* text, ULONG style)
{
    std::fprintf(stderr, "messagebox: %s: %s\n", title, text);
    ULONG answer = MBID_OK;
    if (!MessageBoxAnswers.empty()) {
        answer = MessageBoxAnswers.front();
        MessageBoxAnswers.pop_front();
    }
    MessageBoxes.push_back(HeadlessMessageBox{title, text, style, answer});
    return answer;
}

// With no answer queued the dialog counts as cancelled. On cancel the caller's path is overwritten
// with an empty string as well.
bool FileDialog(const char* title, const char*, std::string& path)
{
    std::string answer;
    if (!FileDialogAnswers.empty()) {
        answer = FileDialogAnswers.front();
        FileDialogAnswers.pop_front();
    }
    std::fprintf(stderr, "filedialog: %s: %s\n", title, answer.empty() ? "cancel" : answer.c_str());
    path = answer;
    return !answer.empty();
}

// Starts no program: the request is printed and recorded, and the caller is told it succeeded.
APIRET StartSession(const char* program, const std::vector<std::string>& arguments)
{
    std::string line = std::string("session: ") + program;
    for (const std::string& argument : arguments) line += " \"" + argument + "\"";
    std::fprintf(stderr, "%s\n", line.c_str());
    Sessions.push_back(HeadlessSession{program, arguments});
    return NO_ERROR;
}

void WindowChanged(HWND) {}

void SurfaceDrawn(HWND) {}

}  // namespace

// The entries are matched to the members of BackendOps by position, so their order must follow
// that struct.
const BackendOps HeadlessBackend = {
    "headless",
    Microseconds,
    SleepMicroseconds,
    PollEvents,
    WaitEvents,
    FrameBoundary,
    Pacing,
    MessageBox,
    FileDialog,
    StartSession,
    HeadlessAudioOpen,
    HeadlessAudioStart,
    HeadlessAudioStop,
    HeadlessAudioClose,
    HeadlessAudioPlayed,
    WindowChanged,
    SurfaceDrawn,
    nullptr,  // the exact blit on the processor, which golden pictures and tests read
    nullptr,
    nullptr,
    nullptr,  // no host pointer: the script's mouse lines move the captured one
};

bool HeadlessStart(const PlatformOptions& options, std::string& error)
{
    std::vector<ScriptEvent> events;
    // The script is parsed into a local list first, so a bad script returns before the WAV file is
    // opened or the state of the run is changed.
    if (!options.ScriptPath.empty() && !LoadScript(options.ScriptPath, events, error)) return false;
    if (!HeadlessAudioBegin(options.WavPath, error)) return false;
    Clock = 0;
    FrameNumber = 0;
    RunLength = options.Frames;
    Events = std::move(events);
    NextEvent = 0;
    EscapePosted = false;
    WaitsAfterEnd = 0;
    // The queues must be emptied before the loop below, which already fills them with the answers
    // for frame 0.
    FileDialogAnswers.clear();
    MessageBoxAnswers.clear();
    Sessions.clear();
    MessageBoxes.clear();
    FirstProblem.clear();
    // Sticks named above every other line are in place before the drivers load; answers for
    // frame 0 can answer dialogs that come before the first frame.
    for (HostStick& stick : HostSticks) stick = HostStick{};
    for (ScriptEvent& event : Events) {
        bool answer = event.Verb == ScriptVerb::FileDialog || event.Verb == ScriptVerb::FileDialogCancel ||
                      event.Verb == ScriptVerb::MessageBoxAnswer;
        // "0 messagebox 2" is queued here wherever it stands in the script, while "5 messagebox 2"
        // waits for the tick of frame 5. Setting the mark also keeps Tick from acting on the line
        // again.
        if (answer && event.Frame == 0) event.BeforeStart = true;
        if (event.BeforeStart) Act(event);
    }
    return true;
}

bool HeadlessStop(std::string& error)
{
    std::string wavError;
    // The audio is ended even when a script problem will be reported, so the WAV file is finished
    // either way. The script's problem takes precedence over a WAV error.
    bool good = HeadlessAudioEnd(wavError);
    if (!FirstProblem.empty()) {
        error = FirstProblem;
        return false;
    }
    if (!good) error = wavError;
    return good;
}

int64_t HeadlessFrameNumber()
{
    return FrameNumber;
}

// Refers to the live list, which the next HeadlessStart empties; copy it to keep it longer.
const std::vector<HeadlessSession>& HeadlessSessions()
{
    return Sessions;
}

const std::vector<HeadlessMessageBox>& HeadlessMessageBoxes()
{
    return MessageBoxes;
}
