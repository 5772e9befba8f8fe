// A small program for the tests of program starts: it tells on stderr, in
// one line, how it was started to handle the stop signals, SIGQUIT, SIGPIPE
// and SIGCHLD, and whether any signal is blocked.
#include <csignal>
#include <cstdio>

int main() {
    const struct {
        int signal;
        const char* name;
    } kSignals[] = {{SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGQUIT, "SIGQUIT"},
                   {SIGPIPE, "SIGPIPE"}, {SIGCHLD, "SIGCHLD"}};
    for (const auto& s : kSignals) {
        struct sigaction now {};
        if (::sigaction(s.signal, nullptr, &now) != 0) return 1;
        const char* handling = now.sa_handler == SIG_IGN ? "ignored" : now.sa_handler == SIG_DFL ? "default" : "caught";
        std::fprintf(stderr, "%s %s, ", s.name, handling);
    }
    sigset_t blocked;
    sigemptyset(&blocked);
    if (::sigprocmask(SIG_BLOCK, nullptr, &blocked) != 0) return 1;
    int count = 0;
    for (int s = 1; s < NSIG; ++s) count += sigismember(&blocked, s) == 1 ? 1 : 0;
    std::fprintf(stderr, "blocked %d\n", count);
    return 0;
}
