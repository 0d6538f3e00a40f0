/*
 * Controls a network receiver through text commands and reads its I/Q stream from a ring. Connect
 * comes before Tune, because the tuning commands name the stored address and SendCommand drops
 * text while disconnected. ReadBlock then takes whole blocks from the ring until Close.
 */
#include "signal/net/net_receiver.h"

#include <charconv>
#include <cstring>

#include "signal/net/receiver_address.h"

namespace {
constexpr const char* kDeleteAll = "TRAC:UDP:DEL ALL";
constexpr std::size_t kBlockValues = NS_SOCKET::CSocketManager::kBlockValues;
}  // namespace

CNetReceiver::CNetReceiver(int udpPort) : socket_(udpPort) {}

bool CNetReceiver::Connect(const std::string& address, const std::string& port) {
    // A new connection starts from nothing: the old control socket, thread and stream socket go.
    socket_.StopComm();
    // A refused address still ends the old connection. Accepted ones hold no quote character, so
    // they fit inside the quoted TAG and FLAG commands.
    if (!NS_SOCKET::IsValidReceiverAddress(address)) return false;
    if (!socket_.ConnectTo(address, port)) return false;
    address_ = address;
    SendCommand(kDeleteAll);
    if (socket_.OpenUdp() != 1 || !socket_.StartReceiveThread()) {
        // Without the stream the source cannot deliver anything: report it as not open.
        socket_.StopComm();
        return false;
    }
    return true;
}

std::string CNetReceiver::FrequencyCommand(double mhz) {
    char number[64];
    // to_chars ignores the locale, so 145.5 always gives "FREQ 145.500E6" with a decimal point.
    const auto result = std::to_chars(number, number + sizeof number, mhz, std::chars_format::fixed, 3);
    std::string text = "FREQ ";
    text.append(number, result.ec == std::errc() ? result.ptr : number);
    text += "E6\r\n";
    return text;
}

int CNetReceiver::Tune(double mhz) {
    const std::string port = std::to_string(socket_.UdpPort());
    SendCommand(kDeleteAll);
    SendCommand(FrequencyCommand(mhz));
    // Resending the stored index applies a bandwidth that was chosen while disconnected.
    SetBandwidth(bandwidthIndex_);
    SendCommand("SENSe:FREQuency:FIXed:AFC OFF");
    SendCommand("SYST:IF:REM:MODE SHORT");
    SendCommand("DISP:MENU IQ");
    SendCommand("SENS:DEM IQ");
    SendCommand(kDeleteAll);
    SendCommand("TRAC:UDP:TAG '" + address_ + "'," + port + ",IF");
    SendCommand("TRAC:UDP:FLAG '" + address_ + "'," + port + ",'VOLT:AC','FREQ:RX'");
    // Each tune returns the attenuation to 5 dB, replacing any value set since the last one.
    SetAttenuation(kTuneAttenuationDb);
    return 1;
}

void CNetReceiver::SetBandwidth(int index) {
    bandwidthIndex_ = index;
    SendCommand(index != 0 ? "BWID 1000000" : "BWID 500000");
}

void CNetReceiver::SetAttenuation(int db) { SendCommand("INPut:ATTenuation " + std::to_string(db)); }

void CNetReceiver::SendCommand(const std::string& text) {
    if (!socket_.IsConnected()) return;
    std::string bytes = text;
    bytes += "\r\n";
    // The terminating NUL goes along, as the receiver's clients have always sent it.
    socket_.WriteComm(bytes.c_str(), bytes.size() + 1, kCommandWaitMs);
}

bool CNetReceiver::ReadBlock(std::int16_t* buffer) {
    // The size is in bytes: buffer must hold 32768 values, or 65536 bytes.
    return socket_.Ring().PopBlock(buffer, kBlockValues * sizeof(std::int16_t), kReadWaitMs);
}

void CNetReceiver::Close() {
    // The list is cleared first, while the control socket can still carry the command.
    SendCommand(kDeleteAll);
    socket_.StopComm();
}
