// The executable in a real X window: what happens when the display goes away under it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/run_game.h"

// POSIX leaves it to the program to declare this variable; Spawn reads it to hand the test's own
// environment on to the child.
extern char** environ;

namespace {

using fftest::TempDir;

// Tries the PATH entries in order and returns the first executable match: "/usr/bin:/bin" is
// tested as "/usr/bin/Xvfb", then "/bin/Xvfb". An unset PATH counts as empty and gives nullopt.
std::optional<std::string> FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        size_t colon = rest.find(':');
        std::string dir = rest.substr(0, colon);
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
        std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// Returns the child's pid, or -1 if it could not be started. posix_spawn does no PATH search, so
// args[0] has to be a path, and the caller has to reap the child.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const posix_spawn_file_actions_t* files) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The inherited DISPLAY is dropped, so a child sees a display only if extraEnv names one;
    // otherwise the game could open its window on the desktop of whoever runs the test.
    std::vector<std::string> envText(extraEnv);
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("DISPLAY=", 0) != 0) envText.emplace_back(*e);
    }
    // Pointers are taken only once envText is complete: a later emplace_back could reallocate it
    // and leave them dangling.
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0].c_str(), files, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// Waits for the process to end within limit; the wait status, or nullopt if it is still running.
std::optional<int> WaitFor(pid_t pid, std::chrono::seconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child runs. Returning its pid also reaps it,
        // so after a status has come back the caller must not wait for or signal that pid again.
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

// Opens the file afresh on each call, so it can poll a trace that is still being written. A file
// that does not exist yet gives false.
bool FileHas(const std::string& file, const std::string& text) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

// A private X server on a free display, stopped by the test.
class XServer {
public:
    // With -displayfd the server picks a free display itself and reports its number through the
    // pipe. Any failure leaves display() empty, which the test checks.
    explicit XServer(const std::string& exe) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addclose(&files, fds[0]);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        pid_ = Spawn({exe, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x1024x24", "-nolisten", "tcp"},
                     {}, &files);
        posix_spawn_file_actions_destroy(&files);
        // The parent's copy of the write end has to go before the read loop: while it is open, a
        // server that dies without writing would never produce end of file and the loop would
        // hang.
        close(fds[1]);
        // The server writes its display number once it accepts connections.
        std::string number;
        // "99" and a newline become ":99".
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XServer() { Stop(); }
    const std::string& display() const { return display_; }
    // Can be called twice: the test stops the server in mid-run and the destructor calls again,
    // when pid_ is already -1. WaitFor reaps a server that obeys SIGTERM, so only the SIGKILL
    // branch needs its own waitpid.
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        if (!WaitFor(pid_, std::chrono::seconds(10))) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

TEST(DisplayTest, LosingTheDisplayInMidRunEndsTheGameWithoutACrash) {
    std::optional<std::string> xvfb = FindOnPath("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb), so no X display can be made";
    XServer server(*xvfb);
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    TempDir dir;
    const std::string trace = (dir.path() / "trace.jsonl").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, (dir.path() / "stderr.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    pid_t game = Spawn({FF_EXE, "--seconds", "60", "--save-dir", dir.path().string(), "--trace", trace},
                       {"DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"}, &files);
    posix_spawn_file_actions_destroy(&files);
    ASSERT_GT(game, 0);

    // The main menu is up: the scene, the audio and the interface all exist.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (!FileHas(trace, "\"MainWindow\"") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Only recorded here and asserted after the game has been reaped, because a failing ASSERT
    // leaves the test at once and would leave the game running.
    bool menuUp = FileHas(trace, "\"MainWindow\"");
    server.Stop();
    std::optional<int> status = WaitFor(game, std::chrono::seconds(30));
    if (!status) {
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
    }
    ASSERT_TRUE(menuUp) << "the game never showed its menu in the window";
    ASSERT_TRUE(status.has_value()) << "the game kept running without its display";
    // A crash such as a segmentation fault or an abort shows up as death by signal, whereas a
    // handled loss of the display has to be a regular exit with a nonzero code.
    EXPECT_FALSE(WIFSIGNALED(*status)) << "killed by signal " << WTERMSIG(*status);
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_NE(WEXITSTATUS(*status), 0) << "a lost display is no normal end of the run";
}

}  // namespace
