/*
 * Moves the process into a fresh directory on construction, then back and deletes it on
 * destruction.
 */
#pragma once
// A unique temporary working directory for one test; the previous one is restored afterwards.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class ScopedTempCwd {
public:
    // The working directory is shared by the whole process, so scopes must nest.
    ScopedTempCwd() : old_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "marvind-test-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        dir_ = made ? made : old_.string();
        std::filesystem::current_path(dir_);
    }
    ~ScopedTempCwd() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        // With an error code, a failed removal does not throw from the destructor.
        std::filesystem::remove_all(dir_, ec);
    }
    const std::filesystem::path& Path() const { return dir_; }

private:
    std::filesystem::path old_;
    std::filesystem::path dir_;
};
