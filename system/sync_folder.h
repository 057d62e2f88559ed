#pragma once
// What makes an entry just made, renamed or removed in a folder last through a power cut.

#include <string>

namespace swaptide {

// fsync of the folder `path` ("/" when empty). False, with errno the failing call's, when it
// cannot be opened or synced.
bool SyncFolder(const std::string& path);

}  // namespace swaptide
