#pragma once
// What the MPT-1327 decoder tells the main window about the network it hears. The calls are made on
// the decode thread and carry values: the window takes them over to its own thread (queued) and
// never reads the decoder's fields.

class IMptNotify {
public:
    virtual ~IMptNotify() = default;
    // The traffic and control channel numbers of a channel assignment.
    virtual void PostChannelInfo(int trafficChannel, int controlChannel) = 0;
    // The network (system) identity.
    virtual void PostNetId(int networkId) = 0;
};
