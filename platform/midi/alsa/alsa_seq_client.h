// AlsaSeqClient: this process's one ALSA sequencer client.
//
// It lists the ports of other clients, creates a local port for every open
// output or input, sends short messages, and runs the one reader thread that
// delivers incoming events to the open inputs. All members are thread-safe.
#pragma once

#include "platform/core/geometry.h"
#include "platform/midi/midi_result.h"

#include <alsa/asoundlib.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AlsaSeqPortInfo {
    int client = 0;
    int port = 0;
    std::string name; // "client name: port name"
};

class AlsaSeqClient {
public:
    // The process's client, opened at the first call; null when there is no sequencer.
    static std::shared_ptr<AlsaSeqClient> Instance();
    ~AlsaSeqClient();

    // Ports of other clients that accept events (outputs) or produce them (inputs).
    std::vector<AlsaSeqPortInfo> Outputs();
    std::vector<AlsaSeqPortInfo> Inputs();

    // Creates a local port connected to `dest`; its number is stored in `localPort`.
    MidiResult OpenOutput(const AlsaSeqPortInfo& dest, int& localPort);
    // Sends one short message from `localPort` to its subscribers at once.
    MidiResult Send(int localPort, DWORD message);
    void ClosePort(int localPort);

    // Creates a local port fed by `source`; every channel or real-time message arriving there is
    // passed to `sink` on the reader thread (without any lock held; a sink may still be called once
    // just after ClosePort returns, so it must not refer to anything that the close destroys).
    MidiResult OpenInput(const AlsaSeqPortInfo& source, std::function<void(DWORD)> sink, int& localPort);

private:
    explicit AlsaSeqClient(snd_seq_t* seq);
    std::vector<AlsaSeqPortInfo> Ports(unsigned capabilities);
    // Creates a local port ("output" with read capabilities, connected to
    // `peer`; "input" with write capabilities, connected from it). Under
    // mutex_. kMidiOk with `port` set, kMidiErrNoMemory when the port cannot
    // be made, kMidiErrNoDevice (port deleted again) when it cannot connect.
    MidiResult CreateConnectedPort(const AlsaSeqPortInfo& peer, bool input, int& port);
    void StartReader();
    void ReadLoop();

    snd_seq_t* seq_;
    int self_;
    std::mutex mutex_;
    std::map<int, std::shared_ptr<std::function<void(DWORD)>>> sinks_;
    std::thread reader_;
    int wakePipe_[2] = { -1, -1 };
    bool stopping_ = false;
};
