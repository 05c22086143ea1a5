// Loading drivers at start-up and reaching their character devices: INIT, and the device table's
// open, close and generic IOCtl turned into request packets for the strategy routine.
#include <cstring>

#include "kernel_internal.h"
#include "os2_dos.h"

namespace {

// Keeps a table of loaded drivers and turns each request into a packet that RunStrategy passes to
// the driver's strategy routine. KernelBoot fills the table through Load, which sends INIT and, if
// that succeeds, registers the device with a pointer to its table entry as context. Later opens,
// closes and IOCtls arrive with that context, while KernelSendRequest finds the entry by device
// name. KernelShutdown unregisters the devices and clears the table, so a new boot starts from
// nothing.
struct LoadedDriver {
    const DeviceDriverImage* Image = nullptr;
    uint16_t InitStatus = 0;
    uint16_t CodeEnd = 0;
    uint16_t DataEnd = 0;
    Selector DataSelector = 0;
    bool HasDevice = false;
    char DeviceName[DeviceNameLength + 1] = {};  // without the blanks that pad it
};

constexpr int DriverSlots = 8;
// The system maps a driver's error code n to the program's error ERROR_WRITE_PROTECT + n.
constexpr APIRET DeviceErrorBase = 19;
constexpr uint16_t PacketLengthMax = 0xFFFF;

// Device contexts point straight into this array, so an entry must stay in its place while its
// device is registered.
LoadedDriver Drivers[DriverSlots];
int DriverCount = 0;
bool Booted = false;
void (*UnregisterDevice)(PCSZ name) = nullptr;

// Every packet in this file goes through here, so the strategy routine runs between EnterTask and
// LeaveTask. The status is read from the packet afterwards, since the routine itself returns
// nothing.
uint16_t RunStrategy(const LoadedDriver& driver, RequestPacket& packet)
{
    kernelcore::EnterTask();
    driver.Image->Strategy(packet);
    kernelcore::LeaveTask();
    return PacketWord(packet, PacketStatus);
}

RequestPacket NewPacket(uint8_t length, uint8_t command)
{
    // Zeroing everything means that a field not set here reaches the driver as 0, and that a
    // status the driver never writes reads as 0, without the error bit.
    RequestPacket packet = {};
    SetPacketByte(packet, PacketLength, length);
    SetPacketByte(packet, PacketCommand, command);
    return packet;
}

APIRET DeviceOpenClose(void* context, ULONG instance, uint8_t command)
{
    const LoadedDriver& driver = *static_cast<const LoadedDriver*>(context);
    RequestPacket packet = NewPacket(OpenClosePacketSize, command);
    SetPacketWord(packet, OpenCloseFileNumber, static_cast<uint16_t>(instance));
    return KernelStatusResult(RunStrategy(driver, packet));
}

APIRET DeviceOpen(void* context, ULONG instance, ULONG)
{
    return DeviceOpenClose(context, instance, CommandOpen);
}

APIRET DeviceClose(void* context, ULONG instance)
{
    return DeviceOpenClose(context, instance, CommandClose);
}

// The caller's buffers get selectors of the caller's process for the length offered; the packet
// carries far pointers to them and the lengths, which come back as the driver left them.
APIRET DeviceIoctl(void* context, ULONG instance, ULONG category, ULONG function, PVOID params, ULONG paramLengthMax,
                   PULONG paramLength, PVOID data, ULONG dataLengthMax, PULONG dataLength)
{
    const LoadedDriver& driver = *static_cast<const LoadedDriver*>(context);
    // The packet holds lengths as words, so larger ones are refused before the casts below;
    // 0x10000 would otherwise arrive as 0.
    if (paramLengthMax > PacketLengthMax || dataLengthMax > PacketLengthMax) return ERROR_INVALID_PARAMETER;
    const ProcessId caller = KernelCurrentProcess();
    Selector paramSelector = 0;
    Selector dataSelector = 0;
    // A null buffer gets no selector, so the driver sees a far pointer of 0 for it.
    if (params != nullptr) {
        paramSelector = KernelMapSegment(caller, params, paramLengthMax, true);
        if (paramSelector == 0) return ERROR_NOT_ENOUGH_MEMORY;
    }
    if (data != nullptr) {
        dataSelector = KernelMapSegment(caller, data, dataLengthMax, true);
        if (dataSelector == 0) {
            // The data mapping failed after the parameters may have got a selector, so that one is
            // given back before leaving.
            KernelUnmapSegment(paramSelector);
            return ERROR_NOT_ENOUGH_MEMORY;
        }
    }
    RequestPacket packet = NewPacket(IoctlPacketSize, CommandGenericIoctl);
    SetPacketByte(packet, IoctlCategory, static_cast<uint8_t>(category));
    SetPacketByte(packet, IoctlFunction, static_cast<uint8_t>(function));
    SetPacketDword(packet, IoctlParameters, MakeFarPointer(paramSelector, 0));
    SetPacketDword(packet, IoctlData, MakeFarPointer(dataSelector, 0));
    SetPacketWord(packet, IoctlFileNumber, static_cast<uint16_t>(instance));
    SetPacketWord(packet, IoctlParameterLength, static_cast<uint16_t>(paramLengthMax));
    SetPacketWord(packet, IoctlDataLength, static_cast<uint16_t>(dataLengthMax));
    const uint16_t status = RunStrategy(driver, packet);
    // The selectors last only for this request, so a driver cannot use the far pointers once its
    // strategy routine has returned.
    KernelUnmapSegment(dataSelector);
    KernelUnmapSegment(paramSelector);
    // The lengths are copied back whatever the status, so the caller sees them even when the
    // request failed.
    if (paramLength != nullptr) *paramLength = PacketWord(packet, IoctlParameterLength);
    if (dataLength != nullptr) *dataLength = PacketWord(packet, IoctlDataLength);
    return KernelStatusResult(status);
}

void RegisterCharacterDevice(LoadedDriver& driver, bool (*registerDevice)(PCSZ, const DeviceEntryPoints&))
{
    if (registerDevice == nullptr) return;
    const DeviceDriverImage& image = *driver.Image;
    if (image.DataSize < sizeof(DeviceHeader)) return;
    DeviceHeader header;
    // The header is read from the live data segment after INIT, so changes the driver made to it
    // during INIT take effect.
    std::memcpy(&header, image.Data, sizeof header);
    if ((header.Attribute & DeviceCharacter) == 0) return;
    // Trailing blanks and zeros are cut: "ABC" padded with five blanks gives length 3. A name of
    // padding alone registers no device.
    int length = DeviceNameLength;
    while (length > 0 && (header.Name[length - 1] == ' ' || header.Name[length - 1] == '\0')) --length;
    if (length == 0) return;
    std::memcpy(driver.DeviceName, header.Name, static_cast<size_t>(length));
    driver.DeviceName[length] = '\0';
    DeviceEntryPoints entry;
    entry.Context = &driver;
    entry.Open = DeviceOpen;
    entry.Close = DeviceClose;
    entry.IOCtl = DeviceIoctl;
    driver.HasDevice = registerDevice(driver.DeviceName, entry);
}

void Load(LoadedDriver& driver, bool (*registerDevice)(PCSZ, const DeviceEntryPoints&))
{
    const DeviceDriverImage& image = *driver.Image;
    if (image.Data == nullptr || image.Strategy == nullptr) return;
    // Copying the file image again at each boot undoes what an earlier run left in the segment.
    // Without a file image the data is used as it stands.
    if (image.FileData != nullptr) std::memcpy(image.Data, image.FileData, image.DataSize);
    driver.DataSelector = KernelMapSegment(SystemProcess, image.Data, image.DataSize, true);
    // The selector is stored before INIT is sent, so the driver can already build far pointers to
    // its own data there.
    if (image.DataSelector != nullptr) *image.DataSelector = driver.DataSelector;

    RequestPacket packet = NewPacket(InitPacketSize, CommandInit);
    SetPacketDword(packet, InitDevHlp, kernelcore::KernelDevHlpEntry);
    // INIT runs in the system's own context.
    const ProcessId caller = KernelCurrentProcess();
    KernelSetCurrentProcess(SystemProcess);
    driver.InitStatus = RunStrategy(driver, packet);
    KernelSetCurrentProcess(caller);
    // The code end shares offset 14 with the DevHlp entry passed in, so a driver that never writes
    // it leaves the low word of that entry here.
    driver.CodeEnd = PacketWord(packet, InitCodeEnd);
    driver.DataEnd = PacketWord(packet, InitDataEnd);
    if ((driver.InitStatus & StatusError) == 0) RegisterCharacterDevice(driver, registerDevice);
}

const LoadedDriver* FindDevice(const char* name)
{
    for (int i = 0; i < DriverCount; ++i) {
        if (Drivers[i].HasDevice && kernelcore::SameDeviceName(Drivers[i].DeviceName, name)) return &Drivers[i];
    }
    return nullptr;
}

}  // namespace

void KernelBoot(const KernelOptions& options)
{
    if (Booted) KernelShutdown();
    DriverCount = 0;
    UnregisterDevice = options.UnregisterDevice;
    kernelcore::SetConsole(options.Console, options.ConsoleContext);
    // Null list entries take no slot, and drivers beyond the eighth loaded one are ignored.
    for (int i = 0; i < options.DriverCount && DriverCount < DriverSlots; ++i) {
        if (options.Drivers[i] == nullptr) continue;
        LoadedDriver& driver = Drivers[DriverCount++];
        driver = LoadedDriver{};
        driver.Image = options.Drivers[i];
        Load(driver, options.RegisterDevice);
    }
    // Started after the last INIT, so the timer source brings no ticks while drivers are still
    // initialising.
    kernelcore::StartTimer(options.Timer, options.TickMicroseconds);
    Booted = true;
}

void KernelShutdown()
{
    // Ticks stop and blocked waits are ended before the tables they may depend on are cleared.
    kernelcore::StopTimer();
    kernelcore::InterruptAll();
    for (int i = 0; i < DriverCount; ++i) {
        if (Drivers[i].HasDevice && UnregisterDevice != nullptr) UnregisterDevice(Drivers[i].DeviceName);
        Drivers[i] = LoadedDriver{};
    }
    DriverCount = 0;
    kernelcore::ResetIdc();
    kernelcore::ResetSelectors();
    kernelcore::SetConsole(nullptr, nullptr);
    Booted = false;
}

uint16_t KernelInitStatus(int driver)
{
    return driver >= 0 && driver < DriverCount ? Drivers[driver].InitStatus : 0;
}

uint16_t KernelInitCodeEnd(int driver)
{
    return driver >= 0 && driver < DriverCount ? Drivers[driver].CodeEnd : 0;
}

uint16_t KernelInitDataEnd(int driver)
{
    return driver >= 0 && driver < DriverCount ? Drivers[driver].DataEnd : 0;
}

uint16_t KernelSendRequest(const char* deviceName, RequestPacket& packet)
{
    const LoadedDriver* driver = FindDevice(deviceName);
    if (driver == nullptr) return StatusUnknownCommand;
    return RunStrategy(*driver, packet);
}

APIRET KernelStatusResult(uint16_t status)
{
    if ((status & StatusError) == 0) return NO_ERROR;
    // Status 0x8103 has error code 3 and gives 19 + 3 = 22; 0x8111 gives 19 + 17 = 36.
    return DeviceErrorBase + (status & StatusErrorCodeMask);
}
