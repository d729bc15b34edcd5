#include <fcntl.h>
#include <unistd.h>

#include "game/progress/save_folder_sync.hpp"

// The rename itself lives in the folder: flushing the folder makes it last through a power loss.
void SyncSaveFolder(const std::filesystem::path& folder, SaveFolderSynced synced) {
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (synced) synced({});
}
