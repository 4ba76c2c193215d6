#pragma once
// Registers the example components and test tools with the component registry, for the test
// scenes of examples/ (once is enough; again is harmless).
void RegisterPlatformExamplesComponents();
