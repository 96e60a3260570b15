// The kernel's hidraw rules for one node (Documentation/hid/hidraw.rst), as a umockdev ioctl handler.
#include "hidraw/emulated_hidraw_node.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace zomera::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxWriteBytes = 16384;  // HID_MAX_BUFFER_SIZE
constexpr std::uint32_t kBusUsb = 3;           // BUS_USB
// How long the kernel may take to hand a byte from a pseudo-terminal's master to its other side.
constexpr auto kSignalLimit = std::chrono::seconds(5);

// The GObject side: a UMockdevIoctlBase subclass whose instances point at their node.
struct NodeHandler {
    UMockdevIoctlBase parent;
    EmulatedHidrawNode* node;
};
struct NodeHandlerClass {
    UMockdevIoctlBaseClass parent;
};

EmulatedHidrawNode* NodeOf(UMockdevIoctlBase* self) {
    return reinterpret_cast<NodeHandler*>(self)->node;
}

gboolean HandleIoctl(UMockdevIoctlBase* self, UMockdevIoctlClient* client) {
    return NodeOf(self)->OnIoctl(client);
}
gboolean HandleRead(UMockdevIoctlBase* self, UMockdevIoctlClient* client) {
    return NodeOf(self)->OnRead(client);
}
gboolean HandleWrite(UMockdevIoctlBase* self, UMockdevIoctlClient* client) {
    return NodeOf(self)->OnWrite(client);
}
void ClientConnected(UMockdevIoctlBase* self, UMockdevIoctlClient* client, gpointer) {
    NodeOf(self)->OnConnected(client);
}
void ClientVanished(UMockdevIoctlBase* self, UMockdevIoctlClient* client, gpointer) {
    NodeOf(self)->OnVanished(client);
}

void InitClass(gpointer klass, gpointer) {
    auto* base = static_cast<UMockdevIoctlBaseClass*>(klass);
    base->handle_ioctl = HandleIoctl;
    base->handle_read = HandleRead;
    base->handle_write = HandleWrite;
}

GType NodeHandlerType() {
    static const GType type =
        g_type_register_static_simple(UMOCKDEV_TYPE_IOCTL_BASE, "ZomeraEmulatedHidraw", sizeof(NodeHandlerClass),
                                      InitClass, sizeof(NodeHandler), nullptr, GTypeFlags{});
    return type;
}

// Copies `bytes` into the caller's memory that the ioctl argument points to, then completes the call.
void AnswerIoctl(UMockdevIoctlClient* client, std::size_t size, const void* bytes, long result) {
    GError* error = nullptr;
    UMockdevIoctlData* data = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, size, &error);
    if (data == nullptr) {
        g_clear_error(&error);
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return;
    }
    std::memcpy(data->data, bytes, size);
    umockdev_ioctl_client_complete(client, result, 0);
    g_object_unref(data);
}

// HIDIOCGRDESC: the caller names how many bytes it wants in the struct's size field.
void AnswerDescriptor(UMockdevIoctlClient* client, const std::vector<std::uint8_t>& descriptor) {
    GError* error = nullptr;
    UMockdevIoctlData* data =
        umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(hidraw_report_descriptor), &error);
    if (data == nullptr) {
        g_clear_error(&error);
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return;
    }
    hidraw_report_descriptor answer;
    std::memcpy(&answer, data->data, sizeof answer);
    if (answer.size > HID_MAX_DESCRIPTOR_SIZE - 1) {
        umockdev_ioctl_client_complete(client, -1, EINVAL);
    } else {
        const std::size_t count = std::min<std::size_t>(answer.size, descriptor.size());
        std::copy_n(descriptor.begin(), count, answer.value);
        std::memcpy(data->data, &answer, sizeof answer);
        umockdev_ioctl_client_complete(client, 0, 0);
    }
    g_object_unref(data);
}

// Opens `path` past umockdev's wrapper of open(2): the preload would take a descriptor under /dev for an
// emulated device and hand its reads and ioctls to the handler's thread, which is the thread that uses it here.
int OpenPastThePreload(const char* path) {
    return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
}

void Complete(UMockdevIoctlClient* client, long result) {
    if (result < 0)
        umockdev_ioctl_client_complete(client, -1, static_cast<int>(-result));
    else
        umockdev_ioctl_client_complete(client, result, 0);
}

}  // namespace

EmulatedHidrawNode::EmulatedHidrawNode(std::string devnode, NodeIdentity identity, std::shared_ptr<SharedWatch> watch)
    : devnode_(std::move(devnode)), identity_(std::move(identity)), watch_(std::move(watch)) {
    auto* handler = static_cast<NodeHandler*>(g_object_new(NodeHandlerType(), nullptr));
    handler->node = this;
    handler_ = &handler->parent;
    g_signal_connect(handler_, "client-connected", G_CALLBACK(ClientConnected), nullptr);
    g_signal_connect(handler_, "client-vanished", G_CALLBACK(ClientVanished), nullptr);
    clock_ = std::jthread([this](std::stop_token stop) { RunClock(stop); });
}

EmulatedHidrawNode::~EmulatedHidrawNode() {
    clock_.request_stop();
    clock_.join();
    Vanish();
    g_object_unref(handler_);
}

void EmulatedHidrawNode::Appear(const std::filesystem::path& node) {
    std::lock_guard lock(mutex_);
    signalEnd_ = OpenPastThePreload("/dev/ptmx");
    char name[64];
    if (signalEnd_ < 0 || grantpt(signalEnd_) != 0 || unlockpt(signalEnd_) != 0 ||
        ptsname_r(signalEnd_, name, sizeof name) != 0)
        throw std::runtime_error("cannot make a pseudo-terminal for " + devnode_);
    nodeEnd_ = OpenPastThePreload(name);
    termios raw{};
    if (nodeEnd_ < 0 || tcgetattr(nodeEnd_, &raw) != 0) throw std::runtime_error("cannot open " + std::string(name));
    // Bytes pass as they are, readable one by one, and nothing is echoed back.
    cfmakeraw(&raw);
    tcsetattr(nodeEnd_, TCSANOW, &raw);
    std::filesystem::remove(node);
    std::filesystem::create_symlink(name, node);
    ++generation_;
    present_ = true;
    takingWrites_ = true;
}

void EmulatedHidrawNode::Vanish() {
    std::lock_guard lock(mutex_);
    present_ = false;
    for (HeldWrite& write : held_) {
        Complete(write.client, -ENODEV);
        g_object_unref(write.client);
    }
    held_.clear();
    ready_.clear();
    pending_.clear();
    if (signalEnd_ >= 0) {
        // Closing the master hangs up the node's side: every descriptor opened on it wakes with POLLHUP.
        close(signalEnd_);
        close(nodeEnd_);
        signalEnd_ = nodeEnd_ = -1;
    }
}

void EmulatedHidrawNode::StopTakingWrites() {
    std::lock_guard lock(mutex_);
    takingWrites_ = false;
}

void EmulatedHidrawNode::TakeWrites() {
    std::lock_guard lock(mutex_);
    takingWrites_ = true;
    for (HeldWrite& write : held_) {
        Complete(write.client, TakeLocked(write.bytes));
        g_object_unref(write.client);
    }
    held_.clear();
}

void EmulatedHidrawNode::FailNextWrite(int error) {
    std::lock_guard lock(mutex_);
    nextWriteError_ = error;
}

int EmulatedHidrawNode::HeldWrites() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(held_.size());
}

std::uint64_t EmulatedHidrawNode::WritesTaken() const {
    std::lock_guard lock(mutex_);
    return writesTaken_;
}

void EmulatedHidrawNode::OnConnected(UMockdevIoctlClient* client) {
    std::lock_guard lock(mutex_);
    clients_[client] = present_ ? generation_ : 0;
}

void EmulatedHidrawNode::OnVanished(UMockdevIoctlClient* client) {
    std::lock_guard lock(mutex_);
    clients_.erase(client);
}

bool EmulatedHidrawNode::IsDeadLocked(UMockdevIoctlClient* client) const {
    const auto found = clients_.find(client);
    return !present_ || (found != clients_.end() && found->second != generation_);
}

bool EmulatedHidrawNode::OnIoctl(UMockdevIoctlClient* client) {
    std::lock_guard lock(mutex_);
    if (IsDeadLocked(client)) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return true;
    }
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    if (request == HIDIOCGRDESCSIZE) {
        const int size = static_cast<int>(identity_.descriptor.size());
        AnswerIoctl(client, sizeof size, &size, 0);
    } else if (request == HIDIOCGRDESC) {
        AnswerDescriptor(client, identity_.descriptor);
    } else if (request == HIDIOCGRAWINFO) {
        hidraw_devinfo info{kBusUsb, static_cast<__s16>(identity_.vendorId), static_cast<__s16>(identity_.productId)};
        AnswerIoctl(client, sizeof info, &info, 0);
    } else if (_IOC_TYPE(request) == 'H' && _IOC_NR(request) == _IOC_NR(HIDIOCGRAWNAME(0)) &&
               _IOC_DIR(request) == _IOC_READ) {
        // The name with its NUL, cut to the caller's buffer; the answer is the byte count copied.
        const std::size_t count = std::min<std::size_t>(identity_.name.size() + 1, _IOC_SIZE(request));
        AnswerIoctl(client, count, identity_.name.c_str(), static_cast<long>(count));
    } else {
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
    }
    return true;
}

bool EmulatedHidrawNode::OnRead(UMockdevIoctlClient* client) {
    std::lock_guard lock(mutex_);
    UMockdevIoctlData* buffer = umockdev_ioctl_client_get_arg(client);
    if (IsDeadLocked(client)) {
        umockdev_ioctl_client_complete(client, -1, EIO);
    } else if (ready_.empty()) {
        umockdev_ioctl_client_complete(client, -1, EAGAIN);
    } else {
        const std::vector<std::uint8_t> report = std::move(ready_.front());
        ready_.pop_front();
        char byte;
        [[maybe_unused]] const auto drained = read(nodeEnd_, &byte, 1);
        // A buffer shorter than the report gets its first bytes; the rest of the report is lost.
        const std::size_t count = std::min<std::size_t>(report.size(), static_cast<std::size_t>(buffer->data_len));
        std::copy_n(report.begin(), count, buffer->data);
        umockdev_ioctl_client_complete(client, static_cast<long>(count), 0);
    }
    return true;
}

bool EmulatedHidrawNode::OnWrite(UMockdevIoctlClient* client) {
    std::lock_guard lock(mutex_);
    if (IsDeadLocked(client)) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return true;
    }
    if (nextWriteError_ != 0) {
        umockdev_ioctl_client_complete(client, -1, std::exchange(nextWriteError_, 0));
        return true;
    }
    UMockdevIoctlData* buffer = umockdev_ioctl_client_get_arg(client);
    std::vector<std::uint8_t> bytes(buffer->data, buffer->data + std::max(buffer->data_len, 0));
    if (!takingWrites_) {
        held_.push_back({static_cast<UMockdevIoctlClient*>(g_object_ref(client)), Clock::now(), std::move(bytes)});
        changed_.notify_all();
        return true;
    }
    Complete(client, TakeLocked(bytes));
    return true;
}

long EmulatedHidrawNode::TakeLocked(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 2 || bytes.size() > kMaxWriteBytes) return -EINVAL;
    ++writesTaken_;
    // A watch interface with numbered reports does not understand the frames: it takes them and stays silent.
    if (!watch_ || identity_.reportId != 0) return static_cast<long>(bytes.size());
    // Report id 0 is not sent to the device; any other first byte travels as data, making the report one byte
    // too long. The peer takes reports shaped as Windows has them: report id 0, then the data.
    std::vector<std::uint8_t> request = bytes;
    if (request.front() != 0) request.insert(request.begin(), 0);
    auto answer = watch_->With([&](sim::WatchPeer& peer) { return peer.Take(request); });
    if (answer.reply) {
        // The device sends its report data; without numbered reports the kernel hands it on as it came.
        auto& reply = *answer.reply;
        std::vector<std::uint8_t> report(reply.bytes.begin() + 1, reply.bytes.begin() + reply.count);
        if (reply.delay.count() == 0) {
            QueueInputLocked(std::move(report));
        } else {
            pending_.push_back({Clock::now() + reply.delay, std::move(report)});
            changed_.notify_all();
        }
    }
    return static_cast<long>(bytes.size());
}

void EmulatedHidrawNode::QueueInputLocked(std::vector<std::uint8_t> report) {
    if (!present_ || ready_.size() >= kQueuedReports) return;  // the kernel drops a report that finds no room
    ready_.push_back(std::move(report));
    [[maybe_unused]] const auto signalled = write(signalEnd_, "r", 1);
    AwaitSignalledLocked();
}

void EmulatedHidrawNode::AwaitSignalledLocked() const {
    // The kernel hands the byte on a moment later (its flush work); the kernel's hidraw queue is readable at once,
    // so wait until the node's side holds a byte for every queued report.
    const auto deadline = Clock::now() + kSignalLimit;
    int held = 0;
    while (ioctl(nodeEnd_, FIONREAD, &held) == 0 && static_cast<std::size_t>(held) < ready_.size() &&
           Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

void EmulatedHidrawNode::RunClock(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        auto next = Clock::now() + std::chrono::hours(1);
        for (const Pending& reply : pending_) next = std::min(next, reply.arrives);
        for (const HeldWrite& write : held_) next = std::min(next, write.since + kKernelWriteLimit);
        const std::size_t pendingBefore = pending_.size(), heldBefore = held_.size();
        changed_.wait_until(lock, stop, next, [&] {
            return pending_.size() != pendingBefore || held_.size() != heldBefore || Clock::now() >= next;
        });
        const auto now = Clock::now();
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->arrives > now) {
                ++it;
                continue;
            }
            QueueInputLocked(std::move(it->report));
            it = pending_.erase(it);
        }
        for (auto it = held_.begin(); it != held_.end();) {
            if (it->since + kKernelWriteLimit > now) {
                ++it;
                continue;
            }
            Complete(it->client, -ETIMEDOUT);
            g_object_unref(it->client);
            it = held_.erase(it);
        }
    }
}

}  // namespace zomera::test
