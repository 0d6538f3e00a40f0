#pragma once
// The TETRA decoder's two log files in the working directory (or a folder a test names):
// "TrafficLog.txt" takes the call set-up lines and the short-data lines always, "LogOutput.txt"
// takes every piece of the decoder log while the "Save Output" switch is on. Each text is appended
// through the shared CR LF helper, the file opened and closed per text; a file that cannot be
// written is skipped silently.

#include <atomic>
#include <string>

#include "decoders/tetra/tetra_outputs.h"

inline constexpr const char* kTetraDecoderLogFile = "LogOutput.txt";
inline constexpr const char* kTetraTrafficLogFile = "TrafficLog.txt";

class CTetraLogFiles : public ITetraLog, public ITetraTrafficLog {
public:
    // folder: "" for the working directory, else a folder path ending in '/'.
    explicit CTetraLogFiles(std::string folder = {});

    // Toggled by the user-interface thread, read by the decode thread.
    void SetSaveOutput(bool on) { saveOutput_.store(on ? 1 : 0, std::memory_order_relaxed); }
    bool SaveOutput() const { return saveOutput_.load(std::memory_order_relaxed) != 0; }

    void Write(const char* text) override;    // the decoder log
    void Traffic(const char* text) override;  // the traffic log

private:
    std::string decoderLog_;
    std::string trafficLog_;
    std::atomic<int> saveOutput_{0};
};
