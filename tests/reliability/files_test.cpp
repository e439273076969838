// The one reader and the one writer of the game's files, and the faults they once had: a save
// that could not be read taken for none and overwritten, temporary files left by kills, a link
// followed at a temporary name, a replay path that is no file waited on.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/file.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <set>

#include "harness.h"
#include "headless/headless.h"
#include "platform/read_file.h"
#include "platform/write_file.h"
#include "replay/replay.h"
#include "shell/savefile.h"

namespace quarvel {
namespace {

using namespace reliability;

std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// Runs `f` in a child process as an ordinary user when this one is root (as CI is): to root every
// file is readable. Returns the child's exit code; 77 when it could not become that user.
int AsOrdinaryUser(const std::function<int()>& f) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(77);
        std::fflush(nullptr);
        ::_exit(f());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `f` in a child process; its exit code, or nothing when it has not ended within `seconds`
// (a read that waits on a FIFO), and then it is killed.
std::optional<int> InChildWithin(double seconds, const std::function<int()>& f) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) ::_exit(f());
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// --- reading ------------------------------------------------------------------------------

TEST(Reader, TellsWhatIsAtThePathWithoutWaitingOnIt) {
    TempDir t;
    WriteBytes(t.dir() + "five", Bytes(5, 'x'));
    fs::create_directory(t.dir() + "folder");
    ASSERT_EQ(::mkfifo((t.dir() + "fifo").c_str(), 0600), 0);
    const struct {
        const char* name;
        size_t bound;
        bool prefix;
        FileRead::Status status;
        size_t size;
    } cases[] = {
        {"five", 5, false, FileRead::Read, 5},      {"five", 4, false, FileRead::TooLarge, 0},
        {"five", 4, true, FileRead::Read, 4},       {"five", 40, true, FileRead::Read, 5},
        {"folder", 9, false, FileRead::NotRegular, 0}, {"fifo", 9, false, FileRead::NotRegular, 0},
        {"missing", 9, false, FileRead::NotFound, 0},  {"five/below", 9, false, FileRead::NotFound, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out(3, 1);
        const FileRead r = ReadFileBounded(t.dir() + c.name, c.bound, out, c.prefix);
        EXPECT_EQ(r.status, c.status) << c.name << " " << c.bound << ": " << r.why;
        EXPECT_EQ(out.size(), c.size) << c.name << " " << c.bound;
        EXPECT_EQ(r.why.empty(), r.ok()) << c.name;
    }
}

// --- the save file ------------------------------------------------------------------------

// Unreadable is not missing: a save the player cannot read (here: mode 000) may hold years of
// records, so it is named on stderr and never replaced by the default scores.
TEST(SaveFile, AnUnreadableSaveIsNamedAndLeftAsItIs) {
    TempDir t, logs;
    ASSERT_EQ(::chmod(t.dir().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(logs.dir().c_str(), 0777), 0);
    const std::string save = t.dir() + "Kez2Data.kez";
    WriteBytes(save, SaveWithTopScore(4242));
    ASSERT_EQ(::chmod(save.c_str(), 0), 0);
    const std::string err = logs.dir() + "stderr.txt";
    const int code = AsOrdinaryUser([&] {
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0) return 3;
        ::dup2(fd, 2);
        Game g(t.dir());
        g.w.save.HighScores[0] = 9999;
        formclose(g.w);
        return 0;
    });
    if (code == 77) GTEST_SKIP() << "cannot run as an ordinary user here";
    ASSERT_EQ(code, 0);
    EXPECT_EQ(ReadBytes(save), SaveWithTopScore(4242)) << "the unreadable save was replaced";
    struct stat st {};
    ASSERT_EQ(::stat(save.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0u);
    const std::string text = ReadText(err);
    EXPECT_NE(text.find("cannot read the save file " + save), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(Names(t.dir()), std::set<std::string>{"Kez2Data.kez"});
}

// --- writing ------------------------------------------------------------------------------

// A kill may come at any moment of a write; the temporary files it leaves are removed by the
// next run, which finds them held by no one.
TEST(Writers, KillsAtAnyMomentLeaveNoTemporaryFileBehindALaterRun) {
    TempDir t;
    auto w = std::make_unique<World>();  // made once: the children only write
    w->shell.SaveDir = t.dir();
    const std::vector<uint8_t> replay_bytes(20000, 7);
    std::mt19937 rng(30);
    int killed_while_writing = 0;
    for (int i = 0; i < 200; ++i) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            std::string error;
            for (int32_t n = 0;; ++n) {
                w->save.HighScores[0] = n;
                WriteSaveFile(*w);
                replay::WriteFileAtomically(t.dir() + "match.q2r", replay_bytes, error);
                if (n == 0) ::close(ready[1]);  // at work: from now on any moment will do
            }
        }
        ::close(ready[1]);
        char c;
        while (::read(ready[0], &c, 1) < 0 && errno == EINTR) {
        }
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        killed_while_writing += Names(t.dir()).size() > 2 ? 1 : 0;
    }
    std::cerr << killed_while_writing << " of 200 kills left a temporary file at the time\n";
    Game later(t.dir());  // a later run
    for (const std::string& name : Names(t.dir()))
        EXPECT_TRUE(name == "Kez2Data.kez" || name == "match.q2r") << "left behind: " << name;
    EXPECT_EQ(ReadBytes(t.dir() + "match.q2r"), replay_bytes);
    EXPECT_EQ(ReadBytes(t.dir() + "Kez2Data.kez").size(), 40u);
}

// A link planted where a writer once put its temporary file leads nowhere now: the temporary
// name is new each time and made exclusively.
TEST(Writers, ALinkAtAnOldTemporaryNameIsNeverFollowed) {
    TempDir t;
    const std::string victim = t.dir() + "victim";
    WriteBytes(victim, Bytes{'k', 'e', 'e', 'p'});
    fs::create_symlink(victim, t.dir() + "a.q2r.tmp");
    std::string error;
    ASSERT_TRUE(replay::WriteFileAtomically(t.dir() + "a.q2r", Bytes(100, 1), error)) << error;
    EXPECT_EQ(ReadBytes(victim), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(fs::is_symlink(t.dir() + "a.q2r"));
    EXPECT_EQ(ReadBytes(t.dir() + "a.q2r"), Bytes(100, 1));
    EXPECT_TRUE(fs::is_symlink(t.dir() + "a.q2r.tmp"));
}

TEST(Writers, OnlyLeftoversThatNoOneHoldsAreRemoved) {
    TempDir t;
    const std::string dead = ".Kez2Data.kez.AbC123.q2tmp";
    const std::string held = ".match.q2r.zz9ZZ9.q2tmp";
    for (const std::string& name : {dead, held, std::string("Kez2Data.kez.backup"),
                                    std::string(".Kez2Data.kez.AbC12.q2tmp"), std::string(".q2r.AbC123.q2tmp.old")})
        WriteBytes(t.dir() + name, Bytes(3, 1));
    const int holder = ::open((t.dir() + held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);  // a writer at work
    WriteBytes(t.dir() + "victim", Bytes(3, 2));
    fs::create_symlink(t.dir() + "victim", t.dir() + ".victim.Q1w2E3.q2tmp");
    fs::create_directory(t.dir() + ".folder.Q1w2E3.q2tmp");
    ASSERT_EQ(::mkfifo((t.dir() + ".fifo.Q1w2E3.q2tmp").c_str(), 0600), 0);
    bool foreign = false;
    if (::geteuid() == 0) {  // another user's file of the same pattern
        WriteBytes(t.dir() + ".other.Q1w2E3.q2tmp", Bytes(3, 3));
        foreign = ::chown((t.dir() + ".other.Q1w2E3.q2tmp").c_str(), 65534, 65534) == 0;
    }
    std::set<std::string> before = Names(t.dir());
    EXPECT_EQ(RemoveStaleTemporaries(t.dir()), 1);
    before.erase(dead);
    EXPECT_EQ(Names(t.dir()), before);
    EXPECT_EQ(ReadBytes(t.dir() + "victim"), Bytes(3, 2));
    if (foreign) {
        EXPECT_TRUE(fs::exists(t.dir() + ".other.Q1w2E3.q2tmp"));
    }
    ::close(holder);
    EXPECT_EQ(RemoveStaleTemporaries(t.dir()), 1) << "once its writer is gone";
    EXPECT_FALSE(fs::exists(t.dir() + held));
}

// Earlier versions saved through "Kez2Data.kez.XXXXXX" and took no lock: what their kills left is
// removed once it is old enough that no writer can still be at work on it, and nothing else is.
TEST(Writers, WhatEarlierVersionsLeftIsRemovedOnceItIsOld) {
    TempDir t;
    const auto age = [&](const std::string& name, int seconds) {
        const auto when = fs::file_time_type::clock::now() - std::chrono::seconds(seconds);
        fs::last_write_time(t.dir() + name, when);
    };
    for (const char* name : {"Kez2Data.kez.aB3xYz", "Kez2Data.kez.Qq1234", "Kez2Data.kez.aB3xY", "Kez2Data.kez.aB3xYz.bak",
                             "Kez2Data.kez", "Other.kez.aB3xYz"}) {
        WriteBytes(t.dir() + name, Bytes(3, 1));
        age(name, 3600);
    }
    WriteBytes(t.dir() + "Kez2Data.kez.fresh1", Bytes(3, 1));  // an old version saving right now
    WriteBytes(t.dir() + "victim", Bytes(3, 2));
    fs::create_symlink(t.dir() + "victim", t.dir() + "Kez2Data.kez.Link01");
    std::set<std::string> expected = Names(t.dir());
    EXPECT_EQ(RemoveOldTemporaries(t.dir(), "Kez2Data.kez"), 2);
    expected.erase("Kez2Data.kez.aB3xYz");
    expected.erase("Kez2Data.kez.Qq1234");
    EXPECT_EQ(Names(t.dir()), expected);
    EXPECT_EQ(ReadBytes(t.dir() + "victim"), Bytes(3, 2));
}

// A new file gets 0644 less the umask, but its owner can always read and write it back (the
// browser build's umask is 0777); a replaced file keeps its permissions.
TEST(Writers, ANewFileCanAlwaysBeReadBackByItsOwner) {
    TempDir t;
    const struct {
        mode_t umask;
        mode_t want;
    } cases[] = {{022, 0644}, {077, 0600}, {0777, 0600}, {0, 0644}};
    for (const auto& c : cases) {
        const std::string path = t.dir() + "new" + std::to_string(c.umask);
        const mode_t old = ::umask(c.umask);
        std::string why;
        const bool written = WriteFileAtomically(path, Bytes(3, 1), why);
        ::umask(old);
        ASSERT_TRUE(written) << why;
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.want) << std::oct << c.umask;
    }
    const std::string kept = t.dir() + "kept";
    WriteBytes(kept, Bytes(3, 1));
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(kept, Bytes(5, 2), why)) << why;
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
}

TEST(Writers, TemporaryNamesAreTold) {
    for (const char* name : {".Kez2Data.kez.AbC123.q2tmp", ".a.b.c.q2r.000000.q2tmp", ".x.zzzzzz.q2tmp"})
        EXPECT_TRUE(IsTemporaryName(name)) << name;
    for (const char* name : {"Kez2Data.kez.AbC123.q2tmp", "..AbC123.q2tmp", ".x.AbC12.q2tmp", ".x.AbC1-3.q2tmp",
                             ".x.AbC123.q2tm", ".x.AbC123.q2tmp ", ".x-AbC123.q2tmp", "", ".q2tmp"})
        EXPECT_FALSE(IsTemporaryName(name)) << name;
}

// --- replays ------------------------------------------------------------------------------

TEST(ReplayFile, APathThatIsNoFileIsRefusedAtOnce) {
    TempDir t;
    fs::create_directory(t.dir() + "folder");
    ASSERT_EQ(::mkfifo((t.dir() + "fifo").c_str(), 0600), 0);
    for (const char* name : {"folder", "fifo"}) {
        const auto code = InChildWithin(30, [&] {
            replay::Replay r;
            replay::Header h;
            std::string error, header_error;
            const bool read = replay::ReadReplayFile(t.dir() + name, r, error);
            const bool header = replay::ReadReplayHeader(t.dir() + name, h, header_error);
            return !read && !header && error.find("not") != std::string::npos ? 0 : 1;
        });
        ASSERT_TRUE(code) << name << ": the reader waited on it";
        EXPECT_EQ(*code, 0) << name;
    }
}

#ifdef QUARVEL_EXE

TEST(Executable, VerifyingAReplayThatIsAFifoExits2AtOnce) {
    Install in;
    in.LinkData();
    const std::string fifo = in.dir() + "match.q2r";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Process p(in, {"--headless", "--replay", fifo, "--verify"}, {});
    const auto status = p.Wait(60);
    ASSERT_TRUE(status) << "it waited on the FIFO";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 2);
    const std::string err = ReadText(p.err);
    EXPECT_NE(err.find(fifo), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// --- the window's start: settings, error boxes and quit signals -----------------------------

// The environment of a window run whose home, config and data folders are all in `dir`.
std::vector<std::string> WindowEnv(const std::string& dir) {
    return {"QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy", "HOME=" + dir, "XDG_CONFIG_HOME=" + dir + "config",
            "XDG_DATA_HOME=" + dir + "xdg"};
}

// The lines of the game's own messages (Qt adds notes of its own on some platforms).
int GameLines(const std::string& err) {
    int n = 0;
    for (size_t at = 0; (at = err.find("quarvel2: ", at)) != std::string::npos; at += 10)
        if (at == 0 || err[at - 1] == '\n') ++n;
    return n;
}

// Lets a window run get going (its first frames, or its error box up) before it is signalled.
void LetItStart(const Process& p) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(::waitpid(p.pid, nullptr, WNOHANG), 0) << "ended early: " << ReadText(p.err);
}

// A FIFO in place of the settings file was once opened by QSettings, which waited on it for
// ever with every quit signal caught and kept.
TEST(Executable, AFifoForTheSettingsFileIsNamedAndTheGameStillEndsOnSigterm) {
    Install in;
    in.LinkData();
    fs::create_directories(in.dir() + "config/quarvel2");
    const std::string conf = in.dir() + "config/quarvel2/quarvel2.conf";
    ASSERT_EQ(::mkfifo(conf.c_str(), 0600), 0);
    Process p(in, {}, WindowEnv(in.dir()));
    LetItStart(p);
    ::kill(p.pid, SIGTERM);
    const auto status = p.Wait(30);
    ASSERT_TRUE(status) << "SIGTERM did not end it";
    ASSERT_TRUE(WIFEXITED(*status)) << ReadText(p.err);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(IsFifo(conf));
    const std::string err = ReadText(p.err);
    EXPECT_NE(err.find("cannot read the settings file " + conf), std::string::npos) << err;
    EXPECT_EQ(GameLines(err), 1) << err;
    EXPECT_EQ(ReadBytes(in.dir() + "Kez2Data.kez").size(), 40u) << "closed the usual way, with the save";
}

// A settings file far beyond any real one is refused with one line, not read for a minute, and
// left as it is.
TEST(Executable, ASettingsFileTooLargeToReadIsRefusedWithOneLine) {
    Install in;
    in.LinkData();
    fs::create_directories(in.dir() + "config/quarvel2");
    const std::string conf = in.dir() + "config/quarvel2/quarvel2.conf";
    std::string big = "[window]\nsize=Large\n";
    big.resize(3 << 20, 'x');
    WriteBytes(conf, Bytes(big.begin(), big.end()));
    Process p(in, {}, WindowEnv(in.dir()));
    LetItStart(p);
    ::kill(p.pid, SIGTERM);
    const auto status = p.Wait(30);
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    const std::string err = ReadText(p.err);
    EXPECT_NE(err.find("cannot read the settings file " + conf + " (too large"), std::string::npos) << err;
    EXPECT_EQ(GameLines(err), 1) << err;
    EXPECT_EQ(fs::file_size(conf), size_t(3) << 20);
}

// What writes killed half-way left beside the save, the settings and the replays is gone once the
// game has started again; files of other names stay.
TEST(Executable, ALaterRunRemovesWhatKilledWritesLeft) {
    Install in;
    in.LinkData();
    const std::string config = in.dir() + "config/quarvel2/", replays = in.dir() + "xdg/quarvel2/replays/";
    fs::create_directories(config);
    fs::create_directories(replays);
    const std::vector<std::string> leftovers = {in.dir() + ".Kez2Data.kez.Ab12Cd.q2tmp",
                                                config + ".quarvel2.conf.Ab12Cd.q2tmp",
                                                replays + ".2026-12-14_10-00-00_VS_c1-vs_c2.q2r.Ab12Cd.q2tmp"};
    const std::vector<std::string> others = {in.dir() + "Kez2Data.kez.backup", config + "quarvel2.conf.old",
                                             replays + "notes.txt"};
    for (const auto& f : leftovers) WriteBytes(f, Bytes(10, 1));
    for (const auto& f : others) WriteBytes(f, Bytes(10, 2));
    Process p(in, {}, WindowEnv(in.dir()));
    LetItStart(p);
    ::kill(p.pid, SIGTERM);
    const auto status = p.Wait(30);
    ASSERT_TRUE(status && WIFEXITED(*status)) << ReadText(p.err);
    for (const auto& f : leftovers) EXPECT_FALSE(fs::exists(f)) << f;
    for (const auto& f : others) EXPECT_EQ(ReadBytes(f), Bytes(10, 2)) << f;
}

// The message box shown instead of the game (a replay that cannot be watched, no data folder)
// ends the run with its own exit code on a quit signal, as closing it does.
TEST(Executable, AQuitSignalDuringAnErrorBoxEndsTheRunWithItsExitCode) {
    enum Replay { None, Bad, Fifo };
    const struct {
        const char* what;
        bool data;
        Replay replay;
        int sig;
        int code;
    } cases[] = {
        {"a bad replay, SIGTERM", true, Bad, SIGTERM, 2},
        {"a bad replay, SIGINT", true, Bad, SIGINT, 2},
        {"a FIFO for the replay, SIGTERM", true, Fifo, SIGTERM, 2},  // once waited on for ever
        {"no data folder, SIGTERM", false, None, SIGTERM, 1},
        {"no data folder, SIGHUP", false, None, SIGHUP, 1},
    };
    for (const auto& c : cases) {
        Install in;
        if (c.data) in.LinkData();
        std::vector<std::string> args;
        if (c.replay == Bad) WriteBytes(in.dir() + "match.q2r", Bytes{'n', 'o', 'p', 'e'});
        if (c.replay == Fifo) {
            ASSERT_EQ(::mkfifo((in.dir() + "match.q2r").c_str(), 0600), 0);
        }
        if (c.replay != None) args = {"--replay", in.dir() + "match.q2r"};
        Process p(in, args, WindowEnv(in.dir()));
        LetItStart(p);
        ::kill(p.pid, c.sig);
        const auto status = p.Wait(30);
        ASSERT_TRUE(status) << c.what << ": the signal did not end it";
        ASSERT_TRUE(WIFEXITED(*status)) << c.what << ": " << ReadText(p.err);
        EXPECT_EQ(WEXITSTATUS(*status), c.code) << c.what << ": " << ReadText(p.err);
    }
}

#endif

}  // namespace
}  // namespace quarvel
