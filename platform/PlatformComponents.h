#pragma once
// The platform subsystem's components, registered for scenes and templates.
void RegisterPlatformComponents();
