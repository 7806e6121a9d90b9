/*
 * Runs the process's sequencer connection: local ports are created and subscribed to a peer,
 * messages go out through them, and incoming events reach the sinks registered under their port
 * number. OpenInput stores the sink and starts the reader thread if it is not yet running. That
 * thread sleeps in poll, collects events under mutex_ and calls the sinks after releasing it. The
 * same mutex guards the sequencer handle, the sink map and the stop flag, and the destructor has
 * to end the reader before it closes the handle.
 */
#include "platform/midi/alsa/alsa_seq_client.h"

#include "platform/midi/alsa/alsa_seq_events.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
// Held over both the lookup and the opening, so that two simultaneous first callers cannot open
// two clients.
std::mutex g_instanceMutex;
// Weak, so the connection closes when its last user lets go; a later Instance call opens a new
// one.
std::weak_ptr<AlsaSeqClient> g_instance;

void SilenceAlsaErrors(const char*, int, const char*, int, const char*, ...) { }
} // namespace

std::shared_ptr<AlsaSeqClient> AlsaSeqClient::Instance()
{
    std::lock_guard lock(g_instanceMutex);
    if (auto existing = g_instance.lock())
        return existing;
    // Installed before the open, because ALSA's default handler prints to stderr when there is no
    // sequencer.
    snd_lib_error_set_handler(SilenceAlsaErrors);
    snd_seq_t* seq = nullptr;
    // Non-blocking mode matters to ReadLoop: reading an empty queue returns an error at once,
    // where a blocking read would wait with mutex_ held.
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0)
        return nullptr;
    snd_seq_set_client_name(seq, "Scorix32");
    std::shared_ptr<AlsaSeqClient> client(new AlsaSeqClient(seq));
    g_instance = client;
    return client;
}

AlsaSeqClient::AlsaSeqClient(snd_seq_t* seq)
    : seq_(seq)
    , self_(snd_seq_client_id(seq))
{
}

// The order matters: set the flag, wake the reader, join it, and only then close the descriptors
// and the handle it uses. The lock is released before the join because the reader needs it to see
// the flag.
AlsaSeqClient::~AlsaSeqClient()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Still -1 when no reader was ever started.
    if (wakePipe_[1] >= 0) {
        const char c = 0;
        [[maybe_unused]] const ssize_t n = write(wakePipe_[1], &c, 1);
    }
    if (reader_.joinable())
        reader_.join();
    for (int fd : wakePipe_) {
        if (fd >= 0)
            close(fd);
    }
    snd_seq_close(seq_);
}

std::vector<AlsaSeqPortInfo> AlsaSeqClient::Ports(unsigned capabilities)
{
    std::vector<AlsaSeqPortInfo> result;
    std::lock_guard lock(mutex_);
    snd_seq_client_info_t* clientInfo = nullptr;
    snd_seq_port_info_t* portInfo = nullptr;
    snd_seq_client_info_alloca(&clientInfo);
    snd_seq_port_info_alloca(&portInfo);
    // The queries return the next entry after the given number, so -1 starts at the first; the
    // port query restarts the same way for each client.
    snd_seq_client_info_set_client(clientInfo, -1);
    while (snd_seq_query_next_client(seq_, clientInfo) >= 0) {
        const int client = snd_seq_client_info_get_client(clientInfo);
        if (client == self_ || client == SND_SEQ_CLIENT_SYSTEM)
            continue;
        snd_seq_port_info_set_client(portInfo, client);
        snd_seq_port_info_set_port(portInfo, -1);
        while (snd_seq_query_next_port(seq_, portInfo) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(portInfo);
            // All requested bits must be present: a port that is writable but does not allow write
            // subscriptions is not listed as an output.
            if ((caps & capabilities) != capabilities || (caps & SND_SEQ_PORT_CAP_NO_EXPORT) != 0)
                continue;
            if ((snd_seq_port_info_get_type(portInfo) & SND_SEQ_PORT_TYPE_MIDI_GENERIC) == 0)
                continue;
            result.push_back({ client, snd_seq_port_info_get_port(portInfo),
                std::string(snd_seq_client_info_get_name(clientInfo)) + ": "
                    + snd_seq_port_info_get_name(portInfo) });
        }
    }
    return result;
}

std::vector<AlsaSeqPortInfo> AlsaSeqClient::Outputs()
{
    return Ports(SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
}

std::vector<AlsaSeqPortInfo> AlsaSeqClient::Inputs()
{
    return Ports(SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
}

MidiResult AlsaSeqClient::CreateConnectedPort(const AlsaSeqPortInfo& peer, bool input, int& port)
{
    // Capabilities describe what others may do with the port, so an input is writable, because its
    // peer writes to it.
    const unsigned caps = input ? SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE
                                : SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    port = snd_seq_create_simple_port(seq_, input ? "input" : "output", caps,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0)
        return kMidiErrNoMemory;
    const int connected = input ? snd_seq_connect_from(seq_, port, peer.client, peer.port)
                                : snd_seq_connect_to(seq_, port, peer.client, peer.port);
    if (connected < 0) {
        snd_seq_delete_simple_port(seq_, port);
        return kMidiErrNoDevice;
    }
    return kMidiOk;
}

MidiResult AlsaSeqClient::OpenOutput(const AlsaSeqPortInfo& dest, int& localPort)
{
    std::lock_guard lock(mutex_);
    int port = -1;
    const MidiResult result = CreateConnectedPort(dest, false, port);
    if (result == kMidiOk)
        localPort = port;
    return result;
}

MidiResult AlsaSeqClient::Send(int localPort, DWORD message)
{
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    if (!ShortMessageToSeqEvent(message, ev))
        return kMidiOk; // nothing a sequencer port would take
    snd_seq_ev_set_source(&ev, static_cast<unsigned char>(localPort));
    // Addressed to the subscribers, which is the peer that CreateConnectedPort connected; direct
    // delivery bypasses the event queues.
    snd_seq_ev_set_subs(&ev);
    snd_seq_ev_set_direct(&ev);
    std::lock_guard lock(mutex_);
    return snd_seq_event_output_direct(seq_, &ev) < 0 ? kMidiErrSendFailed : kMidiOk;
}

void AlsaSeqClient::ClosePort(int localPort)
{
    std::lock_guard lock(mutex_);
    // The reader may already have copied this shared pointer for a message in hand; its copy keeps
    // the function alive through that last call.
    sinks_.erase(localPort);
    snd_seq_delete_simple_port(seq_, localPort);
}

MidiResult AlsaSeqClient::OpenInput(
    const AlsaSeqPortInfo& source, std::function<void(DWORD)> sink, int& localPort)
{
    {
        // One lock spans port creation and sink registration, so the reader cannot take an event
        // for the new port before its sink exists. The block ends before StartReader, which locks
        // the same non-recursive mutex.
        std::lock_guard lock(mutex_);
        int port = -1;
        if (const MidiResult result = CreateConnectedPort(source, true, port); result != kMidiOk)
            return result;
        sinks_[port] = std::make_shared<std::function<void(DWORD)>>(std::move(sink));
        localPort = port;
    }
    StartReader();
    return kMidiOk;
}

void AlsaSeqClient::StartReader()
{
    std::lock_guard lock(mutex_);
    if (reader_.joinable())
        return;
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    reader_ = std::thread([this] { ReadLoop(); });
}

void AlsaSeqClient::ReadLoop()
{
    std::vector<pollfd> fds;
    {
        std::lock_guard lock(mutex_);
        const int n = snd_seq_poll_descriptors_count(seq_, POLLIN);
        // One slot more than the sequencer needs, for the read end of the wake pipe.
        fds.resize(static_cast<std::size_t>(n) + 1);
        snd_seq_poll_descriptors(seq_, fds.data(), static_cast<unsigned>(n), POLLIN);
    }
    fds.back() = { wakePipe_[0], POLLIN, 0 };
    std::vector<std::pair<std::shared_ptr<std::function<void(DWORD)>>, DWORD>> arrived;
    for (;;) {
        // Waits without a timeout. An interrupted poll goes on to the drain below, which simply
        // finds nothing if no event is queued.
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;
        arrived.clear();
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            snd_seq_event_t* ev = nullptr;
            // Empties the queue in one pass. Events for a port without a sink, or with no
            // short-message form, are dropped.
            while (snd_seq_event_input(seq_, &ev) >= 0 && ev != nullptr) {
                DWORD message = 0;
                const auto sink = sinks_.find(ev->dest.port);
                if (sink != sinks_.end() && SeqEventToShortMessage(*ev, message))
                    arrived.emplace_back(sink->second, message);
            }
        }
        // Outside the lock: a sink may send (MIDI thru) through this client.
        for (const auto& [sink, message] : arrived)
            (*sink)(message);
    }
}
