// The two exports and the process-wide decoder state.
#include "speechlib/vostrel.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "speechlib/decode_frame.h"
#include "speechlib/decoder_state.h"
#include "speechlib/quantiser_tables.h"
#include "speechlib/table_file.h"

namespace {

// Zero until the first Init_DecoderS; decoding before it is safe but meaningless.
vostrel::DecoderState g_state;
vostrel::QuantiserTables g_tables;
bool g_tablesChosen = false;

// Directory of this library, with a trailing '/', or empty when it cannot be found.
std::string LibraryDirectory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Init_DecoderS), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    const std::string path(info.dli_fname);
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The first table file found is used; a malformed one is reported and the built-in tables stay.
void ChooseTables() {
    vostrel::BuildDefaultTables(g_tables);
    const std::string candidates[] = {LibraryDirectory() + vostrel::kTableFileName,
                                      std::string("./") + vostrel::kTableFileName};
    for (const std::string& path : candidates) {
        std::string error;
        switch (vostrel::LoadTableFile(path, g_tables, error)) {
        case vostrel::TableFileResult::Loaded:
            return;
        case vostrel::TableFileResult::Refused:
            std::fprintf(stderr, "vostrel: table file %s refused (%s); using the built-in tables\n",
                         path.c_str(), error.c_str());
            return;
        case vostrel::TableFileResult::Absent:
            break;
        }
    }
}

}  // namespace

extern "C" {

VOSTREL_API void Init_DecoderS() {
    if (!g_tablesChosen) {
        g_tablesChosen = true;
        ChooseTables();
    }
    vostrel::ResetDecoderState(g_state);
}

VOSTREL_API void DecodeDataS(const std::int16_t* frame, std::int16_t* pcm, int& count) {
    vostrel::DecodeSpeechFrame(g_state, g_tables, frame, pcm);
    count = vostrel::kFrameLength;
}
}
