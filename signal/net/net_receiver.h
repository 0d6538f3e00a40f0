#pragma once
// CNetReceiver: the client of the network receiver. Tunes it with SCPI text commands over TCP
// (each command followed by "\r\n" and sent with its terminating NUL; nothing is read back) and hands
// the stream agent the receiver's I/Q stream, 32,768 int16 values at a time, from ring 5.
//
// Called by the stream agent under its lock, and by the dialog for bandwidth and attenuation through
// the agent, which takes the same lock: one sender at a time.

#include <cstdint>
#include <string>

#include "signal/net/socket_comm.h"

class CNetReceiver {
public:
    static constexpr int kDefaultTcpPort = 5555;
    // ReadBlock's wait for a block: about three block periods at the lowest stream rate, and short
    // enough that a user-interface call waiting for the agent lock is not held up noticeably.
    static constexpr int kReadWaitMs = 100;
    // How long one command may wait for the control socket to take it: a receiver that stops
    // reading cannot hold the agent lock for longer.
    static constexpr int kCommandWaitMs = 2000;
    static constexpr int kTuneAttenuationDb = 5;

    explicit CNetReceiver(int udpPort = NS_SOCKET::CSocketComm::kDefaultUdpPort);

    // Connects to the receiver at address (which must pass IsValidReceiverAddress) on port, clears
    // its stream list, opens the stream socket and starts receiving. The connect result.
    bool Connect(const std::string& address, const std::string& port);
    // Sends the tuning sequence for the frequency in MHz; returns 1.
    int Tune(double mhz);
    // Stores the index (0: 500 kHz, otherwise 1 MHz) and sends the bandwidth command.
    void SetBandwidth(int index);
    void SetAttenuation(int db);
    // Sends text + "\r\n" and its NUL. Nothing when not connected.
    void SendCommand(const std::string& text);
    // Pops one block of 32,768 int16 values into buffer; false when none came within kReadWaitMs.
    bool ReadBlock(std::int16_t* buffer);
    // Clears the receiver's stream list and stops the communication.
    void Close();

    int BandwidthIndex() const { return bandwidthIndex_; }
    bool IsConnected() const { return socket_.IsConnected(); }
    NS_SOCKET::CSocketManager& Socket() { return socket_; }

    // "FREQ " and the frequency in MHz as "%3.3fE6" in the C locale, with the extra "\r\n".
    static std::string FrequencyCommand(double mhz);

private:
    int bandwidthIndex_ = 1;
    std::string address_;
    NS_SOCKET::CSocketManager socket_;
};
