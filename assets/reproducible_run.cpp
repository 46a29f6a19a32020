// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: runs the help compiler (chmcmd) so that it writes the same bytes on
// every build, whoever builds and in whatever folder, with no privilege. Left alone, it
// writes the time of day and bytes it never set into its file (which then hold whatever
// the memory held, and so depend on where things landed), and the full path of the folder
// it runs in before the name of each topic that has a context number. So the program
//  - is told, when it asks for its working folder, that it is the root (it asks the
//    kernel itself, so the answer is changed as it comes back, by ptrace), and finds its
//    files all the same: its topics get the names they have inside the compiled file;
//  - runs with a fixed environment and its memory laid out the same way every time (no
//    address randomisation), so what lands where does not depend on the caller;
//  - and, when SOURCE_DATE_EPOCH is set, sees the kernel's clocks stopped at that time,
//    for every thread of the program.
//   sobrimex_reproducible_run PROGRAM [ARGUMENT...]
// Where one of these cannot be had, the program runs all the same (with a line saying
// which). The exit code is the program's.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/personality.h>
#endif
#if defined(__linux__) && defined(__x86_64__)
#include <limits.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <time.h>
#define SOBRIMEX_CAN_TRACE 1
#endif

namespace {

// The program's whole environment: nothing of the caller's (its folders, its user, the
// size of its variables, which moves the program's stack) reaches the file.
char kPath[] = "PATH=/usr/bin:/bin";
char kLanguage[] = "LC_ALL=C.UTF-8";
char kTimeZone[] = "TZ=UTC0";
char* kEnvironment[] = {kPath, kLanguage, kTimeZone, nullptr};

[[noreturn]] void Run(char** argv) {
  execvpe(argv[0], argv, kEnvironment);
  std::fprintf(stderr, "sobrimex_reproducible_run: cannot run %s: %s\n", argv[0], std::strerror(errno));
  std::_Exit(127);
}

// The child's setting before it becomes the program.
void Settle() {
#if defined(__linux__)
  personality(ADDR_NO_RANDOMIZE);
#endif
}

#ifdef SOBRIMEX_CAN_TRACE
void Poke(pid_t pid, unsigned long long address, long value) {
  if (address != 0) ptrace(PTRACE_POKEDATA, pid, reinterpret_cast<void*>(address), reinterpret_cast<void*>(value));
}

// The working folder, as the program is told it: the root, "/" and its zero. The program
// then names the project's files "/fiche.html" and the like, which are the names they
// have inside the compiled file, and the calls that reach for them are sent to the real
// working folder (SendHome).
constexpr unsigned long long kHereLength = 2;

// The first two bytes at address made "/" and its zero, the rest of the word kept.
void PokeHere(pid_t pid, unsigned long long address) {
  errno = 0;
  const long word = ptrace(PTRACE_PEEKDATA, pid, reinterpret_cast<void*>(address), nullptr);
  if (errno != 0) return;
  const long here = static_cast<long>((static_cast<unsigned long>(word) & ~0xffffUL) | '/');
  ptrace(PTRACE_POKEDATA, pid, reinterpret_cast<void*>(address), reinterpret_cast<void*>(here));
}

// The zero-terminated text at address in the program's memory (empty when unreadable).
std::string PeekText(pid_t pid, unsigned long long address) {
  std::string text;
  for (unsigned long long at = address; address != 0 && text.size() < PATH_MAX; at += sizeof(long)) {
    errno = 0;
    const long word = ptrace(PTRACE_PEEKDATA, pid, reinterpret_cast<void*>(at), nullptr);
    if (errno != 0) return {};
    const auto* bytes = reinterpret_cast<const char*>(&word);
    for (size_t i = 0; i < sizeof(long); ++i) {
      if (bytes[i] == '\0') return text;
      text.push_back(bytes[i]);
    }
  }
  return {};
}

// bytes written at address in the program's memory, the bytes after them in the last word kept.
void PokeBytes(pid_t pid, unsigned long long address, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size(); done += sizeof(long)) {
    const auto at = reinterpret_cast<void*>(address + done);
    long word = 0;
    const size_t count = std::min(sizeof(long), bytes.size() - done);
    if (count < sizeof(long)) {
      errno = 0;
      word = ptrace(PTRACE_PEEKDATA, pid, at, nullptr);
      if (errno != 0) return;
    }
    std::memcpy(&word, bytes.data() + done, count);
    ptrace(PTRACE_POKEDATA, pid, at, reinterpret_cast<void*>(word));
  }
}

// A file name the program wrote at one call's entry, and what stood there before.
struct Rewritten {
  unsigned long long address;
  std::string original;  // with its zero
};

// At the entry of a call that names a file: a name under the root whose first part the
// root lacks ("/fiche.html", "/images/logo.png") is one of the project's, made relative
// to the real working folder. The name is rewritten in place (it only gets shorter) and
// put back at the call's return, so the program never sees the change.
void SendHome(pid_t pid, std::vector<Rewritten>& rewritten) {
  user_regs_struct regs{};
  if (ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0) return;
  std::vector<unsigned long long> names;
  switch (regs.orig_rax) {
    case SYS_open:
    case SYS_creat:
    case SYS_stat:
    case SYS_lstat:
    case SYS_access:
    case SYS_unlink:
    case SYS_mkdir:
    case SYS_rmdir:
    case SYS_chdir:
    case SYS_readlink: names = {regs.rdi}; break;
    case SYS_rename: names = {regs.rdi, regs.rsi}; break;
    case SYS_openat:
    case SYS_newfstatat:
    case SYS_faccessat:
    case SYS_faccessat2:
    case SYS_statx:
    case SYS_unlinkat:
    case SYS_mkdirat:
    case SYS_readlinkat: names = {regs.rsi}; break;
    default: return;
  }
  for (const unsigned long long address : names) {
    const std::string name = PeekText(pid, address);
    if (name.size() < 2 || name[0] != '/' || name[1] == '/') continue;
    const std::string first = name.substr(0, name.find('/', 1));
    struct stat info {};
    if (lstat(first.c_str(), &info) == 0 || errno != ENOENT) continue;
    rewritten.push_back({address, name + '\0'});
    PokeBytes(pid, address, name.substr(1) + '\0');
  }
}

// At a call's return: the names SendHome rewrote at its entry put back.
void PutBack(pid_t pid, std::vector<Rewritten>& rewritten) {
  for (const Rewritten& name : rewritten) PokeBytes(pid, name.address, name.original);
  rewritten.clear();
}

// At the return of a call the program's file could depend on: the fixed answer in its
// place. seconds < 0: the clocks are left running.
void Steady(pid_t pid, long seconds) {
  user_regs_struct regs{};
  if (ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0) return;
  if (static_cast<long>(regs.rax) < 0) return;  // the call failed: left as it is
  switch (regs.orig_rax) {
    case SYS_getcwd:
      // The call succeeded, so the buffer holds at least "/" and its zero: room for "/".
      PokeHere(pid, regs.rdi);
      regs.rax = kHereLength;
      ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
      break;
    case SYS_time:
      if (seconds < 0) return;
      Poke(pid, regs.rdi, seconds);
      regs.rax = static_cast<unsigned long long>(seconds);
      ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
      break;
    case SYS_gettimeofday:
      if (seconds < 0) return;
      Poke(pid, regs.rdi, seconds);
      if (regs.rdi != 0) Poke(pid, regs.rdi + 8, 0);
      break;
    case SYS_clock_gettime: {
      if (seconds < 0) return;
      // The wall clock reads the sources' time; the clocks since start-up a fixed second.
      const bool wall = regs.rdi == CLOCK_REALTIME || regs.rdi == CLOCK_REALTIME_COARSE || regs.rdi == CLOCK_TAI;
      Poke(pid, regs.rsi, wall ? seconds : 1);
      if (regs.rsi != 0) Poke(pid, regs.rsi + 8, 0);
      break;
    }
    default: break;
  }
}

int Trace(char** argv, long seconds) {
  const pid_t child = fork();
  if (child < 0) {
    std::fprintf(stderr, "sobrimex_reproducible_run: no process for the program (%s): it runs untraced\n",
                 std::strerror(errno));
    Settle();
    Run(argv);
  }
  if (child == 0) {
    Settle();
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
      std::fprintf(stderr,
                   "sobrimex_reproducible_run: no tracing (%s): the output names the build folder and the clock runs\n",
                   std::strerror(errno));
      Run(argv);
    }
    raise(SIGSTOP);
    Run(argv);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return 127;
  ptrace(PTRACE_SETOPTIONS, child, nullptr,
         reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_TRACEFORK |
                                 PTRACE_O_TRACEVFORK | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL));
  ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
  // The threads stopped between a call's entry and its return, with the names rewritten
  // for that call.
  std::map<pid_t, std::vector<Rewritten>> inCall;
  int exitCode = 127;
  for (;;) {
    const pid_t pid = waitpid(-1, &status, __WALL);
    if (pid < 0) break;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      inCall.erase(pid);
      if (pid == child) exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      continue;
    }
    if (!WIFSTOPPED(status)) continue;
    long signal = 0;
    const int stop = WSTOPSIG(status);
    if (stop == (SIGTRAP | 0x80)) {
      const auto call = inCall.find(pid);
      if (call != inCall.end()) {
        PutBack(pid, call->second);
        inCall.erase(call);
        Steady(pid, seconds);
      } else {
        SendHome(pid, inCall[pid]);
      }
    } else if (stop == SIGTRAP && (status >> 16) != 0) {
      // A new thread or process: it is traced from its start, outside any call.
    } else if (stop == SIGSTOP && inCall.count(pid) == 0) {
      // A new thread's first stop.
    } else {
      signal = stop;  // the program's own signal, handed on
    }
    ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(signal));
  }
  return exitCode;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sobrimex_reproducible_run PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  char* end = nullptr;
  const long seconds = epoch != nullptr ? std::strtol(epoch, &end, 10) : -1;
  const bool valid = epoch != nullptr && *epoch != '\0' && end != nullptr && *end == '\0' && seconds >= 0;
#ifdef SOBRIMEX_CAN_TRACE
  return Trace(argv + 1, valid ? seconds : -1);
#else
  (void)valid;
  std::fprintf(stderr, "sobrimex_reproducible_run: no tracing on this machine: the output names the build folder\n");
  Settle();
  Run(argv + 1);
#endif
}
