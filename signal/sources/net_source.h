#pragma once
// The network receiver as a source: connects the client at the working sample rate of its bandwidth
// and takes one block of 32,768 int16 I/Q values per pass (the client's wait is bounded). Called
// under the stream agent's lock.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "signal/net/net_receiver.h"
#include "signal/sources/block_source.h"
#include "signal/sources/stream_owner.h"

// The receiver's ports: its defaults in the program, free ports in tests.
struct StreamAgentPorts {
    int receiverTcpPort = CNetReceiver::kDefaultTcpPort;
    int receiverUdpPort = NS_SOCKET::CSocketComm::kDefaultUdpPort;
};

class CNetSource : public IBlockSource {
public:
    static constexpr std::size_t kBlockValues = NS_SOCKET::CSocketManager::kBlockValues;
    static_assert(kBlockValues == sources::kBlockValues, "one network block is one ring-1 block");
    // The working sample rate per bandwidth index (0, 1, any other).
    static constexpr int kRate500k = 640000;
    static constexpr int kRate1M = 1280000;
    static constexpr int kRateOther = 500000;

    CNetSource(IStreamAgentOwner& owner, StreamAgentPorts ports);

    // Sets the owner's working sample rate from the bandwidth index and connects to the owner's
    // receiver address: 1 when connected. A malformed address adds its message to `messages`.
    int Open(std::vector<std::string>& messages);
    void Close() { receiver_.Close(); }
    CNetReceiver& Receiver() { return receiver_; }

    bool ReadRaw() override { return receiver_.ReadBlock(raw_.data()); }
    void ToRing(std::size_t index, const sources::CSampleTable& table, sources::CDcBlocker& dc,
                float* out) override;
    const void* RawData() const override { return raw_.data(); }
    std::size_t RawBytes() const override { return raw_.size() * sizeof(std::int16_t); }

private:
    IStreamAgentOwner& owner_;
    int tcpPort_;
    CNetReceiver receiver_;
    std::vector<std::int16_t> raw_;
};
