#pragma once
// Registers the loading screen's components, so its view templates can name them.
void RegisterAssetsLoadingComponents();
