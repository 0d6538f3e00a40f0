#include "decoders/tetra/tetra_log_files.h"

#include <utility>

#include "platform/text_file.h"

CTetraLogFiles::CTetraLogFiles(std::string folder)
    : decoderLog_(folder + kTetraDecoderLogFile), trafficLog_(std::move(folder) + kTetraTrafficLogFile) {}

void CTetraLogFiles::Write(const char* text) {
    if (SaveOutput()) platform::AppendText(decoderLog_, text);
}

void CTetraLogFiles::Traffic(const char* text) { platform::AppendText(trafficLog_, text); }
