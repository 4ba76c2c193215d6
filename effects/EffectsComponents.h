#pragma once
// The effects subsystem's components, registered for scenes and templates.
void RegisterEffectsComponents();
