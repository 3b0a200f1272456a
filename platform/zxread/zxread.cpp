// The host side of zxing-cpp for P/Invoke: plain C functions that hand a
// luminance picture to a decoding worker process (vexlor_zxworker, beside
// this library) and return the symbols it found as an owned list. The worker
// runs apart because Debian's zxing-cpp 1.4 may end its process with an
// assertion: then only the worker ends, the read reports it, and the next read
// starts another (a read of the same picture is answered as failed at once).
// Nothing thrown crosses the boundary.
#include "protocol.h"
#include "shared_pixels.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

#define VX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace vexlor::zxread;
using Clock = std::chrono::steady_clock;

enum Status : int32_t { kDone = 0, kWorkerFailed = 1, kTimedOut = 2 };

/// Workers started in this process (for tests: a picture that ends its worker costs a new one).
std::atomic<int64_t> g_started{0};

/// The shared memory an idle worker keeps: pictures up to 4 megapixels go through it
/// without mapping it anew.
constexpr size_t kKeptPixels = size_t{4} << 20;

/// Every worker's socket in this process. A forked child closes its copies at
/// once (the child's threads that used them are gone): a worker then sees its
/// socket end when the process that started it ends, and not only once every
/// child forked from it has ended too. Slots changed by atomic exchange alone:
/// the child's handler takes no lock that a thread it does not have may hold.
class Sockets
{
public:
    static void Add(int fd)
    {
        static const bool registered = pthread_atfork(nullptr, nullptr, &CloseInChild) == 0;
        if (!registered)
            return;
        for (auto& slot : slots_) {
            int free = 0;
            if (slot.compare_exchange_strong(free, fd + 1))
                return;
        }
        // More workers at once than slots: a child keeps this copy until it ends.
    }

    static void Remove(int fd)
    {
        for (auto& slot : slots_) {
            int held = fd + 1;
            if (slot.compare_exchange_strong(held, 0))
                return;
        }
    }

private:
    static void CloseInChild()
    {
        for (auto& slot : slots_) {
            int held = slot.exchange(0);
            if (held > 0)
                close(held - 1);
        }
    }

    // Each a descriptor plus one; 0 when free (static storage starts zeroed).
    static constexpr size_t kSlots = 256;
    static inline std::atomic<int> slots_[kSlots];
};

/// A running worker: its process, our end of its socket and the memory its
/// pictures go through. Ending it kills the process only in the process that
/// started it (a forked child has closed its copy of the socket at the fork).
class Worker
{
public:
    Worker(pid_t pid, int fd, std::unique_ptr<SharedPixels> pixels)
        : pid_(pid), fd_(fd), owner_(getpid()), id_(NextId()), pixels_(std::move(pixels))
    {
        Sockets::Add(fd_);
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker()
    {
        // A forked child closed its copy of the socket at the fork; the number may be another's since.
        if (!ownedHere())
            return;
        Sockets::Remove(fd_);
        close(fd_);
        kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }

    /// An idle worker writes nothing: anything to read, or the socket's end, means it has ended.
    bool Ended() const
    {
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, 0) > 0 && p.revents != 0;
    }

    int fd() const { return fd_; }
    /// Unique in the process, unlike a descriptor's number, which a later worker may get again.
    uint64_t id() const { return id_; }
    bool ownedHere() const { return getpid() == owner_; }
    SharedPixels& pixels() { return *pixels_; }

    static std::unique_ptr<Worker> Start()
    {
        static const std::string path = WorkerPath();
        if (path.empty())
            return nullptr;
        // Above the descriptors the worker is given, so that giving them cannot overwrite it.
        int created = memfd_create("vexlor-zxread-pixels", MFD_CLOEXEC);
        if (created < 0)
            return nullptr;
        auto pixels = std::make_unique<SharedPixels>(fcntl(created, F_DUPFD_CLOEXEC, 10));
        close(created);
        if (pixels->fd() < 0)
            return nullptr;
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return nullptr;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pixels->fd(), kPixelsFd);
        // What the library says as it ends on an assertion is no message for the host's user.
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // The worker ends with the process that started it; it watches this one.
        std::string host = std::to_string(getpid());
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(host.c_str()), nullptr};
        pid_t pid = 0;
        int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        if (failed != 0) {
            close(ends[0]);
            return nullptr;
        }
        g_started.fetch_add(1, std::memory_order_relaxed);
        return std::make_unique<Worker>(pid, ends[0], std::move(pixels));
    }

private:
    static std::string WorkerPath()
    {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&WorkerPath), &info) == 0 || !info.dli_fname)
            return {};
        std::string library = info.dli_fname;
        size_t slash = library.rfind('/');
        return (slash == std::string::npos ? std::string(".") : library.substr(0, slash)) + "/vexlor_zxworker";
    }

    static uint64_t NextId()
    {
        static std::atomic<uint64_t> last{0};
        return ++last;
    }

    pid_t pid_;
    int fd_;
    pid_t owner_;
    uint64_t id_;
    std::unique_ptr<SharedPixels> pixels_;
};

/// Idle workers, one per read running at once, in one process: a forked child
/// gets a pool of its own, and never touches the parent's (whose lock a thread
/// it does not have may hold). A thread of the pool's watches the idle ones, so
/// that one that ends (killed, or out of memory) is reaped at once rather than
/// at the next read; without that thread (none to spare) the next read reaps it.
/// It watches for the sockets' end only, not for answers, and keeps watching a
/// worker taken for a read: a worker given back that it still watches needs no
/// waking it, so that a read costs its thread nothing.
class Pool
{
public:
    pid_t owner() const { return owner_; }

    std::unique_ptr<Worker> Take()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            while (!idle_.empty()) {
                std::unique_ptr<Worker> worker = std::move(idle_.back());
                idle_.pop_back();
                if (!worker->Ended())
                    return worker;
            }
        }
        return Worker::Start();
    }

    void Give(std::unique_ptr<Worker> worker)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        bool watched = std::find(watched_.begin(), watched_.end(), worker->id()) != watched_.end();
        idle_.push_back(std::move(worker));
        if (!watched)
            WatchLocked();
    }

private:
    /// Starts the watching thread once and wakes it.
    void WatchLocked()
    {
        if (!watching_) {
            wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            try {
                if (wake_ >= 0) {
                    std::thread(&Pool::Watch, this, wake_).detach();
                    watching_ = true;
                }
            } catch (const std::system_error&) {
                close(wake_);
                wake_ = -1;
            }
        }
        if (watching_) {
            uint64_t one = 1;
            (void)!write(wake_, &one, sizeof one);
        }
    }

    void Watch(int wake)
    {
        std::vector<pollfd> watched;
        for (;;) {
            watched.assign(1, pollfd{wake, POLLIN, 0});
            {
                std::lock_guard<std::mutex> lock(mutex_);
                watched_.clear();
                for (const auto& worker : idle_) {
                    watched.push_back(pollfd{worker->fd(), POLLRDHUP, 0});
                    watched_.push_back(worker->id());
                }
            }
            if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
                return;
            uint64_t count;
            (void)!read(wake, &count, sizeof count);
            std::vector<std::unique_ptr<Worker>> ended;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Checked again under the lock: a socket seen ending may since belong to a new worker.
                auto end = std::partition(idle_.begin(), idle_.end(),
                                          [](const std::unique_ptr<Worker>& w) { return !w->Ended(); });
                std::move(end, idle_.end(), std::back_inserter(ended));
                idle_.erase(end, idle_.end());
            }
            ended.clear();  // reaped outside the lock
        }
    }

    const pid_t owner_ = getpid();
    std::mutex mutex_;
    std::vector<std::unique_ptr<Worker>> idle_;
    /// The workers the thread watches now (taken for a read or not).
    std::vector<uint64_t> watched_;
    bool watching_ = false;
    int wake_ = -1;
};

/// This process's pool. Pools are never destroyed: a pool's thread may outlive static destruction,
/// and a forked child leaves its parent's pool alone.
Pool& Workers()
{
    static std::atomic<Pool*> current{nullptr};
    Pool* pool = current.load();
    while (pool == nullptr || pool->owner() != getpid()) {
        auto* mine = new Pool;
        if (current.compare_exchange_strong(pool, mine))
            return *mine;
        delete mine;
    }
    return *pool;
}

/// The worker's answer as it came (after its length): the count, then per symbol its record,
/// text and bytes. Checked whole before it is handed on.
using Answer = std::string;

/// The longest answer a worker may give.
constexpr size_t kMostAnswer = sizeof(int32_t) + size_t{kMaxSymbols} * (sizeof(Symbol) + 2 * size_t{kMaxLength});

/// Waits for the socket until the deadline; false when it passed or the socket failed.
bool Wait(int fd, short events, Clock::time_point deadline, bool bounded)
{
    for (;;) {
        int ms = -1;
        if (bounded) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            ms = static_cast<int>(left > 1 << 30 ? 1 << 30 : left);
        }
        pollfd p{fd, events, 0};
        int n = poll(&p, 1, ms);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 && (p.revents & events) != 0;
    }
}

/// Why a transfer stopped: the deadline passed, or the socket failed.
Status Stopped(Clock::time_point deadline, bool bounded)
{
    return bounded && Clock::now() >= deadline ? kTimedOut : kWorkerFailed;
}

/// Sends the whole request: at once when the socket takes it (an idle worker's always does),
/// else waiting for room until the deadline.
Status Send(int fd, const char* at, size_t size, Clock::time_point deadline, bool bounded)
{
    while (size > 0) {
        ssize_t n = send(fd, at, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!Wait(fd, POLLOUT, deadline, bounded))
                return Stopped(deadline, bounded);
            continue;
        }
        if (n <= 0)
            return kWorkerFailed;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return kDone;
}

/// Receives the answer: its length, then that many bytes, most often in one receive. Without a
/// deadline the receive itself waits (the socket blocks); with one, a wait bounded by it comes first.
Status Receive(int fd, Answer& answer, Clock::time_point deadline, bool bounded)
{
    std::string buffer(4096, '\0');
    size_t have = 0, want = sizeof(uint32_t);
    while (have < want) {
        if (bounded && !Wait(fd, POLLIN, deadline, bounded))
            return Stopped(deadline, bounded);
        ssize_t n = recv(fd, buffer.data() + have, buffer.size() - have, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return kWorkerFailed;
        have += static_cast<size_t>(n);
        if (want == sizeof(uint32_t) && have >= want) {
            uint32_t length;
            std::memcpy(&length, buffer.data(), sizeof length);
            if (length < sizeof(int32_t) || length > kMostAnswer)
                return kWorkerFailed;
            want += length;
            if (buffer.size() < want)
                buffer.resize(want);
        }
    }
    // The worker says nothing more until asked again: more than its answer is no answer of it.
    if (have != want)
        return kWorkerFailed;
    answer.assign(buffer, sizeof(uint32_t), want - sizeof(uint32_t));
    return kDone;
}

/// Whether the answer holds the count of records it says, each with the text and bytes it says, and
/// nothing more; the records' strings are ended within them.
bool Check(Answer& answer, int32_t& count)
{
    if (answer.size() < sizeof count)
        return false;
    std::memcpy(&count, answer.data(), sizeof count);
    if (count < 0 || count > kMaxSymbols)
        return false;
    size_t at = sizeof count;
    for (int32_t i = 0; i < count; ++i) {
        Symbol symbol;
        if (answer.size() - at < sizeof symbol)
            return false;
        std::memcpy(&symbol, answer.data() + at, sizeof symbol);
        if (symbol.textLength < 0 || symbol.textLength > kMaxLength || symbol.bytesLength < 0
            || symbol.bytesLength > kMaxLength)
            return false;
        symbol.ecLevel[sizeof symbol.ecLevel - 1] = '\0';
        symbol.symbologyIdentifier[sizeof symbol.symbologyIdentifier - 1] = '\0';
        symbol.sequenceId[sizeof symbol.sequenceId - 1] = '\0';
        std::memcpy(answer.data() + at, &symbol, sizeof symbol);
        at += sizeof symbol;
        size_t contents = static_cast<size_t>(symbol.textLength) + static_cast<size_t>(symbol.bytesLength);
        if (answer.size() - at < contents)
            return false;
        at += contents;
    }
    return at == answer.size();
}

Status Exchange(Worker& worker, const uint8_t* luminance, const Request& request, int32_t stride,
                Clock::time_point deadline, bool bounded, Answer& answer, int32_t& count)
{
    // The picture goes into the memory shared with the worker; the request tells it to look there.
    size_t rowBytes = static_cast<size_t>(request.width);
    uint8_t* shared = worker.pixels().Reserve(rowBytes * static_cast<size_t>(request.height));
    if (!shared)
        return kWorkerFailed;
    if (stride == request.width) {
        std::memcpy(shared, luminance, rowBytes * static_cast<size_t>(request.height));
    } else {
        for (int32_t y = 0; y < request.height; ++y)
            std::memcpy(shared + static_cast<size_t>(y) * rowBytes, luminance + static_cast<size_t>(y) * stride, rowBytes);
    }
    Request copy = request;
    copy.magic = kRequestMagic;
    Status s = Send(worker.fd(), reinterpret_cast<const char*>(&copy), sizeof copy, deadline, bounded);
    if (s == kDone)
        s = Receive(worker.fd(), answer, deadline, bounded);
    if (s == kDone && !Check(answer, count))
        return kWorkerFailed;
    return s;
}

/// The pictures (with what was asked of them) that ended a worker here, the last few of them:
/// asked again, they are answered as failed at once, without a worker to start and end again.
/// Lock-free, so that a child forked at any moment finds it usable.
class EndedOn
{
public:
    /// The picture's fingerprint: its size, the request and its grey levels.
    static uint64_t Fingerprint(const uint8_t* luminance, const Request& request, int32_t stride)
    {
        Request asked = request;
        asked.magic = 0;
        uint64_t h = Mix(kSeed, reinterpret_cast<const uint8_t*>(&asked), sizeof asked);
        for (int32_t y = 0; y < request.height; ++y)
            h = Mix(h, luminance + static_cast<size_t>(y) * static_cast<size_t>(stride), static_cast<size_t>(request.width));
        return h;
    }

    /// True once any picture has ended a worker: until then, no read pays for a fingerprint.
    static bool Any() { return count_.load(std::memory_order_relaxed) > 0; }

    static bool Holds(uint64_t fingerprint)
    {
        for (const auto& slot : slots_) {
            if (slot.load(std::memory_order_relaxed) == fingerprint)
                return true;
        }
        return false;
    }

    static void Add(uint64_t fingerprint)
    {
        slots_[count_.fetch_add(1, std::memory_order_relaxed) % kSlots].store(fingerprint, std::memory_order_relaxed);
    }

private:
    static uint64_t Mix(uint64_t h, const uint8_t* data, size_t size)
    {
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, data + i, 8);
            h = (h ^ word) * kPrime;
            h ^= h >> 29;
        }
        for (; i < size; ++i)
            h = (h ^ data[i]) * kPrime;
        return h;
    }

    static constexpr uint64_t kSeed = 0xcbf29ce484222325ULL;
    static constexpr uint64_t kPrime = 0x100000001b3ULL;
    static constexpr size_t kSlots = 16;
    static inline std::atomic<uint64_t> slots_[kSlots];
    static inline std::atomic<uint64_t> count_{0};
};

}  // namespace

/// Reads a luminance picture (row stride in bytes) in the request's passes within
/// timeoutMs (0: no limit). Returns the owned answer (null when nothing could be read), with
/// where its records start and their length (see Symbol), and its count; sets status: 0 read,
/// 1 the worker failed (it ended on this picture, now or before, or could not start), 2 out of time.
VX_EXPORT void* vx_zx_read(const uint8_t* luminance, const Request* request, int32_t stride, int32_t timeoutMs,
                           const char** records, int32_t* length, int32_t* count, int32_t* status) noexcept
{
    *records = nullptr;
    *length = 0;
    *count = 0;
    *status = kWorkerFailed;
    if (!luminance || !request || request->width <= 0 || request->height <= 0 || stride < request->width
        || int64_t{request->width} * request->height > kMaxPixels || request->passCount < 1
        || request->passCount > kMostPasses || request->margin < 0)
        return nullptr;
    try {
        bool bounded = timeoutMs > 0;
        Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(bounded ? timeoutMs : 0);
        uint64_t fingerprint = EndedOn::Any() ? EndedOn::Fingerprint(luminance, *request, stride) : 0;
        if (EndedOn::Any() && EndedOn::Holds(fingerprint))
            return nullptr;
        std::unique_ptr<Worker> worker = Workers().Take();
        if (!worker)
            return nullptr;
        auto answer = std::make_unique<Answer>();
        int32_t found = 0;
        Status s = Exchange(*worker, luminance, *request, stride, deadline, bounded, *answer, found);
        worker->pixels().Trim(kKeptPixels);
        *status = s;
        if (s == kWorkerFailed && worker->Ended())
            EndedOn::Add(EndedOn::Any() ? fingerprint : EndedOn::Fingerprint(luminance, *request, stride));
        if (s != kDone)
            return nullptr;  // the worker is ended with its owner here; the next read starts another
        Workers().Give(std::move(worker));
        *count = found;
        *records = answer->data() + sizeof(int32_t);
        *length = static_cast<int32_t>(std::min(answer->size() - sizeof(int32_t), size_t{INT32_MAX}));
        return answer.release();
    } catch (...) {
        return nullptr;
    }
}

/// How many workers this process has started.
VX_EXPORT int64_t vx_zx_workers_started() noexcept
{
    return g_started.load(std::memory_order_relaxed);
}

VX_EXPORT void vx_zx_free(void* answer) noexcept
{
    std::unique_ptr<Answer> owned(static_cast<Answer*>(answer));
}
