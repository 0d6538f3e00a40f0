#include "signal/sources/if_recording.h"

#include <charconv>

#include "platform/regular_file.h"

std::string CIfRecording::MakeFileName(std::time_t when, double sampleRateHz) {
    std::tm local{};
    char date[32] = "0000_00_00";
    char clock[32] = "00;00;00";
    if (localtime_r(&when, &local)) {
        std::strftime(date, sizeof date, "%Y_%m_%d", &local);
        std::strftime(clock, sizeof clock, "%H;%M;%S", &local);
    }
    // The C locale's decimal point whatever the process locale, as in every name we write.
    char mhz[64];
    const auto r = std::to_chars(mhz, mhz + sizeof mhz, sampleRateHz / 1e6, std::chars_format::fixed, 3);
    std::string name = "../IF DATA/";
    name += date;
    name += "__";
    name += clock;
    name += '_';
    name.append(mhz, r.ec == std::errc() ? r.ptr : mhz);
    name += "M.iq";
    return name;
}

bool CIfRecording::Start(const std::string& fileName) {
    if (file_) return false;
    file_ = platform::OpenRegularFile(fileName, platform::FileAccess::Replace);
    return file_ != nullptr;
}

void CIfRecording::Stop() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void CIfRecording::Append(const void* data, std::size_t bytes) {
    if (file_) std::fwrite(data, 1, bytes, file_);
}
