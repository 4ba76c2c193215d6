#pragma once
// The core's base components, registered for scenes and templates.
void RegisterCoreBaseComponents();
