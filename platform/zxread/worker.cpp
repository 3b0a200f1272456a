// The decoding worker: reads pictures from its socket (standard input) and
// answers with the symbols zxing-cpp finds. It runs apart from the host
// because Debian's zxing-cpp 1.4 ends the process with an assertion on some
// pictures (stacked DataBar, rows of linear symbols, some Micro QR lookalikes):
// when that happens only this process ends, and the host starts another.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include "protocol.h"
#include "shared_pixels.h"

#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace vexlor::zxread;

bool ReadAll(int fd, void* data, size_t size)
{
    auto* at = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = read(fd, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void CopyText(char* to, size_t size, const std::string& from)
{
    size_t n = from.size() < size - 1 ? from.size() : size - 1;
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

void Append(std::string& out, const void* data, size_t size)
{
    out.append(static_cast<const char*>(data), size);
}

/// The content in the ECI protocol ("\\000026" designators, a backslash doubled) when the symbol
/// has ECI designators, else empty: the library converts some character sets wrongly or not at
/// all, and the host converts them itself. Without an ECI the library's text is right (ISO 8859-1,
/// Shift JIS in a QR Kanji segment).
std::string EciContent(const ZXing::Result& r)
{
    const auto all = r.bytesECI();
    size_t at = r.symbologyIdentifier().size();  // the identifier leads, its modifier saying "ECI"
    if (all.size() < at + 7 || all[at] != '\\')
        return {};
    for (size_t k = 1; k <= 6; ++k) {
        if (all[at + k] < '0' || all[at + k] > '9')
            return {};
    }
    return std::string(all.begin() + static_cast<std::ptrdiff_t>(at), all.end());
}

struct Found
{
    ZXing::Result result;
    int32_t pass;
};

std::string Answer(const std::vector<Found>& results)
{
    std::string out;
    int32_t count = static_cast<int32_t>(results.size() < kMaxSymbols ? results.size() : kMaxSymbols);
    Append(out, &count, sizeof count);
    for (int32_t i = 0; i < count; ++i) {
        const ZXing::Result& r = results[i].result;
        std::string eci = EciContent(r);
        bool eciText = !eci.empty();
        std::string text = eciText ? std::move(eci) : r.text();
        const auto& bytes = r.bytes();
        if (text.size() > static_cast<size_t>(kMaxLength))
            text.resize(kMaxLength);
        Symbol s{};
        s.format = static_cast<int32_t>(r.format());
        for (int k = 0; k < 4; ++k) {
            s.x[k] = r.position()[k].x;
            s.y[k] = r.position()[k].y;
        }
        s.orientation = r.orientation();
        s.error = static_cast<int32_t>(r.error().type());
        s.sequenceSize = r.sequenceSize();
        s.sequenceIndex = r.sequenceIndex();
        s.readerInit = r.readerInit();
        s.lineCount = r.lineCount();
        s.mirrored = r.isMirrored();
        s.textLength = static_cast<int32_t>(text.size());
        s.bytesLength = static_cast<int32_t>(bytes.size() < static_cast<size_t>(kMaxLength) ? bytes.size() : kMaxLength);
        s.pass = results[i].pass;
        s.eciText = eciText;
        CopyText(s.ecLevel, sizeof s.ecLevel, r.ecLevel());
        CopyText(s.symbologyIdentifier, sizeof s.symbologyIdentifier, r.symbologyIdentifier());
        CopyText(s.sequenceId, sizeof s.sequenceId, r.sequenceId());
        Append(out, &s, sizeof s);
        Append(out, text.data(), text.size());
        Append(out, bytes.data(), static_cast<size_t>(s.bytesLength));
    }
    return out;
}

ZXing::DecodeHints OptionsOf(const Hints& h, const Pass& pass)
{
    ZXing::DecodeHints options;
    options.setFormats(static_cast<ZXing::BarcodeFormat>(pass.formats))
        .setBinarizer(pass.binarizer ? ZXing::Binarizer::GlobalHistogram : ZXing::Binarizer::LocalAverage)
        .setTryHarder(h.tryHarder != 0)
        .setTryRotate(h.tryRotate != 0)
        .setTryDownscale(h.tryDownscale != 0)
        .setTryCode39ExtendedMode(h.code39Extended != 0)
        .setValidateCode39CheckSum(h.validateCode39 != 0)
        .setReturnCodabarStartEnd(true);
    // Data without an ECI is ISO 8859-1 by the symbologies' standards (a QR
    // Kanji segment keeps its Shift JIS): the library would guess otherwise.
    options.setCharacterSet("ISO-8859-1");
    return options;
}

/// Light for dark within the margin.
void Invert(uint8_t* pixels, int width, int height, int margin)
{
    for (int y = margin; y < height - margin; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * width;
        for (int x = margin; x < width - margin; ++x)
            row[x] = static_cast<uint8_t>(255 - row[x]);
    }
}

std::vector<Found> Read(uint8_t* pixels, const Request& request)
{
    std::vector<Found> found;
    bool inverted = false;
    for (int32_t i = 0; i < request.passCount && i < kMostPasses; ++i) {
        const Pass& pass = request.passes[i];
        if ((pass.onlyIfNothing && !found.empty()) || pass.formats == 0)
            continue;
        if ((pass.inverted != 0) != inverted) {
            Invert(pixels, request.width, request.height, request.margin);
            inverted = !inverted;
        }
        ZXing::ImageView view(pixels, request.width, request.height, ZXing::ImageFormat::Lum);
        for (auto& result : ZXing::ReadBarcodes(view, OptionsOf(request.hints, pass)))
            found.push_back({std::move(result), i});
    }
    return found;
}

/// The process that started this worker, as a descriptor that becomes readable when it ends;
/// -1 where the system has none (then its parent's id is checked instead).
int HostDescriptor(pid_t host)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, host, 0));
#else
    return -1;
#endif
}

struct Watched
{
    pid_t host;
    int hostFd;
};

/// Ends this process the moment its host ends or closes its socket, decoding or not: whoever
/// asked is gone. A socket is watched for its end only, never read here.
void* WatchHost(void* arg)
{
    const Watched watched = *static_cast<Watched*>(arg);
    for (;;) {
        pollfd p[2] = {{0, POLLRDHUP, 0}, {watched.hostFd, POLLIN, 0}};
        int n = poll(p, watched.hostFd >= 0 ? 2 : 1, watched.hostFd >= 0 ? -1 : 200);
        if (n < 0 && errno != EINTR)
            _exit(0);
        if ((n > 0 && (p[0].revents != 0 || p[1].revents != 0)) || getppid() != watched.host)
            _exit(0);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Only the socket (0, 1), standard error and the shared memory: none of the host's other
    // descriptors, which would keep a pipe or a file of its open while this process lives.
    syscall(SYS_close_range, kPixelsFd + 1, ~0U, 0);
    static Watched watched{argc > 1 ? static_cast<pid_t>(std::atoi(argv[1])) : 0, -1};
    if (watched.host > 0) {
        watched.hostFd = HostDescriptor(watched.host);
        // Checked once the descriptor is open: the host may have ended before, and its id be
        // another process's since.
        if (getppid() != watched.host)
            return 0;
        pthread_t watcher;
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, 64 * 1024);
        if (pthread_create(&watcher, &attr, &WatchHost, &watched) == 0)
            pthread_detach(watcher);
        pthread_attr_destroy(&attr);
    }
    // The host writes each picture into this memory before it sends the request.
    SharedPixels shared(kPixelsFd);
    for (;;) {
        Request request;
        if (!ReadAll(0, &request, sizeof request) || request.magic != kRequestMagic || request.width <= 0
            || request.height <= 0 || int64_t{request.width} * request.height > kMaxPixels || request.margin < 0)
            return 0;
        uint8_t* pixels = shared.Use(static_cast<size_t>(request.width) * static_cast<size_t>(request.height));
        if (!pixels)
            return 0;
        std::string answer;
        try {
            answer = Answer(Read(pixels, request));
        } catch (...) {
            answer = Answer({});
        }
        const char* at = answer.data();
        size_t left = answer.size();
        while (left > 0) {
            ssize_t n = write(1, at, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return 0;
            at += n;
            left -= static_cast<size_t>(n);
        }
    }
}
