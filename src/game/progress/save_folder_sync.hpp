#pragma once
// Makes a save just renamed into its folder last: the platform's own step (the desktop flushes
// the folder through a power loss; the web copies the folder into the browser's storage, which
// answers later). `synced`, when given, is told once the folder lasts, or with the error that
// kept it from lasting: at once on the desktop, on the web when the browser's storage answers.

#include <filesystem>
#include <functional>
#include <system_error>

using SaveFolderSynced = std::function<void(std::error_code)>;

void SyncSaveFolder(const std::filesystem::path& folder, SaveFolderSynced synced = {});
