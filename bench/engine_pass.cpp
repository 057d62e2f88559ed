#include "engine_pass.h"

#include "rename/file_system.h"
#include "rename/rename_pass.h"

namespace swaptide::bench {

void EnginePass(const std::string& dir, std::string_view from, std::string_view to) {
  RunRenamePass(*CreateSystemFileSystem(), QString::fromStdString(dir),
                QString::fromLatin1(from.data(), static_cast<qsizetype>(from.size())),
                QString::fromLatin1(to.data(), static_cast<qsizetype>(to.size())));
}

}  // namespace swaptide::bench
