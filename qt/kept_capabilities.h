#pragma once
// What the program keeps of the capabilities it was started with.

namespace swaptide {

// Keeps CAP_LEASE, which lets the writer check take the kernel's lease on files of every owner
// (a lease for an instant, never a read or a write), and drops every other capability of an
// account that is not root, the ambient set too. Root is left as it is: its access is the
// operator's choice.
void DropUnneededCapabilities();

}  // namespace swaptide
