// The suite as real processes: a working folder laid out like the suite
// folder, the module simulator program on a pipe pair, the transcript of the
// automation scripts, and the processes the chain leaves behind.
//
// The test process makes itself the child subreaper, so the programs that
// Wenlo, Sondrel and Brenta start (and leave behind when they end) become its
// children: the test waits for them, reads their exit codes and ends any that
// are left over.
#pragma once
#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace e2e {

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
bool Exists(const std::string& path);

// Polls cond every 20 ms until it holds or seconds have passed.
bool WaitUntil(const std::function<bool()>& cond, double seconds);

// Starts a program with its own working folder and environment; the child
// gets SIGTERM when the test process dies. stdinFd/stdoutFd of -1 keep the
// test's own. Returns the pid, or -1.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& cwd,
            const std::vector<std::string>& env, int stdinFd = -1, int stdoutFd = -1);

// The module simulator program (kelmora_sim): commands on its stdin, answers
// on its stdout, each ending with the line "end".
class SimProcess {
public:
    ~SimProcess();
    bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
               std::string* error);
    const std::string& device() const { return device_; }
    pid_t pid() const { return pid_; }
    // The answer to one command, without its "end" line; "" with *ok false
    // when none came in time.
    std::string Command(const std::string& line, bool* ok = nullptr);
    // One holding register (the command "hr REG"); -1 when unreadable.
    long Holding(int reg);
    // A line "key value" of the "state" answer; "" when missing.
    std::string State(const std::string& key);
    // "quit": the simulator ends and prints its state, registers, frames and
    // calibration log, which this returns.
    std::string Stop();

private:
    bool ReadLine(std::string* line, double seconds);
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buf_, device_;
};

// Exit of one program of the chain.
struct ProgramExit {
    pid_t pid;
    std::string name;  // from /proc/<pid>/comm
    int status;        // waitpid status
};

// Children of the test process other than the ones to keep out (the
// simulator); finished ones are reaped into exits.
class Chain {
public:
    void Ignore(pid_t pid) { ignored_.push_back(pid); }
    // Reaps what has ended; returns the programs still running.
    std::vector<pid_t> Running();
    // Waits until no program of the chain runs.
    bool WaitEnd(double seconds);
    // Ends what is left (SIGTERM, then SIGKILL) and reaps it.
    void KillAll();
    const std::vector<ProgramExit>& exits() const { return exits_; }
    std::string Describe() const;

private:
    std::vector<pid_t> ignored_;
    std::vector<ProgramExit> exits_;
};

// The transcript of the automation scripts: lines "<program>\t<what>...".
class Transcript {
public:
    explicit Transcript(std::string path) : path_(std::move(path)) {}
    std::vector<std::string> Lines() const;
    // Lines of the program that start with the text ("start", "log\tread-done").
    int Count(const std::string& program, const std::string& head) const;
    bool Has(const std::string& program, const std::string& head) const { return Count(program, head) > 0; }
    // A popup of the program with this title and text.
    bool HasPopup(const std::string& program, const std::string& title, const std::string& text) const;
    bool Failed() const;  // a step failed somewhere
    std::string Text() const { return ReadFile(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The popup texts as the transcript writes them (newline as \n, tab as \t).
std::string Escaped(const std::string& text);

}  // namespace e2e
