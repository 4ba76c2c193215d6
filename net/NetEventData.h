#pragma once
// The event record a NetEventDispatcher hands to each listener, copied into every call.
#include <any>
#include <cstdint>

class NetEventDispatcher;

struct NetEventData {
  uint16_t eventType = 0;                   // the message id
  std::any data;                            // the connection's message record
  NetEventDispatcher* eventSource = nullptr;  // the dispatcher
};
