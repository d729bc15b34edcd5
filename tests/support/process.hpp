#pragma once
// Child processes for whole-program tests: started from an argument vector (no shell), their
// output sent to files, waited for or stopped.
//
//   test::Process game;
//   game.Start({SPRINGSHOT_BINARY, "--headless", "--frames", "1"}, out, err);
//   EXPECT_EQ(game.Wait(), 0);

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace test {

class Process {
public:
    // What a child starts with besides its arguments and output files.
    struct Options {
        // The whole environment; empty keeps this process's.
        std::vector<std::string> env;
        // The working folder; empty keeps this process's.
        std::string dir;
    };

    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    Process(Process&& o) noexcept : pid_(o.pid_) { o.pid_ = -1; }
    ~Process() { Stop(); }

    // This process's environment less the variables named in `drop`, with `add` put first.
    static std::vector<std::string> Environment(const std::vector<std::string>& drop,
                                                const std::vector<std::string>& add = {}) {
        std::vector<std::string> env = add;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            bool dropped = false;
            for (const std::string& name : drop)
                dropped = dropped || v.rfind(name + "=", 0) == 0;
            if (!dropped) env.push_back(v);
        }
        return env;
    }

    // False when the program could not be started. `out` and `err` are files to write
    // ("/dev/null" to drop the output).
    bool Start(std::vector<std::string> args, const std::string& out, const std::string& err,
               const Options& options = {}) {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = options.env;
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!options.dir.empty())
            posix_spawn_file_actions_addchdir_np(&actions, options.dir.c_str());
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        const bool ok = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(),
                                    env.empty() ? environ : envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!ok) pid_ = -1;
        return ok;
    }
    // Starts the program and waits for it: its exit code, -1 when it could not be started.
    // The leak checker's own thread tracer now and then crashes at a clean exit of a program
    // with driver threads (its error names no leak); such a run is run again, at most twice.
    int Run(const std::vector<std::string>& args, const std::string& out, const std::string& err,
            const Options& options = {}) {
        for (int attempt = 0;; ++attempt) {
            const int code = Start(args, out, err, options) ? Wait() : -1;
            if (code <= 0 || attempt == 2 || !LeakCheckerCrashed(err)) return code;
        }
    }
    // The exit code, or 128 + the signal that ended it.
    int Wait() {
        if (pid_ <= 0) return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Sends `signal` and waits: the exit code as Wait() gives it.
    int Kill(int signal) {
        if (pid_ <= 0) return -1;
        kill(pid_, signal);
        return Wait();
    }
    void Stop() { Kill(SIGTERM); }

    // The whole text of a file the program wrote, empty when there is none.
    static std::string Output(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    static bool LeakCheckerCrashed(const std::string& err) {
        const std::string text = Output(err);
        return text.find("Tracer caught signal") != std::string::npos &&
               text.find("LeakSanitizer has encountered a fatal error") != std::string::npos;
    }

    pid_t pid_ = -1;
};

// How a program run to its end went, and what it printed.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program (the first of `args`) as Process::Run does, its output kept in `dir` as
// stdout.txt and stderr.txt, and reads that output back.
inline RunResult RunIn(const std::filesystem::path& dir, std::vector<std::string> args,
                       const Process::Options& options = {}) {
    const std::filesystem::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    RunResult r;
    r.exitCode = Process().Run(std::move(args), out.string(), err.string(), options);
    r.out = Process::Output(out);
    r.err = Process::Output(err);
    return r;
}

}  // namespace test
