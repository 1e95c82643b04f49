// trenov5x-devsim: a simulated modem on a pseudo-terminal, for tests,
// demonstrations and training. It prints the path of its device end, then
// answers the device's commands there until it is stopped.
#include "Modem.h"

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

// Printed by --help; the options and signals it lists are the ones handled by parseOptions and by
// the main loop.
const char kHelp[] = R"(Usage: trenov5x-devsim [OPTIONS]

A simulated alarm modem on a pseudo-terminal. The first line on stdout is the
path of the device end (e.g. /dev/pts/3): open it at 115200 8N1 like the modem.

The modem answers:
  "READSTATUS" CR LF       "ALARM-MODEM VER <version>" CR LF
                           "DATA E ORA: <hh.mm.ss dd/mm/yy>" CR LF (its own clock)
  "DATORA hh.mi.ss dd/mo/yy" CR LF, every field two digits and a valid date:
                           sets its clock, "IMPOSTATA DATA E ORA!!" CR LF
                           (any other DATORA frame: no answer)
  "GO_TO_BOOT" CR          switches into the boot loader (no answer)
  "00000000500000" CR      "BOOT VER <boot version>" CR LF, in the boot loader only
In the boot loader only the probe is answered. Every frame received is logged
as hex and text ("rx ..."), every reply sent as "tx ...".

Options:
  --link PATH          also make a symbolic link PATH to the device end
                       (replaces an existing link; removed on exit); the
                       device end then gets the group and mode of a real
                       serial port, dialout and 0660, so that a user in
                       dialout can open it when the simulator runs as root
  --group NAME         with --link, this group instead of dialout
  --log FILE           log to FILE instead of stderr
  --fw-version TEXT    firmware version in the status reply (default 1.0.4)
  --boot-version TEXT  boot loader version in the probe reply (default 1.2)
  --silent             answer nothing
  --garbage            answer every frame with 1000 bytes of noise
  --slow MS            wait MS milliseconds before each reply
  --split              send each reply in pieces of 8 bytes, 10 ms apart
  --wrong-clock-reply  confirm a clock setting in lower case
  --boot-after N       enter the boot loader on the N-th boot request
                       (default 1; 0 starts in the boot loader)
  --help               show this text

While running:
  SIGUSR1              toggle --silent (silence the modem mid-session)
  SIGUSR2              leave the boot loader: the application starts again
  SIGTERM, SIGINT      remove the --link and exit
)";

// Set only by onSignal and read by the main loop. sig_atomic_t and volatile make them fit for a
// signal handler.
volatile sig_atomic_t g_stop = 0;
// Counts SIGUSR1 deliveries; the loop compares the count with its own tally, so several signals
// between two checks are not lost.
volatile sig_atomic_t g_toggleSilent = 0;
volatile sig_atomic_t g_restart = 0;
// The write end of the pipe that wakes poll; it is -1 until main has made the pipe.
int g_wakeWrite = -1;

// Only records the signal and writes a byte to the wake pipe, so a poll with no timeout returns.
// Every signal other than SIGUSR1 and SIGUSR2 asks the program to stop.
void onSignal(int signal)
{
    const int saved = errno;
    if (signal == SIGUSR1)
        g_toggleSilent = g_toggleSilent + 1;
    else if (signal == SIGUSR2)
        g_restart = 1;
    else
        g_stop = 1;
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(g_wakeWrite, &byte, 1);
    // Restores errno so that the code the signal interrupted sees its own error value.
    errno = saved;
}

// Settings of this program around the modem. silent is the one field that changes while running,
// flipped by SIGUSR1.
struct Options
{
    devsim::Modem::Settings modem;
    std::string linkPath;
    std::string group = "dialout";
    std::string logPath;
    bool silent = false;
    int slowMs = 0;
    bool split = false;
};

FILE *g_log = stderr;

// Logs one line with the bytes in hex and as escaped text. For example, "OK\r\n" gives: tx 4F 4B
// 0D 0A "OK\r\n". A backslash is written as \x5C, so every backslash in the text is the start of
// an escape.
void logBytes(const char *direction, const QByteArray &bytes)
{
    std::string hex;
    std::string text;
    // Big enough for the longest cell written, "\xFF" plus its terminating zero.
    char cell[8];
    for (const char c : bytes) {
        const unsigned char u = static_cast<unsigned char>(c);
        std::snprintf(cell, sizeof cell, hex.empty() ? "%02X" : " %02X", u);
        hex += cell;
        if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (u >= 0x20 && u < 0x7F && c != '\\')
            text += c;
        else {
            std::snprintf(cell, sizeof cell, "\\x%02X", u);
            text += cell;
        }
    }
    std::fprintf(g_log, "%s %s \"%s\"\n", direction, hex.c_str(), text.c_str());
    std::fflush(g_log);
}

void logNote(const char *note)
{
    std::fprintf(g_log, "-- %s\n", note);
    std::fflush(g_log);
}

void sleepMs(int ms)
{
    if (ms <= 0)
        return;
    // For example, 1500 ms gives 1 s and 500000000 ns.
    timespec left{ms / 1000, long(ms % 1000) * 1000000L};
    // A signal interrupts nanosleep; the remaining time is then slept unless a stop was asked for.
    while (nanosleep(&left, &left) != 0 && errno == EINTR && !g_stop) {
    }
}

// The peer may not read for a while; a full queue drops the rest of a reply
// instead of blocking the modem.
void sendBytes(int master, const QByteArray &bytes)
{
    // write may take only part of the bytes, so the loop goes on from where it stopped.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            logNote("reply dropped: the line is full");
            return;
        }
        done += n;
    }
}

// The --slow delay comes once per reply, before it is logged. With --split a 30-byte reply leaves
// in pieces starting at 0, 8, 16 and 24, with a 10 ms pause before each piece after the first.
void reply(int master, const QByteArray &bytes, const Options &options)
{
    sleepMs(options.slowMs);
    logBytes("tx", bytes);
    if (!options.split) {
        sendBytes(master, bytes);
        return;
    }
    for (qsizetype at = 0; at < bytes.size(); at += 8) {
        if (at > 0)
            sleepMs(10);
        sendBytes(master, bytes.mid(at, 8));
    }
}

// Accepts only a whole decimal string from 0 to 1000000: "12ms", an empty string and "-1" are all
// refused.
bool parseInt(const char *text, int *value)
{
    char *end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 0 || v > 1000000)
        return false;
    *value = int(v);
    return true;
}

// 0 to go on, otherwise the exit code.
int parseOptions(int argc, char **argv, Options *options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the value and moves i past it, so that value is not parsed as
        // an option.
        auto value = [&](const char **out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "trenov5x-devsim: %s needs a value\n", arg.c_str());
                return false;
            }
            *out = argv[++i];
            return true;
        };
        const char *v = nullptr;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return -1;
        } else if (arg == "--silent") {
            options->silent = true;
        } else if (arg == "--garbage") {
            options->modem.garbage = true;
        } else if (arg == "--split") {
            options->split = true;
        } else if (arg == "--wrong-clock-reply") {
            options->modem.wrongClockReply = true;
        } else if (arg == "--slow" || arg == "--boot-after") {
            int number = 0;
            if (!value(&v))
                return 2;
            if (!parseInt(v, &number)) {
                std::fprintf(stderr, "trenov5x-devsim: %s needs a whole number, not '%s'\n", arg.c_str(), v);
                return 2;
            }
            if (arg == "--slow")
                options->slowMs = number;
            else
                options->modem.bootAfter = number;
        } else if (arg == "--link" || arg == "--log" || arg == "--fw-version" || arg == "--boot-version" ||
                   arg == "--group") {
            if (!value(&v))
                return 2;
            if (arg == "--link")
                options->linkPath = v;
            else if (arg == "--group")
                options->group = v;
            else if (arg == "--log")
                options->logPath = v;
            else if (arg == "--fw-version")
                options->modem.firmwareVersion = v;
            else
                options->modem.bootVersion = v;
        } else {
            std::fprintf(stderr, "trenov5x-devsim: unknown option '%s' (see --help)\n", arg.c_str());
            return 2;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    // The modem's settings and this program's options are complete before any file or terminal is
    // opened.
    if (const int code = parseOptions(argc, argv, &options))
        return code < 0 ? 0 : code;

    if (!options.logPath.empty()) {
        // Opened for appending, so repeated runs add to one log.
        g_log = std::fopen(options.logPath.c_str(), "a");
        if (!g_log) {
            std::fprintf(stderr, "trenov5x-devsim: cannot write %s: %s\n", options.logPath.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }

    // The master end stays with this program; the device end is what the peer opens.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::fprintf(stderr, "trenov5x-devsim: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    // Copied at once into a std::string, because ptsname may reuse its own buffer.
    const std::string devicePath = ptsname(master);
    // Holding the device end open ourselves keeps the line up while the peer
    // opens and closes it: otherwise the last close hangs it up and every read
    // here fails with EIO until someone opens it again.
    const int slave = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) {
        std::fprintf(stderr, "trenov5x-devsim: cannot open %s: %s\n", devicePath.c_str(),
                     std::strerror(errno));
        return 1;
    }
    // Raw from the start: an echo would hand our own replies back to us before
    // the peer has set up the line.
    termios raw{};
    // The device end is set to 115200, as the help says a peer should open it.
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    cfsetispeed(&raw, B115200);
    cfsetospeed(&raw, B115200);
    tcsetattr(slave, TCSANOW, &raw);
    // Non-blocking, so a read with nothing pending returns EAGAIN and a write to a full line fails
    // instead of waiting.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    if (!options.linkPath.empty()) {
        struct stat info;
        // Only an existing symbolic link is replaced; a regular file or a directory at that path
        // stops the program.
        if (lstat(options.linkPath.c_str(), &info) == 0) {
            if (!S_ISLNK(info.st_mode)) {
                std::fprintf(stderr, "trenov5x-devsim: %s exists and is not a link\n",
                             options.linkPath.c_str());
                return 1;
            }
            ::unlink(options.linkPath.c_str());
        }
        if (::symlink(devicePath.c_str(), options.linkPath.c_str()) != 0) {
            std::fprintf(stderr, "trenov5x-devsim: cannot make the link %s: %s\n", options.linkPath.c_str(),
                         std::strerror(errno));
            return 1;
        }
        // A pseudo-terminal belongs to its maker, group tty, mode 0620: as a
        // real serial port it belongs to dialout, 0660. Without that the
        // modem goes on running, reachable by its maker only.
        const group *found = getgrnam(options.group.c_str());
        if (!found) {
            std::fprintf(stderr, "trenov5x-devsim: no group %s: %s keeps its group\n", options.group.c_str(),
                         devicePath.c_str());
        } else if (fchown(slave, static_cast<uid_t>(-1), found->gr_gid) != 0 || fchmod(slave, 0660) != 0) {
            std::fprintf(stderr, "trenov5x-devsim: cannot give %s to the group %s: %s\n", devicePath.c_str(),
                         options.group.c_str(), std::strerror(errno));
        }
    }

    // The pipe through which a signal wakes the otherwise endless poll.
    int wake[2];
    if (pipe(wake) != 0)
        return 1;
    // Both ends are non-blocking: the handler's write can never hang, and the drain loop stops
    // once the pipe is empty.
    fcntl(wake[0], F_SETFL, O_NONBLOCK);
    fcntl(wake[1], F_SETFL, O_NONBLOCK);
    g_wakeWrite = wake[1];
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SIGHUP is handled too; it stops the program like SIGTERM.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2})
        sigaction(signal, &action, nullptr);
    // Writing to a line nobody reads must not kill the simulator.
    std::signal(SIGPIPE, SIG_IGN);

    // Flushed at once, because a script waits for this first line to learn the path.
    std::printf("%s\n", devicePath.c_str());
    std::fflush(stdout);

    devsim::Modem modem(options.modem);
    QByteArray received;
    int silentToggles = 0;
    while (!g_stop) {
        pollfd fds[2] = {{master, POLLIN, 0}, {wake[0], POLLIN, 0}};
        // No timeout: only data from the peer or a signal's wake byte ends the wait. An
        // interrupted poll just goes round again.
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(wake[0], drain, sizeof drain) > 0) {
            }
        }
        // Only an odd number of toggles since the last look changes the state. For example, two
        // quick SIGUSR1 signals leave silent as it was.
        if (g_toggleSilent != silentToggles) {
            const int toggles = g_toggleSilent;
            if ((toggles - silentToggles) % 2 != 0) {
                options.silent = !options.silent;
                logNote(options.silent ? "silent" : "answering again");
            }
            silentToggles = toggles;
        }
        // The flag is cleared before the restart, so one SIGUSR2 restarts the modem once.
        if (g_restart) {
            g_restart = 0;
            modem.restart();
            logNote("application restarted");
        }
        // POLLHUP is read too; its EIO failure is then ignored below and the loop waits again.
        if (!(fds[0].revents & (POLLIN | POLLHUP)))
            continue;
        char buffer[512];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) {
            // EAGAIN, EINTR and EIO are taken as "nothing to read now"; any other error ends the
            // loop and the program.
            if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO)
                break;
            continue;
        }
        received.append(buffer, n);

        // A frame ends at CR or LF; a CR LF pair belongs to one frame.
        for (;;) {
            // Looks for the first CR or LF; bytes after it stay for the next frame.
            qsizetype end = -1;
            for (qsizetype i = 0; i < received.size(); ++i) {
                if (received.at(i) == '\r' || received.at(i) == '\n') {
                    end = i;
                    break;
                }
            }
            if (end < 0)
                break;
            qsizetype next = end + 1;
            // For example, "READSTATUS\r\n" gives the frame "READSTATUS", and next is 12. A CR
            // whose LF arrives in a later read leaves that LF as an empty frame, which is dropped
            // below.
            if (received.at(end) == '\r' && next < received.size() && received.at(next) == '\n')
                ++next;
            const QByteArray raw = received.left(next);
            const QByteArray frame = received.left(end);
            received.remove(0, next);
            // Empty frames are neither logged nor passed to the modem.
            if (frame.isEmpty())
                continue;
            logBytes("rx", raw);
            // The frame is answered even when silent, so the modem's state, such as its clock or
            // its boot loader, still follows what it was sent; only the reply is held back.
            const QByteArray answer = modem.answer(frame);
            if (answer.isEmpty() || options.silent)
                continue;
            reply(master, answer, options);
        }
        // A peer that never ends its line must not grow the buffer for ever.
        if (received.size() > 4096) {
            logBytes("rx", received);
            received.clear();
        }
    }

    // Only a link made by this run is removed; the file descriptors are closed after it.
    if (!options.linkPath.empty())
        ::unlink(options.linkPath.c_str());
    ::close(slave);
    ::close(master);
    return 0;
}
