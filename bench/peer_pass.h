#pragma once
// What an operator would script instead of the program: find piped into util-linux's rename.

#include <string>
#include <string_view>

namespace swaptide::bench {

// Runs `find DIR -maxdepth 1 -iname 'PREFIX*' -print0 | xargs -0 rename.ul -a -o FROM TO`
// through /bin/sh and waits for it. Throws when the pipeline fails.
void PeerPass(const std::string& dir, std::string_view from, std::string_view to);

}  // namespace swaptide::bench
