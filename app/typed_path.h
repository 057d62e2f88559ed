#pragma once
// A path as the user meant it when it came with what a copy adds around it: Explorer's "Copy as
// path" quotes it, a terminal may quote it and leave a space after it. The field keeps what was
// typed; the passes and the watch use this.

#include <string>
#include <string_view>

namespace swaptide {

// `typed` without the spaces, tabs and line breaks around it, and then without one pair of
// matching double or single quotes around the rest.
std::string PathAsMeant(std::string_view typed);

}  // namespace swaptide
