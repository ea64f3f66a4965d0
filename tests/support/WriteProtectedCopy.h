#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/TestFiles.h"

namespace vorla::test {

// A copy of a file that cannot be opened for writing, also by root: in a read-only mount
// where the test may mount one, else by its permission bits.
class WriteProtectedCopy {
public:
    WriteProtectedCopy(const TempDir& dir, const std::string& source, const std::string& name = "textdb_en.def")
        : folder_(dir.File("protected")) {
        ::mkdir(folder_.c_str(), 0755);
        path_ = folder_ + "/" + name;
        mounted_ = RunningAsRoot() && ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") == 0;
        WriteBytes(path_, ReadBytes(source));
        if (mounted_) {
            ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr);
        } else {
            ::chmod(path_.c_str(), 0444);
        }
    }
    ~WriteProtectedCopy() {
        if (mounted_) ::umount(folder_.c_str());
    }
    const std::string& Path() const { return path_; }
    // Whether the file really can't be opened for writing here.
    bool Protected() const { return ::access(path_.c_str(), W_OK) != 0; }

private:
    std::string folder_;
    std::string path_;
    bool mounted_ = false;
};

}  // namespace vorla::test
