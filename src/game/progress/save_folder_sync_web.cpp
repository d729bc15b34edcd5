#include <emscripten.h>

#include <memory>

#include "engine/core/log.hpp"
#include "game/progress/save_folder_sync.hpp"

// The browser's storage answers a sync between frames: the answer comes back here, to the one
// waiting for it. A storage the browser refuses (full, or private mode) is a full disk to the
// game, whatever the browser calls it.
extern "C" EMSCRIPTEN_KEEPALIVE void springshot_save_folder_synced(void* waiting, int refused) {
    const std::unique_ptr<SaveFolderSynced> synced(static_cast<SaveFolderSynced*>(waiting));
    const std::error_code error =
        refused ? std::make_error_code(std::errc::no_space_on_device) : std::error_code{};
    if (*synced) {
        (*synced)(error);
    } else if (error) {
        engine::log::Debug("the browser's storage refused a save: {}", error.message());
    }
}

// The page's storage folder lives in memory, mounted over IndexedDB: the browser's storage
// takes the whole folder at once, in a transaction of its own started here.
void SyncSaveFolder(const std::filesystem::path&, SaveFolderSynced synced) {
    // Owned by the answer from here on (springshot_save_folder_synced).
    auto waiting = std::make_unique<SaveFolderSynced>(std::move(synced));
    // The body is JavaScript, which the formatter would break apart.
    // clang-format off
    EM_ASM({
        FS.syncfs(false, function(error) { _springshot_save_folder_synced($0, error ? 1 : 0); });
    }, waiting.release());
    // clang-format on
}
