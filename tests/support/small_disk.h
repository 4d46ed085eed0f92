#pragma once
// A folder on a small disk of its own (a tmpfs mounted for the scope), to
// show what a full disk does to the files written there. Mounting needs
// the right to (root); without it the disk is not mounted and why_not says
// why, for the test to skip.
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace vyx::test {

class small_disk {
  public:
    // size as mount takes it ("1m", "256k").
    small_disk(const std::string& path, const std::string& size) : path_(path) {
        std::filesystem::create_directories(path);
        if (::mount("tmpfs", path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::strerror(errno);
    }
    ~small_disk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    small_disk(const small_disk&) = delete;
    small_disk& operator=(const small_disk&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& why_not() const { return why_; }

  private:
    std::string path_, why_;
    bool mounted_ = false;
};

}  // namespace vyx::test
