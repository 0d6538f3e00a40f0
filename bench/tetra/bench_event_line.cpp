// What one event line costs the decode thread when the monitor at the other end never reads. The
// decode thread sends its event lines while it holds the decode lock, which the user interface
// takes every 50 ms, so a send must never wait for the peer: the client's socket is non-blocking
// and a line the socket cannot take at once is dropped. The bound is therefore one non-blocking
// send() system call per line (two when the rest of a partly taken record is still pending),
// independent of the peer; there is no wait for writability at all.
//
// A loopback listener accepts the connection and never reads. Each iteration sends one DSETUPDEC
// line (text and its zero) through the decoder's send path; the run sends far more bytes than the
// loopback socket buffers hold (the kernel's TCP buffer limits are a few MB), so most of it runs
// against a full socket. Counters: mean_send_us and max_send_us, the time of one send call;
// max_full_send_us, the longest one from the first drop on (the socket full); dropped_fraction,
// the lines dropped; lines_before_full, the lines the socket took before the first drop. A run in which the socket never filled is reported as an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "decoders/tetra/tetra_event_client.h"
#include "decoders/tetra/tetra_outputs.h"
#include "tests/support/loopback_listener.h"

namespace {

// 2,000,000 lines of 83 bytes: about 170 MB offered, some 30 times the largest loopback buffers.
constexpr benchmark::IterationCount kLines = 2000000;

void BM_EventLineToPeerThatNeverReads(benchmark::State& state) {
    // Takes the connection and never reads from it.
    LoopbackListener listener;
    CTetraEventLineClient client;
    if (listener.Port() == 0 || !client.Open(listener.Endpoint()) || !listener.Accept()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    TetraUpperSinks sinks;
    sinks.events = &client;
    char line[kTetraEventTextBytes];
    std::snprintf(line, sizeof(line), "TETMON_begin FUNC:DSETUPDEC IDX:%i SSI:%i SSI2:%i CID:%i NID:%i RX:%i TETMON_end",
                  9, 1001, 9001, 300, 0, 0);

    using Clock = std::chrono::steady_clock;
    double totalUs = 0.0;
    double maxUs = 0.0;
    double maxFullUs = 0.0;
    long firstDrop = -1;
    long sent = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        send_event_line(sinks, line, kTetraEventTextPlusZero);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        totalUs += us;
        maxUs = std::max(maxUs, us);
        if (firstDrop < 0 && client.Dropped() > 0) firstDrop = sent;
        if (firstDrop >= 0) maxFullUs = std::max(maxFullUs, us);
        ++sent;
    }
    if (!client.IsOpen()) state.SkipWithError("the connection was closed");
    if (client.Dropped() == 0) state.SkipWithError("the socket never filled: nothing ran against a full socket");
    state.counters["mean_send_us"] = totalUs / static_cast<double>(sent);
    state.counters["max_send_us"] = maxUs;
    state.counters["max_full_send_us"] = maxFullUs;
    state.counters["dropped_fraction"] = static_cast<double>(client.Dropped()) / static_cast<double>(sent);
    state.counters["lines_before_full"] = static_cast<double>(firstDrop);
}

}  // namespace

BENCHMARK(BM_EventLineToPeerThatNeverReads)->Iterations(kLines)->Unit(benchmark::kMicrosecond);
