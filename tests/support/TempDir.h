#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace zestrons::testing {

// A fresh directory under /tmp, removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zestrons-test-XXXXXX").string();
        _path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { Remove(); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return _path; }
    // Removes the directory now (a death test's child, which ends without destructors).
    void Remove() const {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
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

// Sets an environment variable for the length of a test and puts back what it was.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, const std::string& value) : _name(std::move(name)) {
        const char* old = std::getenv(_name.c_str());
        _had = old != nullptr;
        if (_had) _old = old;
        ::setenv(_name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (_had) {
            ::setenv(_name.c_str(), _old.c_str(), 1);
        } else {
            ::unsetenv(_name.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string _name, _old;
    bool _had = false;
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
