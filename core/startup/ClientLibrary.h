#pragma once
// The client library's one-time registrations: every component class of the system, under its
// class name with its scene fields, so scenes and templates can create them.

class ClientLibrary {
 public:
  // Registers everything once; later calls do nothing. Hosts and tests call it before loading a
  // scene.
  static void Register();
};
