// The system table and the services behind it, as far as we use them.
#pragma once

#include "uefi/firmware/guid.h"
#include "uefi/firmware/types.h"

struct efi_device_path;
struct efi_simple_text_input_protocol;
struct efi_simple_text_output_protocol;

inline constexpr uint32_t EFI_PAGE_SIZE = 4096;

enum class efi_memory_type : uint32_t { loader_data = 2, conventional = 7, acpi_reclaim = 9 };
enum class efi_allocate_type : uint32_t { max_address = 1, address = 2 };
enum class efi_locate_search_type : uint32_t { by_protocol = 2 };
enum class efi_timer_delay : uint32_t { relative = 2 };

inline constexpr uint64_t EFI_MEMORY_XP = 0x4000;
inline constexpr uint64_t EFI_MEMORY_RO = 0x20000;
inline constexpr uint64_t EFI_MEMORY_HOT_PLUGGABLE = 0x100000;
inline constexpr uint64_t EFI_MEMORY_RUNTIME = uint64_t{1} << 63;

// A firmware's descriptors may be longer than this.
struct efi_memory_descriptor {
    efi_memory_type Type;
    efi_physical_address PhysicalStart;
    uint64_t VirtualStart;
    uint64_t NumberOfPages;
    uint64_t Attribute;
};

EFI_ASSERT_OFFSET(efi_memory_descriptor, PhysicalStart, 8);
EFI_ASSERT_SIZE(efi_memory_descriptor, 40);

struct efi_table_header {
    uint64_t Signature;
    uint32_t Revision;
    uint32_t HeaderSize;
    uint32_t CRC32;
    uint32_t Reserved;
};

inline constexpr uint32_t EVT_TIMER = 0x80000000;

struct efi_boot_services {
    efi_table_header Hdr;
    efi_unused RaiseTPL, RestoreTPL;
    efi_status (*AllocatePages)(efi_allocate_type, efi_memory_type, efi_uintn pages,
                                efi_physical_address* memory);
    efi_status (*FreePages)(efi_physical_address memory, efi_uintn pages);
    efi_status (*GetMemoryMap)(efi_uintn* size, efi_memory_descriptor* map, efi_uintn* key,
                               efi_uintn* descriptor_size, uint32_t* descriptor_version);
    efi_status (*AllocatePool)(efi_memory_type, efi_uintn size, void** buffer);
    efi_status (*FreePool)(void* buffer);
    efi_status (*CreateEvent)(uint32_t type, efi_uintn notify_tpl, efi_unused notify_function,
                              void* notify_context, efi_event* event);
    efi_status (*SetTimer)(efi_event, efi_timer_delay, uint64_t units_of_100_ns);
    efi_status (*WaitForEvent)(efi_uintn count, efi_event* events, efi_uintn* index);
    efi_unused SignalEvent;
    efi_status (*CloseEvent)(efi_event);
    efi_unused CheckEvent, InstallProtocolInterface, ReinstallProtocolInterface,
        UninstallProtocolInterface;
    efi_status (*HandleProtocol)(efi_handle, const efi_guid* protocol, void** interface);
    efi_unused Reserved, RegisterProtocolNotify;
    efi_status (*LocateHandle)(efi_locate_search_type, const efi_guid* protocol, void* search_key,
                               efi_uintn* size, efi_handle* buffer);
    efi_status (*LocateDevicePath)(const efi_guid* protocol, const efi_device_path** path,
                                   efi_handle* device);
    efi_status (*InstallConfigurationTable)(const efi_guid* guid, void* table);
    efi_unused LoadImage, StartImage, Exit, UnloadImage;
    efi_status (*ExitBootServices)(efi_handle image, efi_uintn map_key);
    efi_unused GetNextMonotonicCount;
    efi_status (*Stall)(efi_uintn microseconds);
    efi_unused SetWatchdogTimer, ConnectController;
    efi_status (*DisconnectController)(efi_handle controller, efi_handle driver, efi_handle child);
    efi_unused OpenProtocol, CloseProtocol, OpenProtocolInformation, ProtocolsPerHandle,
        LocateHandleBuffer;
    efi_status (*LocateProtocol)(const efi_guid* protocol, void* registration, void** interface);
};

EFI_ASSERT_OFFSET(efi_boot_services, AllocatePages, 0x20);
EFI_ASSERT_OFFSET(efi_boot_services, CloseEvent, 0x44);
EFI_ASSERT_OFFSET(efi_boot_services, HandleProtocol, 0x58);
EFI_ASSERT_OFFSET(efi_boot_services, LocateHandle, 0x64);
EFI_ASSERT_OFFSET(efi_boot_services, ExitBootServices, 0x80);
EFI_ASSERT_OFFSET(efi_boot_services, Stall, 0x88);
EFI_ASSERT_OFFSET(efi_boot_services, DisconnectController, 0x94);
EFI_ASSERT_OFFSET(efi_boot_services, LocateProtocol, 0xac);

constexpr efi_guid EFI_GLOBAL_VARIABLE = "8be4df61-93ca-11d2-aa0d-00e098032b8c"_guid;
inline constexpr uint32_t EFI_VARIABLE_NON_VOLATILE = 1;

struct efi_runtime_services {
    efi_table_header Hdr;
    efi_unused GetTime, SetTime, GetWakeupTime, SetWakeupTime;
    efi_status (*SetVirtualAddressMap)(efi_uintn size, efi_uintn descriptor_size,
                                       uint32_t descriptor_version, efi_memory_descriptor* map);
    efi_unused ConvertPointer;
    efi_status (*GetVariable)(const char16_t* name, const efi_guid* vendor, uint32_t* attributes,
                              efi_uintn* size, void* data);
    efi_unused GetNextVariableName;
    efi_status (*SetVariable)(const char16_t* name, const efi_guid* vendor, uint32_t attributes,
                              efi_uintn size, const void* data);
};

EFI_ASSERT_OFFSET(efi_runtime_services, SetVirtualAddressMap, 0x28);
EFI_ASSERT_OFFSET(efi_runtime_services, GetVariable, 0x30);
EFI_ASSERT_OFFSET(efi_runtime_services, SetVariable, 0x38);

constexpr efi_guid EFI_RT_PROPERTIES_TABLE_GUID = "eb66918a-7eef-402a-842e-931d21c38ae9"_guid;
inline constexpr uint32_t EFI_RT_SUPPORTED_SET_VIRTUAL_ADDRESS_MAP = 0x80;

struct efi_rt_properties_table {
    uint16_t Version;
    uint16_t Length;
    uint32_t RuntimeServicesSupported;
};

constexpr efi_guid EFI_DTB_TABLE_GUID = "b1b621d5-f19c-41a5-830b-d9152c69aae0"_guid;

struct efi_configuration_table {
    efi_guid VendorGuid;
    void* VendorTable;
};

EFI_ASSERT_SIZE(efi_configuration_table, 20);

inline constexpr uint64_t EFI_SYSTEM_TABLE_SIGNATURE = 0x5453595320494249; // "IBI SYST"

struct efi_system_table {
    efi_table_header Hdr;
    efi_unused FirmwareVendor;
    uint32_t FirmwareRevision;
    efi_handle ConsoleInHandle;
    efi_simple_text_input_protocol* ConIn;
    efi_handle ConsoleOutHandle;
    efi_simple_text_output_protocol* ConOut;
    efi_unused StandardErrorHandle, StdErr;
    efi_runtime_services* RuntimeServices;
    efi_boot_services* BootServices;
    efi_uintn NumberOfTableEntries;
    efi_configuration_table* ConfigurationTable;
};

EFI_ASSERT_OFFSET(efi_system_table, ConOut, 0x2c);
EFI_ASSERT_OFFSET(efi_system_table, BootServices, 0x3c);
EFI_ASSERT_SIZE(efi_system_table, 0x48);
