/*
 * Test helpers that tie file-system state to a scope. TempDir makes a uniquely named directory in
 * the system temporary directory, builds paths inside it with operator/, writes and reads whole
 * files as raw bytes, and removes the whole tree when destroyed. CwdGuard saves the working
 * directory on construction and sets it back on destruction. Neither can be copied, so each
 * clean-up runs once.
 */
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zestrons::testing {

// A fresh directory under /tmp, removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zplatformXXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer of the
        // string.
        _path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(*this / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(*this / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::string _path;
};

// Restores the working directory when the test ends.
class CwdGuard {
  public:
    CwdGuard() : _saved(std::filesystem::current_path()) {}
    ~CwdGuard() {
        std::error_code ec;
        std::filesystem::current_path(_saved, ec);
    }
    CwdGuard(const CwdGuard&) = delete;
    CwdGuard& operator=(const CwdGuard&) = delete;

  private:
    std::filesystem::path _saved;
};

}  // namespace zestrons::testing
