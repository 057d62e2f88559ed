#pragma once
// The arrival watch on Windows: ReadDirectoryChangesW, overlapped, whose completion signals an
// event that the message loop waits on beside its messages; no thread of its own.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/directory_watch.h"

namespace swaptide {

class ArrivalWatch : public DirectoryWatch {
 public:
  explicit ArrivalWatch(Listener listener);
  ~ArrivalWatch() override;
  ArrivalWatch(const ArrivalWatch&) = delete;
  ArrivalWatch& operator=(const ArrivalWatch&) = delete;

  // `path` is WTF-8, as the core holds names.
  void Watch(const std::string& path, std::string_view prefix) override;
  void Stop() override;

  // Signalled when the system has reported changes; never while no watch is set up. The loop
  // that waits on it calls Service.
  HANDLE Event() const { return event_; }
  // Reads what the system reported, asks for the next changes and then tells the listener. Does
  // nothing while the read is still pending.
  void Service();

 private:
  // Asks for the next batch of changes; false with the system's error when it cannot.
  bool Request(DWORD& error);
  // The arrivals under the prefix that the batch of `bytes` in the buffer names.
  std::vector<std::string> ArrivedNames(DWORD bytes);
  // After an overflow: whether any entry under the prefix stands in the directory.
  bool HoldsPrefixEntry() const;
  void Close();

  const Listener listener_;
  const HANDLE event_;
  HANDLE directory_ = INVALID_HANDLE_VALUE;
  std::string prefix_;
  std::wstring prefixMask_;  // the directory's entries under the prefix, as a search mask
  // The last old name of a rename was under the prefix; its new name may come in the next batch.
  bool renamedFromPrefix_ = false;
  OVERLAPPED overlapped_{};
  // FILE_NOTIFY_INFORMATION records are DWORD-aligned; 64 KB is the most a network share takes.
  static constexpr DWORD kBufferBytes = 64 * 1024;
  std::unique_ptr<DWORD[]> buffer_;
};

}  // namespace swaptide
