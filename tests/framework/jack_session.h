// A real MIDI path for tests: a private JACK server on its dummy back end (no sound card, no
// real-time rights), a MIDI sender port in this process, and a program started with that server
// as its JACK_DEFAULT_SERVER. Every wait polls with a limit; the server and the program end by
// their process ids when the session goes.
#pragma once

#include <fcntl.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"

extern char** environ;

// Polls `done` every 10 ms until it holds or `limit_ms` passed; returns its last answer.
inline bool Jack_WaitFor(const std::function<bool()>& done, uint32_t limit_ms)
{
    const uint32_t start = Clock_GetTicks();
    while (!done()) {
        if (Clock_GetTicks() - start > limit_ms) return done();
        Clock_Sleep(10);
    }
    return true;
}

// Starts `argv[0]` (a path) with `env` before this process's environment, its output thrown away
// when `quiet`; 0 on failure.
inline pid_t Jack_Spawn(std::vector<std::string> argv, std::vector<std::string> env, bool quiet = false)
{
    for (char** e = environ; *e; e++) env.push_back(*e);
    std::vector<char*> envp, args;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

// Ends a child started by Jack_Spawn: asks, then insists after `limit_ms`.
inline void Jack_End(pid_t pid, uint32_t limit_ms = 5000)
{
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    if (!Jack_WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit_ms)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

class JackSession {
public:
    // Starts the server (named after this process, so parallel tests do not meet) and a sender
    // client with the MIDI output port "send:out". ok() tells whether both came up.
    JackSession() : server_("dvtest" + std::to_string(getpid()) + "_" + std::to_string(next_id_++))
    {
        jack_set_error_function(Quiet);
        jack_set_info_function(Quiet);
        Open();
    }
    ~JackSession()
    {
        Jack_End(program_pid_);
        if (client_) jack_client_close(client_);
        Jack_End(server_pid_);
    }
    JackSession(const JackSession&) = delete;
    JackSession& operator=(const JackSession&) = delete;

    // Ends the server under the program's feet and starts it again with the sender, as a JACK
    // server restarted by its user. Returns ok().
    bool RestartServer()
    {
        if (client_) jack_client_close(client_);
        client_ = nullptr;
        port_ = nullptr;
        Jack_End(server_pid_);
        server_pid_ = 0;
        ok_ = false;
        Open();
        return ok_;
    }

    bool ok() const { return ok_; }
    const std::string& server() const { return server_; }

private:
    void Open()
    {
        // Long cycles and a long client timeout: a client that a busy machine holds up for a moment
        // still reads every message of the cycle, and is not dropped for being late.
        server_pid_ = Jack_Spawn({"/usr/bin/jackd", "--no-realtime", "--silent", "-t", "5000", "-d", "dummy", "-r",
                                  "44100", "-p", "2048"},
                                 {"JACK_DEFAULT_SERVER=" + server_}, true);
        if (!server_pid_) return;
        Jack_WaitFor([this] {
            client_ = jack_client_open("send", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                       nullptr, server_.c_str());
            return client_ != nullptr;
        }, 10000);
        if (!client_) return;
        port_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(client_, Process, this);
        if (!port_ || jack_activate(client_) != 0) return;
        ok_ = true;
    }

public:

    // Starts a program connected to this server; it is ended with the session.
    bool StartProgram(const std::string& path, std::vector<std::string> env)
    {
        env.push_back("JACK_DEFAULT_SERVER=" + server_);
        program_pid_ = Jack_Spawn({path}, env);
        return program_pid_ != 0;
    }
    bool ProgramRunning() const
    {
        siginfo_t info{};
        return program_pid_ > 0 && waitid(P_PID, program_pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }

    // Registers one more MIDI output port "send:<name>", as a keyboard plugged in later.
    bool AddPort(const char* name)
    {
        return jack_port_register(client_, name, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0) != nullptr;
    }

    // Waits until something listens to the sender's port (the program found it).
    bool WaitConnected(uint32_t limit_ms) const
    {
        return Jack_WaitFor([this] { return jack_port_connected(port_) > 0; }, limit_ms);
    }

    // Sends one message and waits until a process cycle has put it out.
    bool Send(std::vector<uint8_t> message) { return SendTogether({std::move(message)}); }
    // Sends the messages in one process cycle, as keys struck at the same instant.
    bool SendTogether(std::vector<std::vector<uint8_t>> messages)
    {
        uint64_t target;
        {
            std::lock_guard<std::mutex> lock(lock_);
            for (std::vector<uint8_t>& message : messages) queue_.push_back(std::move(message));
            target = queued_ += messages.size();
        }
        return Jack_WaitFor([&] { return sent_.load() >= target; }, 2000);
    }

private:
    static void Quiet(const char*) {}

    static int Process(jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<JackSession*>(arg);
        void* buffer = jack_port_get_buffer(self->port_, frames);
        jack_midi_clear_buffer(buffer);
        std::unique_lock<std::mutex> lock(self->lock_, std::try_to_lock);
        if (!lock.owns_lock()) return 0;
        for (const std::vector<uint8_t>& message : self->queue_) {
            jack_midi_event_write(buffer, 0, message.data(), message.size());
        }
        self->sent_ += self->queue_.size();
        self->queue_.clear();
        return 0;
    }

    static inline int next_id_ = 0;
    std::string server_;
    pid_t server_pid_ = 0, program_pid_ = 0;
    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    bool ok_ = false;
    std::mutex lock_;
    std::vector<std::vector<uint8_t>> queue_;
    uint64_t queued_ = 0;
    std::atomic<uint64_t> sent_{0};
};
