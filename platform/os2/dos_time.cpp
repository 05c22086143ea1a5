// DosSleep and the millisecond count, on the backend's clock.
#include "backend.h"
#include "pm_core.h"

APIRET DosSleep(ULONG msec)
{
    constexpr uint64_t MicrosecondsPerMillisecond = 1000;
    if (msec > 0) ActiveBackend().SleepMicroseconds(static_cast<uint64_t>(msec) * MicrosecondsPerMillisecond);
    return NO_ERROR;
}

APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf)
{
    if (pBuf == nullptr || iStart != QSV_MS_COUNT || iLast != QSV_MS_COUNT) return ERROR_INVALID_PARAMETER;
    if (cbBuf < sizeof(ULONG)) return ERROR_BUFFER_OVERFLOW;
    // The count wraps after about 49.7 days, as OS/2's does.
    *static_cast<ULONG*>(pBuf) = static_cast<ULONG>(PlatformMicroseconds() / 1000);
    return NO_ERROR;
}
