/*
 * Answers questions about the device by looking first at an injected value and then at the Linux
 * system itself. Injected values, memory figures and the clipboard text each live in a
 * function-local static, created on first use and shared by the whole process. Setters take effect
 * on the next query, since the getters check the overrides on each call. When the system cannot
 * answer, the getters return a fallback value or an empty result instead of reporting an error.
 */
#include "engine/runtime/SystemInfo.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <mutex>

namespace engine {
namespace {

// An engaged optional wins even when it holds an empty string or an empty list; only an empty
// optional lets the system's value through.
struct Overrides {
  std::optional<std::string> id, os, name, model;
  std::optional<std::vector<NetworkInterface>> interfaces;
  std::optional<bool> ipv6;
};
Overrides& overrides() {
  static Overrides o;
  return o;
}

std::string ReadMachineId() {
  // The first file with a non-empty first line wins; one that is absent or starts with an empty
  // line passes the turn to the next.
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string id;
    if (in && std::getline(in, id) && !id.empty()) return id;
  }
  return "n/a";
}

struct Memory {
  int64_t managedUsed = 0, managedHeap = 0, allocated = 0, reserved = 0;
};
Memory& memory() {
  static Memory m;
  return m;
}

std::string& clipboard() {
  static std::string c;
  return c;
}

}  // namespace

std::string SystemInfo::deviceUniqueIdentifier() {
  if (overrides().id) return *overrides().id;
  // Read once per process, the "n/a" fallback included. The override is checked before it, so
  // injecting a value later still works and resetting returns to this cached id.
  static const std::string id = ReadMachineId();
  return id;
}

std::string SystemInfo::operatingSystem() {
  if (overrides().os) return *overrides().os;
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release;
}

std::string SystemInfo::deviceName() {
  if (overrides().name) return *overrides().name;
  char buf[256] = {};
  // One byte is held back so that the zeroed buffer stays terminated even if a long host name is
  // cut without a terminator.
  if (gethostname(buf, sizeof buf - 1) != 0) return "";
  return buf;
}

std::string SystemInfo::deviceModel() {
  if (overrides().model) return *overrides().model;
  std::ifstream in("/sys/class/dmi/id/product_name");
  std::string model;
  if (in && std::getline(in, model) && !model.empty()) return model;
  return "PC";
}

std::vector<NetworkInterface> SystemInfo::networkInterfaces() {
  if (overrides().interfaces) return *overrides().interfaces;
  std::vector<NetworkInterface> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // Entries can come without an address; reading the family through a null pointer would crash.
    if (!a->ifa_addr || !a->ifa_name) continue;
    int fam = a->ifa_addr->sa_family;
    if (fam != AF_INET && fam != AF_INET6) continue;
    char text[INET6_ADDRSTRLEN] = {};
    const void* src = fam == AF_INET ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr)
                                     : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ifa_addr)->sin6_addr);
    if (!inet_ntop(fam, src, text, sizeof text)) continue;
    // The system lists one entry per address, so entries are grouped by name: "eth0" with an IPv4
    // and an IPv6 address becomes one interface with two addresses. The pointer is looked up
    // afresh for each entry because push_back may move the elements.
    NetworkInterface* ni = nullptr;
    for (auto& i : out)
      if (i.name == a->ifa_name) ni = &i;
    if (!ni) {
      out.push_back({a->ifa_name, {}});
      ni = &out.back();
    }
    ni->unicastAddresses.push_back(
        {text, fam == AF_INET ? AddressFamily::InterNetwork : AddressFamily::InterNetworkV6});
  }
  // Names and addresses were copied into strings above, so nothing returned points into the freed
  // list.
  freeifaddrs(list);
  return out;
}

bool SystemInfo::osSupportsIPv6() {
  if (overrides().ipv6) return *overrides().ipv6;
  // Being able to open the file is the whole test; its contents are not read.
  std::ifstream in("/proc/net/if_inet6");
  return static_cast<bool>(in);
}

void SystemInfo::SetDeviceUniqueIdentifier(std::optional<std::string> v) { overrides().id = std::move(v); }
void SystemInfo::SetOperatingSystem(std::optional<std::string> v) { overrides().os = std::move(v); }
void SystemInfo::SetDeviceName(std::optional<std::string> v) { overrides().name = std::move(v); }
void SystemInfo::SetDeviceModel(std::optional<std::string> v) { overrides().model = std::move(v); }
void SystemInfo::SetNetworkInterfaces(std::optional<std::vector<NetworkInterface>> v) {
  overrides().interfaces = std::move(v);
}
void SystemInfo::SetOsSupportsIPv6(std::optional<bool> v) { overrides().ipv6 = v; }
void SystemInfo::ResetOverrides() { overrides() = {}; }

int64_t Profiler::managedUsedSize() { return memory().managedUsed; }
int64_t Profiler::managedHeapSize() { return memory().managedHeap; }
int64_t Profiler::totalAllocatedMemory() { return memory().allocated; }
int64_t Profiler::totalReservedMemory() { return memory().reserved; }
void Profiler::SetMemory(int64_t managedUsed, int64_t managedHeap, int64_t allocated, int64_t reserved) {
  memory() = {managedUsed, managedHeap, allocated, reserved};
}

// The reference is to the stored text itself, so a later SetSystemCopyBuffer changes what a holder
// of it sees.
const std::string& GUIUtility::systemCopyBuffer() { return clipboard(); }
void GUIUtility::SetSystemCopyBuffer(const std::string& text) { clipboard() = text; }

}  // namespace engine
