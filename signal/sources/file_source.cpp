#include "signal/sources/file_source.h"

#include "platform/sleep.h"
#include "signal/sources/wave_file_info.h"
#include "signal/sources/wave_preview.h"

static_assert(CWavePlayer::kReadValues == 2 * sources::kBlockValues, "one read is two ring-1 blocks");

CFileSource::CFileSource(IStreamAgentOwner& owner) : owner_(owner), raw_(CWavePlayer::kReadValues) {}

int CFileSource::Load(std::vector<std::string>& messages) {
    player_.ClearLoop();
    owner_.SetFileInfoText(FileInfoField::Rate, sources::kLoadingText);
    owner_.SetFileInfoText(FileInfoField::Bits, sources::kEmptyInfoText);
    owner_.SetFileInfoText(FileInfoField::Duration, sources::kEmptyInfoText);

    const WaveLoadStatus status = player_.Open(owner_.FilePath());
    if (status != WaveLoadStatus::Ok) {
        messages.emplace_back(sources::LoadFailureMessage(status));
        owner_.SetFileInfoText(FileInfoField::Rate, sources::kEmptyInfoText);
        return 0;
    }
    const CWave& wave = player_.Wave();
    const std::vector<std::string> problems = sources::WaveFileProblems(wave, player_.ValueCount());
    if (!problems.empty()) {
        messages.insert(messages.end(), problems.begin(), problems.end());
        return 0;
    }

    if (sources::DrawWavePreview(owner_.TimePreview(), wave, player_.ValueCount())) {
        owner_.SetWorkingSampleRate(wave.SampleRate());
    }
    const sources::WaveFileInfo info =
        sources::DescribeWaveFile(wave.SampleRate(), wave.BitsPerSample(), player_.ValueCount());
    owner_.SetFileInfoText(FileInfoField::Rate, info.rate);
    owner_.SetFileInfoText(FileInfoField::Bits, info.bits);
    owner_.SetFileInfoText(FileInfoField::Duration, info.duration);
    return 1;
}

void CFileSource::Close() {
    if (player_.IsOpen()) player_.Close();
}

bool CFileSource::ReadRaw() {
    if (!player_.ReadBlock(raw_.data())) {
        platform::SleepMs(kFailedReadSleepMs);  // no file open, or it stopped reading: do not spin
        return false;
    }
    if (player_.ValueCount() > 0) {
        owner_.TimePreview().SetPosition(static_cast<double>(player_.Position()) /
                                         static_cast<double>(player_.ValueCount()));
    }
    return true;
}

void CFileSource::ToRing(std::size_t index, const sources::CSampleTable& table, sources::CDcBlocker& dc,
                         float* out) {
    const bool eightBit = player_.BitsPerSample() == sources::kFileBitsLow;
    sources::FileHalfToRing(table, dc, raw_.data() + index * sources::kBlockValues, eightBit, out);
}
