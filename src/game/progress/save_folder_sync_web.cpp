#include <emscripten.h>

#include "game/progress/save_folder_sync.hpp"

// The page's storage folder lives in memory, mounted over IndexedDB: the browser's storage
// takes the whole folder at once, in a transaction of its own started here. A storage the
// browser refuses (full, or private mode) is said once on the console, as a full disk would be.
void SyncSaveFolder(const std::filesystem::path&) {
    EM_ASM({
        FS.syncfs(
            false, function(error) {
                if (error && !Module.storageRefused) {
                    Module.storageRefused = true;
                    console.warn("springshot: cannot save to the browser's storage: " + error);
                }
            });
    });
}
