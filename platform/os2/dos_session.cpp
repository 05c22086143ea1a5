// DosStartSession: the program and its arguments, handed to the backend.
#include <string>
#include <vector>

#include "backend.h"
#include "pm_core.h"

namespace os2core {

// Starts a program through the active backend once the STARTDATA length and program name have been
// checked. DosStartSession first runs the input string through SplitProgramInputs, so the backend
// receives separate arguments rather than one line. Session numbers come from a counter that lasts
// across calls.
std::vector<std::string> SplitProgramInputs(const char* inputs)
{
    std::vector<std::string> arguments;
    if (inputs == nullptr) return arguments;
    std::string current;
    bool inWord = false;
    bool quoted = false;
    for (const char* c = inputs; *c != '\0'; ++c) {
        if (*c == '"') {
            quoted = !quoted;
            // A quote is dropped but marks a word as begun, so a "b c" "" gives three arguments:
            // a, b c and an empty one.
            inWord = true;
        } else if (!quoted && (*c == ' ' || *c == '\t')) {
            if (inWord) arguments.push_back(current);
            current.clear();
            inWord = false;
        } else {
            current += *c;
            inWord = true;
        }
    }
    if (inWord) arguments.push_back(current);
    return arguments;
}

}  // namespace os2core

using namespace os2core;

APIRET DosStartSession(PSTARTDATA psd, PULONG pidSession, PPID ppid)
{
    if (psd == nullptr || (psd->Length != sizeof(STARTDATA) && psd->Length != STARTDATA_SIZE_OS2))
        return ERROR_INVALID_PARAMETER;
    if (psd->PgmName == nullptr || *psd->PgmName == '\0') return ERROR_INVALID_PARAMETER;
    static ULONG NextSession = 1;
    // Counts every request that passes the checks, even one the backend then refuses; NextSession
    // moves only on success.
    ++RunReport.Sessions;
    APIRET result = ActiveBackend().StartSession(psd->PgmName, SplitProgramInputs(psd->PgmInputs));
    if (result != NO_ERROR) return result;
    if (pidSession != nullptr) *pidSession = NextSession;
    if (ppid != nullptr) *ppid = 0;
    ++NextSession;
    return NO_ERROR;
}
