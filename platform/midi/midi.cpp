// MIDI input on RtMidi: one probe per MIDI system lists its sources, one input per source listens.
// A thread of this module polls the lists (and looks for a system that was missing), so start-up
// never waits and hot-plugged sources are found; RtMidi's threads post what arrives to the window.
#include "platform/midi.h"

#include <jack/jack.h>
#include <unistd.h>

#include <RtMidi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/base/log.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace {

struct Backend {
    RtMidi::Api api;
    const char* tag;  // prefix of the source names
    std::unique_ptr<RtMidiIn> probe;
};

struct Source {
    int backend;
    unsigned index;  // port number at the last poll
};

}  // namespace

static std::atomic<Window*> g_window{nullptr};

// Shared between the user-interface thread and the poll thread.
static std::mutex g_lock;
static std::condition_variable g_wake;
static std::string g_client = "dorvak";
static std::string g_choice;  // "" for every source
static std::vector<std::string> g_sources;
static int g_open_count = 0;
static bool g_available = false;
static bool g_stop = false;
static bool g_poll_asked = false;
static uint64_t g_polls = 0;    // polls finished
static uint64_t g_started = 0;  // polls begun
static std::thread g_thread;
static bool g_running = false;  // the thread has not yet closed its inputs
static bool g_hung = false;     // a thread never came back from the MIDI system: no new one
static bool g_test_hold = false;  // tests: polls wait as a hung MIDI system makes them
// How long a stop waits for a poll under way. A MIDI system can hang inside its client library
// (a lock left by a process that died in it); the program must still close.
constexpr auto MIDI_STOP_WAIT = std::chrono::seconds(2);

// The poll thread's own.
static Backend g_backends[] = {{RtMidi::LINUX_ALSA, "ALSA", nullptr}, {RtMidi::UNIX_JACK, "JACK", nullptr}};
static std::map<std::string, std::unique_ptr<RtMidiIn>> g_inputs;
static bool g_told_absent = false;
// A client of our own that hears the JACK server go away (RtMidi does not tell): the JACK
// probe and inputs are then dropped, and opened again when a server is back.
static jack_client_t* g_jack_watch = nullptr;
static std::atomic<bool> g_jack_gone{false};

// RtMidi reports a missing server or a vanished port as a warning on the standard error; the
// poll finds those cases itself.
static void QuietError(RtMidiError::Type, const std::string&, void*) {}
static void QuietJack(const char*) {}

static void OnMessage(double, std::vector<unsigned char>* message, void*)
{
    if (!message || message->size() < 2 || message->size() > 3) return;
    unsigned status = (*message)[0];
    if (status < 0x80 || status >= 0xF0) return;
    unsigned data1 = (*message)[1];
    unsigned data2 = message->size() == 3 ? (*message)[2] : 0;
    // A note-on of velocity 0 is a note-off: the programs see one form.
    if ((status & 0xF0) == 0x90 && data2 == 0) status = 0x80 | (status & 0x0F);
    Window* window = g_window.load();
    const intptr_t arrived = static_cast<intptr_t>(Clock_GetTicks());
    if (window) Window_Post(window, MSG_MIDI, MidiMessage_Pack(status, data1, data2), arrived);
}

// Whether the system answers, asked without its own complaints on the standard error.
static bool SystemPresent(RtMidi::Api api)
{
    if (api == RtMidi::LINUX_ALSA) return access("/dev/snd/seq", R_OK | W_OK) == 0;
    jack_set_error_function(QuietJack);
    jack_set_info_function(QuietJack);
    jack_client_t* client = jack_client_open("dorvak-probe", JackNoStartServer, nullptr);
    if (!client) return false;
    jack_client_close(client);
    return true;
}

static std::unique_ptr<RtMidiIn> NewInput(RtMidi::Api api, const std::string& client)
{
    try {
        auto input = std::make_unique<RtMidiIn>(api, client);
        input->setErrorCallback(QuietError, nullptr);
        return input;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

static void OnJackShutdown(void*) { g_jack_gone = true; }

static void WatchJack(bool on)
{
    if (g_jack_watch) jack_client_close(g_jack_watch);
    g_jack_watch = nullptr;
    g_jack_gone = false;
    if (!on) return;
    g_jack_watch = jack_client_open("dorvak-watch", JackNoStartServer, nullptr);
    if (g_jack_watch) jack_on_shutdown(g_jack_watch, OnJackShutdown, nullptr);
}

// A server that went away leaves RtMidi's clients dead: forgotten (not closed, which would wait
// on the server that is gone), so that the next server is met with new ones.
static void ForgetGoneJack()
{
    if (!g_jack_gone) return;
    WatchJack(false);
    (void)g_backends[1].probe.release();
    for (auto it = g_inputs.begin(); it != g_inputs.end();) {
        if (it->first.rfind("JACK: ", 0) != 0) {
            ++it;
            continue;
        }
        (void)it->second.release();
        it = g_inputs.erase(it);
    }
}

// Lists every source by name; opens a probe for a system that has come up.
static std::map<std::string, Source> ListSources(const std::string& client)
{
    std::map<std::string, Source> found;
    for (int b = 0; b < 2; b++) {
        Backend& backend = g_backends[b];
        if (!backend.probe && SystemPresent(backend.api)) {
            backend.probe = NewInput(backend.api, client);
            if (backend.probe && backend.api == RtMidi::UNIX_JACK) WatchJack(true);
        }
        if (!backend.probe) continue;
        try {
            unsigned count = backend.probe->getPortCount();
            for (unsigned i = 0; i < count; i++) {
                std::string name = backend.probe->getPortName(i);
                if (!name.empty()) found[std::string(backend.tag) + ": " + name] = Source{b, i};
            }
        } catch (const RtMidiError&) {
            // A system that failed under us is asked again at the next poll.
            backend.probe.reset();
        }
    }
    return found;
}

static void Poll()
{
    std::string client, choice;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        client = g_client;
        choice = g_choice;
    }
    ForgetGoneJack();
    std::map<std::string, Source> found = ListSources(client);
    const bool available = g_backends[0].probe || g_backends[1].probe;
    if (!available && !g_told_absent) {
        Log_Write("MIDI: no MIDI system (no sequencer, no JACK server); MIDI input is off");
        g_told_absent = true;
    }

    // Close what vanished or is no longer chosen, then open what is wanted and not open.
    for (auto it = g_inputs.begin(); it != g_inputs.end();) {
        bool wanted = found.count(it->first) && (choice.empty() || choice == it->first);
        if (wanted) {
            ++it;
            continue;
        }
        it = g_inputs.erase(it);
    }
    for (const auto& [name, source] : found) {
        if (g_inputs.count(name) || !(choice.empty() || choice == name)) continue;
        std::unique_ptr<RtMidiIn> input = NewInput(g_backends[source.backend].api, client);
        if (!input) continue;
        try {
            input->setCallback(OnMessage, nullptr);
            input->ignoreTypes(true, true, true);
            input->openPort(source.index, "in");
        } catch (const RtMidiError&) {
            continue;
        }
        if (!input->isPortOpen()) continue;
        Log_Write("MIDI: listening to %s", name.c_str());
        g_inputs[name] = std::move(input);
    }

    std::vector<std::string> names;
    for (const auto& entry : found) names.push_back(entry.first);
    std::lock_guard<std::mutex> lock(g_lock);
    g_sources = std::move(names);
    g_open_count = static_cast<int>(g_inputs.size());
    g_available = g_available || available;
    g_polls++;
}

static void PollThread()
{
    std::unique_lock<std::mutex> lock(g_lock);
    while (!g_stop) {
        g_poll_asked = false;
        g_started++;
        while (g_test_hold) g_wake.wait(lock);
        lock.unlock();
        Poll();
        lock.lock();
        g_wake.notify_all();
        g_wake.wait_for(lock, std::chrono::milliseconds(MIDI_POLL_MS), [] { return g_stop || g_poll_asked; });
    }
    lock.unlock();
    // Closing the inputs ends RtMidi's threads: nothing is posted after this.
    g_inputs.clear();
    for (Backend& backend : g_backends) backend.probe.reset();
    WatchJack(false);
    lock.lock();
    g_running = false;
    g_wake.notify_all();
}

void Midi_Start(Window* window, const char* client)
{
    Midi_Stop();
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (g_hung) {
            Log_Write("MIDI: the MIDI system did not answer earlier; no MIDI input until the program starts again");
            return;
        }
        g_running = true;
        g_client = client && client[0] ? client : "dorvak";
        g_stop = false;
        g_poll_asked = false;
        g_sources.clear();
        g_open_count = 0;
        g_available = false;
    }
    g_told_absent = false;
    g_window = window;
    g_thread = std::thread(PollThread);
}

void Midi_Stop()
{
    if (!g_thread.joinable()) return;
    g_window = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_stop = true;
    }
    g_wake.notify_all();
    std::unique_lock<std::mutex> lock(g_lock);
    if (g_wake.wait_for(lock, MIDI_STOP_WAIT, [] { return !g_running; })) {
        lock.unlock();
        g_thread.join();
        lock.lock();
    } else {
        // Left behind, stuck in the MIDI system: it owns the inputs and probes from now on.
        g_hung = true;
        g_thread.detach();
        Log_Write("MIDI: the MIDI system does not answer; closing without it");
    }
    g_sources.clear();
    g_open_count = 0;
}

void Midi_SetSource(const char* name)
{
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_choice = name ? name : "";
        g_poll_asked = true;
    }
    g_wake.notify_all();
}

std::string Midi_GetSource()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_choice;
}

std::vector<std::string> Midi_GetSources()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_sources;
}

int Midi_CountOpen()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_open_count;
}

bool Midi_IsAvailable()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_available;
}

void Midi_PollNow()
{
    std::unique_lock<std::mutex> lock(g_lock);
    if (!g_thread.joinable()) return;
    // A poll under way may have read the old choice: wait for one that begins after this call.
    const uint64_t target = g_started + 1;
    g_poll_asked = true;
    g_wake.notify_all();
    g_wake.wait_for(lock, MIDI_STOP_WAIT, [target] { return g_polls >= target || g_stop; });
}

void Midi_TestHook_HoldPolls(bool hold)
{
    std::unique_lock<std::mutex> lock(g_lock);
    g_test_hold = hold;
    g_wake.notify_all();
    if (hold) return;
    // The thread left behind finishes now; the next start may poll again.
    g_wake.wait(lock, [] { return !g_running; });
    g_hung = false;
}
