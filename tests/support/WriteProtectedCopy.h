#pragma once

#ifdef _WIN32
#include "platform/WindowsSupport.h"
#else
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>

#include "support/TestFiles.h"

namespace vorla::test {

#ifdef _WIN32

// A copy of a file that cannot be opened for writing: Windows' read-only attribute.
class WriteProtectedCopy {
public:
    WriteProtectedCopy(const TempDir& dir, const std::string& source, const std::string& name = "textdb_en.def")
        : path_(dir.File(name)) {
        WriteBytes(path_, ReadBytes(source));
        MakeReadOnly(path_);
    }
    const std::string& Path() const { return path_; }
    // Whether the file really can't be opened for writing here.
    bool Protected() const {
        const platform::windows::Handle file(::CreateFileW(platform::windows::Wide(path_, "Cannot open").c_str(),
                                                           GENERIC_WRITE, platform::windows::kShareAll, nullptr,
                                                           OPEN_EXISTING, platform::FILE_ATTRIBUTE_NORMAL, nullptr));
        return !file.Valid();
    }

private:
    std::string path_;
};

#else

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

#endif

}  // namespace vorla::test
