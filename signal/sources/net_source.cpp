#include "signal/sources/net_source.h"

#include "signal/net/receiver_address.h"

CNetSource::CNetSource(IStreamAgentOwner& owner, StreamAgentPorts ports)
    : owner_(owner), tcpPort_(ports.receiverTcpPort), receiver_(ports.receiverUdpPort), raw_(kBlockValues) {}

int CNetSource::Open(std::vector<std::string>& messages) {
    const int index = receiver_.BandwidthIndex();
    owner_.SetWorkingSampleRate(index == 0 ? kRate500k : index == 1 ? kRate1M : kRateOther);
    const std::string address = NS_SOCKET::ReceiverAddressOrDefault(owner_.ReceiverAddress());
    if (!NS_SOCKET::IsValidReceiverAddress(address)) {
        messages.emplace_back(NS_SOCKET::kBadReceiverAddressMessage);
        return 0;
    }
    return receiver_.Connect(address, std::to_string(tcpPort_)) ? 1 : 0;
}

void CNetSource::ToRing(std::size_t, const sources::CSampleTable&, sources::CDcBlocker&, float* out) {
    sources::NetBlockToRing(raw_.data(), out);
}
