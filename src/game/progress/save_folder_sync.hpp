#pragma once
// Makes a save just renamed into its folder last: the platform's own step (the desktop flushes
// the folder through a power loss; the web copies the folder into the browser's storage).

#include <filesystem>

void SyncSaveFolder(const std::filesystem::path& folder);
