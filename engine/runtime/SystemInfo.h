#pragma once
// Device information: the unique id, the operating system's description, the device's name and
// the network interfaces with their unicast addresses, read from the system (machine id, uname,
// host name, getifaddrs) unless a test or the host injected a value.
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class AddressFamily { InterNetwork, InterNetworkV6 };

struct UnicastAddress {
  std::string address;  // text form ("192.168.0.2", "fe80::1")
  AddressFamily family = AddressFamily::InterNetwork;
};

struct NetworkInterface {
  std::string name;
  std::vector<UnicastAddress> unicastAddresses;
};

class SystemInfo {
 public:
  static std::string deviceUniqueIdentifier();
  static std::string operatingSystem();
  static std::string deviceName();
  // The hardware model ("iPhone15,2" on such a phone); the machine's product name here.
  static std::string deviceModel();
  // In the order the system lists them.
  static std::vector<NetworkInterface> networkInterfaces();
  static bool osSupportsIPv6();

  // Injection; none goes back to the system's value.
  static void SetDeviceUniqueIdentifier(std::optional<std::string> v);
  static void SetOperatingSystem(std::optional<std::string> v);
  static void SetDeviceName(std::optional<std::string> v);
  static void SetDeviceModel(std::optional<std::string> v);
  static void SetNetworkInterfaces(std::optional<std::vector<NetworkInterface>> v);
  static void SetOsSupportsIPv6(std::optional<bool> v);
  static void ResetOverrides();
};

// The memory figures of the running program in bytes. Headless: what a test or the host set, 0
// until then.
class Profiler {
 public:
  static int64_t managedUsedSize();
  static int64_t managedHeapSize();
  static int64_t totalAllocatedMemory();
  static int64_t totalReservedMemory();
  static void SetMemory(int64_t managedUsed, int64_t managedHeap, int64_t allocated, int64_t reserved);
};

// The system clipboard (headless: held in the process).
class GUIUtility {
 public:
  static const std::string& systemCopyBuffer();
  static void SetSystemCopyBuffer(const std::string& text);
};

}  // namespace engine
