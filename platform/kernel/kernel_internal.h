// Shared by the files of platform/kernel: the table of kernel handles (files from CreateFileA,
// named mutexes) behind HANDLE, and the mapping of errno values onto the classic error codes.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/kernel.h"

namespace platform::kernel {

// Sets the classic last-error code that best describes `err` (an errno value).
void SetLastErrorFromErrno(int err);

// The file-fault test hook (FileFaultAfterBytes), for the file calls outside files.cpp:
// whether the armed fault is due now, and striking it (sets the last error, or kills the
// process); false when no fault is armed.
bool FileFaultDue();
bool StrikeFileFault();

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // Releases what the object holds; false (with the last error set) when that failed.
  virtual bool Close() = 0;
};

class FileObject final : public KernelObject {
 public:
  explicit FileObject(int fd) : fd_(fd) {}
  ~FileObject() override;
  bool Close() override;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Handles are small values that never equal a pointer of the program's (nor null, nor
// INVALID_HANDLE_VALUE); each names one object until CloseHandle.
HANDLE AddHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookUpHandle(HANDLE handle);
std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle);

// The abstract socket name (without its leading NUL) behind the named mutex `name` of user
// `uid`; empty when it would not fit a socket address.
std::string MutexSocketName(const char* name, uid_t uid);

}  // namespace platform::kernel
