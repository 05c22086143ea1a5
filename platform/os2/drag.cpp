// Drag-and-drop of host files onto the client: string handles, drag information blocks, and
// the DM_DRAGOVER / DM_DROP exchange at dispatch.
#include <algorithm>
#include <cstring>

#include "backend.h"
#include "pm_core.h"

namespace os2core {

namespace {

// Turns a drop of host files into the drag messages a window procedure expects. HostDropFiles
// fills a drag block, stores each path as two string handles and queues one DM_DROP whose mp1
// points into the block. DispatchHostDrop later asks the window with DM_DRAGOVER, sends DM_DROP if
// it agrees, and releases the block. In between, the program reads items and names through the Drg
// calls. Blocks and strings live in fixed tables, so their addresses hold while a message waits.
struct StringRecord {
    bool InUse = false;
    // Outlives the text: it is raised at each reuse of the slot, so a handle to a deleted string
    // no longer matches.
    ULONG Generation = 0;
    std::string Text;
};

constexpr int MaxStrings = 64;
StringRecord Strings[MaxStrings];

constexpr USHORT MaxDragItems = 16;
constexpr int MaxDrags = 4;

struct DragBlock {
    bool InUse = false;
    // Serial number from DragsMade; the smallest one marks the oldest block.
    uint64_t Made = 0;
    DRAGINFO Info{};
    DRAGITEM Items[MaxDragItems]{};
};

DragBlock Drags[MaxDrags];
uint64_t DragsMade = 0;

StringRecord* FindString(HSTR hstr)
{
    ULONG generation = 0;
    ULONG slot = 0;
    if (!SplitHandle(hstr, TagString, generation, slot) || slot >= MaxStrings) return nullptr;
    StringRecord& record = Strings[slot];
    if (!record.InUse || record.Generation != generation) return nullptr;
    return &record;
}

// Compares addresses without reading through pdinfo, so a null or stray pointer from the program
// simply finds nothing.
DragBlock* FindDrag(PDRAGINFO pdinfo)
{
    for (DragBlock& drag : Drags) {
        if (drag.InUse && &drag.Info == pdinfo) return &drag;
    }
    return nullptr;
}

void FreeDrag(DragBlock& drag)
{
    // A name the program has already deleted does no harm here: its generation or InUse flag no
    // longer matches, so the second delete just returns FALSE.
    for (USHORT i = 0; i < drag.Info.cditem && i < MaxDragItems; ++i) {
        DrgDeleteStrHandle(drag.Items[i].hstrContainerName);
        DrgDeleteStrHandle(drag.Items[i].hstrSourceName);
    }
    drag = DragBlock{};
}

DragBlock* NewDrag()
{
    DragBlock* free = nullptr;
    for (DragBlock& drag : Drags) {
        if (!drag.InUse) {
            free = &drag;
            break;
        }
    }
    if (free == nullptr) {
        // Drops whose message was never dispatched would otherwise hold every block: the oldest goes.
        free = &*std::min_element(std::begin(Drags), std::end(Drags),
                                  [](const DragBlock& a, const DragBlock& b) { return a.Made < b.Made; });
        // Releases the old block's string handles before reuse. With Made values 5, 2, 7 and 4,
        // the block numbered 2 is the one given up.
        FreeDrag(*free);
    }
    free->InUse = true;
    free->Made = ++DragsMade;
    return free;
}

}  // namespace

// Returns false when mp1 is not a live block, and WinDispatchMsg then treats the message as an
// ordinary one. Otherwise the message counts as handled, even if the window is gone or disabled,
// and the block is released.
bool DispatchHostDrop(const QMSG& message)
{
    DragBlock* drag = FindDrag(static_cast<PDRAGINFO>(PVOIDFROMMP(message.mp1)));
    if (drag == nullptr) return false;
    if (FindWindow(message.hwnd) != nullptr && TakesInput(message.hwnd)) {
        MRESULT answer = WinSendMsg(message.hwnd, DM_DRAGOVER, message.mp1, nullptr);
        // The block is looked up again because the window procedure can run other code, which may
        // have released it during DM_DRAGOVER.
        if (SHORT1FROMMR(answer) == DOR_DROP && FindDrag(&drag->Info) == drag) {
            WinSendMsg(message.hwnd, DM_DROP, message.mp1, nullptr);
        }
    }
    if (FindDrag(&drag->Info) == drag) FreeDrag(*drag);
    return true;
}

void ResetDrags()
{
    for (DragBlock& drag : Drags) drag = DragBlock{};
    for (StringRecord& record : Strings) {
        // The generation is carried over the reset; starting again from 0 would let handles from
        // before the reset match new strings.
        ULONG generation = record.Generation;
        record = StringRecord{};
        record.Generation = generation;
    }
}

}  // namespace os2core

using namespace os2core;

HSTR DrgAddStrHandle(PCSZ psz)
{
    if (psz == nullptr) return NULLHANDLE;
    for (int slot = 0; slot < MaxStrings; ++slot) {
        StringRecord& record = Strings[slot];
        if (record.InUse) continue;
        // The masked count skips 0, so a string in use has a nonzero generation. If slot 3 was
        // last used with generation 1, its next handle carries 2 and the old one fails in
        // FindString.
        ULONG generation = (record.Generation + 1) & HandleGenerationMask;
        if (generation == 0) generation = 1;
        record.InUse = true;
        record.Generation = generation;
        record.Text = psz;
        return MakeHandle(TagString, generation, static_cast<ULONG>(slot));
    }
    return NULLHANDLE;
}

BOOL DrgDeleteStrHandle(HSTR hstr)
{
    StringRecord* record = FindString(hstr);
    if (record == nullptr) return FALSE;
    record->InUse = false;
    record->Text.clear();
    return TRUE;
}

ULONG DrgQueryStrNameLen(HSTR hstr)
{
    StringRecord* record = FindString(hstr);
    return record != nullptr ? static_cast<ULONG>(record->Text.size()) : 0;
}

ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ pBuffer)
{
    StringRecord* record = FindString(hstr);
    if (pBuffer == nullptr || cbBuffer == 0) return 0;
    if (record == nullptr) {
        pBuffer[0] = '\0';
        return 0;
    }
    // One byte is kept for the terminator: "readme" into a 4-byte buffer gives "rea" and returns
    // 3.
    size_t length = std::min(record->Text.size(), static_cast<size_t>(cbBuffer - 1));
    std::memcpy(pBuffer, record->Text.data(), length);
    pBuffer[length] = '\0';
    return static_cast<ULONG>(length);
}

BOOL DrgAccessDraginfo(PDRAGINFO pdinfo)
{
    return FindDrag(pdinfo) != nullptr ? TRUE : FALSE;
}

BOOL DrgFreeDraginfo(PDRAGINFO pdinfo)
{
    // The platform frees the block after the dispatch; the program's own call has nothing to do.
    return FindDrag(pdinfo) != nullptr ? TRUE : FALSE;
}

ULONG DrgQueryDragitemCount(PDRAGINFO pdinfo)
{
    DragBlock* drag = FindDrag(pdinfo);
    return drag != nullptr ? drag->Info.cditem : 0;
}

PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO pdinfo, ULONG ulIndex)
{
    DragBlock* drag = FindDrag(pdinfo);
    if (drag == nullptr || ulIndex >= drag->Info.cditem) return nullptr;
    return &drag->Items[ulIndex];
}

bool HostDropFiles(const std::vector<std::string>& paths)
{
    HWND client = ActiveClient();
    if (client == NULLHANDLE || paths.empty()) return false;
    // Refused as a drop onto a disabled window would be: taken, with nothing done.
    if (!TakesInput(client)) return true;
    DragBlock* drag = NewDrag();
    drag->Info.cbDraginfo = sizeof(DRAGINFO) + sizeof(DRAGITEM) * MaxDragItems;
    drag->Info.cbDragitem = sizeof(DRAGITEM);
    drag->Info.usOperation = DO_DEFAULT;
    // Paths beyond the first MaxDragItems are left out of the drop.
    drag->Info.cditem = static_cast<USHORT>(std::min<size_t>(paths.size(), MaxDragItems));
    for (USHORT i = 0; i < drag->Info.cditem; ++i) {
        // Container: the directory with its trailing '/'; source: the file name.
        const std::string& path = paths[i];
        // For "/dir/a.txt" the slash is at 4, giving the container "/dir/" and the source "a.txt".
        // Without a slash the container is empty and the whole path is the source.
        size_t slash = path.find_last_of('/');
        std::string container = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        std::string source = slash == std::string::npos ? path : path.substr(slash + 1);
        DRAGITEM& item = drag->Items[i];
        item.ulItemID = i;
        item.hstrContainerName = DrgAddStrHandle(container.c_str());
        item.hstrSourceName = DrgAddStrHandle(source.c_str());
        item.fsSupportedOps = DO_COPY | DO_MOVE;
    }
    QMSG message{};
    message.hwnd = client;
    message.msg = DM_DROP;
    message.mp1 = MPFROMP(&drag->Info);
    message.time = static_cast<ULONG>(PlatformMicroseconds() / 1000);
    // If the queue takes no message, nothing will ever dispatch this block, so it is released here
    // along with its strings.
    if (!QueuePush(message)) {
        FreeDrag(*drag);
        return false;
    }
    return true;
}
