#pragma once
// The file source: loads the recording named by the dialog's path field (with its checks, the
// file-information texts and the time-graph preview) and reads it 65,536 values at a time, each
// read making two ring-1 blocks. Called under the stream agent's lock.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "signal/sources/block_source.h"
#include "signal/sources/stream_owner.h"
#include "signal/sources/wave_player.h"

class CFileSource : public IBlockSource {
public:
    explicit CFileSource(IStreamAgentOwner& owner);

    // Loads the owner's file path: 1 when the file can be played, else 0. Messages for the user are
    // appended to `messages`; the information texts and the preview go to the owner at once.
    int Load(std::vector<std::string>& messages);
    // Releases a loaded file.
    void Close();
    CWavePlayer& Player() { return player_; }

    // Paces to real time; a player that cannot read pauses. A read also moves the time graph's play
    // position.
    bool ReadRaw() override;
    std::size_t BlockCount() const override { return 2; }
    void ToRing(std::size_t index, const sources::CSampleTable& table, sources::CDcBlocker& dc,
                float* out) override;
    // The read's words (8-bit files widened to 0..255), as the words lie in memory.
    const void* RawData() const override { return raw_.data(); }
    std::size_t RawBytes() const override { return raw_.size() * sizeof(std::uint16_t); }

private:
    IStreamAgentOwner& owner_;
    CWavePlayer player_;
    std::vector<std::uint16_t> raw_;
};
