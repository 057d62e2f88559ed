/*
 * Holds one process-wide callback, which can be swapped while another thread polls it.
 */
#include "settings/store_wait.h"

#include <atomic>

namespace swaptide {
namespace {

std::atomic<bool (*)()> g_calledOff{nullptr};

}  // namespace

void SetStoreWaitCalledOff(bool (*calledOff)()) { g_calledOff = calledOff; }

bool StoreWaitCalledOff() {
  // Loaded once, so a reset between test and call cannot yield null.
  bool (*const calledOff)() = g_calledOff;
  return calledOff && calledOff();
}

}  // namespace swaptide
