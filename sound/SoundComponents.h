#pragma once
// The sound subsystem's components, registered for scenes and templates.
void RegisterSoundComponents();
