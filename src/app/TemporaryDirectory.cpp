#include "app/TemporaryDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>

namespace crown::app {

namespace fs = std::filesystem;

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// What the signal handler reads: plain data, filled in before `used` is set,
// so the handler needs no lock and no allocation.
struct Slot {
    std::atomic<bool> used{false};
    int fd = -1;  // the directory, kept open so the handler can list it
    char path[PATH_MAX] = {};
};
Slot slots[8];

std::mutex registryMutex;  // guards what follows; never taken by the handler
int slotsInUse = 0;
struct sigaction previous[kSignalCount];
bool installed[kSignalCount] = {};

// Unlinks the files in a directory with system calls only (the handler may
// run while the interrupted thread holds the allocator's lock).
void removeFilesIn(int dirFd) {
#ifdef __linux__
    alignas(dirent64) char buffer[4096];
    for (bool removed = true; removed;) {
        removed = false;
        ::lseek(dirFd, 0, SEEK_SET);
        const long length = ::syscall(SYS_getdents64, dirFd, buffer, sizeof buffer);
        for (long at = 0; at < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            removed = ::unlinkat(dirFd, name, 0) == 0 || removed;
        }
    }
#else
    (void)dirFd;
#endif
}

bool isDefault(const struct sigaction& action) {
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_DFL;
}

void onSignal(int signal, siginfo_t* info, void* context) {
    int index = 0;
    while (kSignals[index] != signal) ++index;
    const struct sigaction& before = previous[index];
    // A handler that was there first decides what the signal means (a window
    // front end turns it into a quit, and the directory goes with the object).
    if (!isDefault(before)) {
        if (before.sa_flags & SA_SIGINFO)
            before.sa_sigaction(signal, info, context);
        else
            before.sa_handler(signal);
        return;
    }
    for (Slot& slot : slots) {
        if (!slot.used.load(std::memory_order_acquire)) continue;
        removeFilesIn(slot.fd);
        ::rmdir(slot.path);
    }
    // End the process as the signal would have: it is delivered again once
    // this handler returns.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void installHandlers() {
    struct sigaction ours {};
    ours.sa_sigaction = onSignal;
    ours.sa_flags = SA_SIGINFO;
    sigemptyset(&ours.sa_mask);
    for (int s : kSignals) sigaddset(&ours.sa_mask, s);
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction current {};
        ::sigaction(kSignals[i], nullptr, &current);
        // An ignored signal (SIGHUP under nohup, say) stays ignored.
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;
        previous[i] = current;
        installed[i] = ::sigaction(kSignals[i], &ours, nullptr) == 0;
    }
}

void restoreHandlers() {
    for (int i = 0; i < kSignalCount; ++i) {
        if (!installed[i]) continue;
        installed[i] = false;
        struct sigaction current {};
        ::sigaction(kSignals[i], nullptr, &current);
        // Leave alone a handler that someone set after ours.
        if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == onSignal)
            ::sigaction(kSignals[i], &previous[i], nullptr);
    }
}

}  // namespace

std::unique_ptr<TemporaryDirectory> TemporaryDirectory::create() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return nullptr;
    std::string pattern = (base / "crownrun-XXXXXX").string();
    if (pattern.size() >= PATH_MAX || !::mkdtemp(pattern.data())) return nullptr;

    int slot = -1;
    const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::lock_guard lock(registryMutex);
    for (int i = 0; fd >= 0 && slot < 0 && i < int(std::size(slots)); ++i) {
        if (slots[i].used.load(std::memory_order_relaxed)) continue;
        slot = i;
        slots[i].fd = fd;
        std::memcpy(slots[i].path, pattern.c_str(), pattern.size() + 1);
        slots[i].used.store(true, std::memory_order_release);
        if (++slotsInUse == 1) installHandlers();
    }
    // With every slot taken the directory still works; only a signal leaves it.
    if (slot < 0 && fd >= 0) ::close(fd);
    return std::unique_ptr<TemporaryDirectory>(new TemporaryDirectory(pattern, slot));
}

TemporaryDirectory::~TemporaryDirectory() {
    if (slot_ >= 0) {
        std::lock_guard lock(registryMutex);
        slots[slot_].used.store(false, std::memory_order_release);
        ::close(slots[slot_].fd);
        if (--slotsInUse == 0) restoreHandlers();
    }
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace crown::app
