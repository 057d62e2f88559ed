#pragma once
// Whether a wait for a store that another program holds is to be given up: a stop asked for while
// the values load at start is acted on at once, not once the store frees.

namespace swaptide {

// `calledOff` is asked while a busy store is waited for, from the thread that waits; nullptr
// restores waiting it out. Only a function safe to call at any moment will do.
void SetStoreWaitCalledOff(bool (*calledOff)());

bool StoreWaitCalledOff();

}  // namespace swaptide
