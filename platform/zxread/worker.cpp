// The decoding worker: reads pictures from its socket (standard input) and
// answers with the symbols zxing-cpp finds. It runs apart from the host
// because Debian's zxing-cpp 1.4 ends the process with an assertion on some
// pictures (stacked DataBar, rows of linear symbols, some Micro QR lookalikes):
// when that happens only this process ends, and the host starts another.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include "protocol.h"
#include "shared_pixels.h"

#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace vexlor::zxread;

/// Pictures of this many pixels or more leave the heap trimmed behind them.
constexpr int64_t kLargePixels = int64_t{2} << 20;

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
    // The answer's length leads, so that the host takes it whole in one receive or few.
    std::string out(sizeof(uint32_t), '\0');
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
    uint32_t length = static_cast<uint32_t>(out.size() - sizeof length);
    std::memcpy(out.data(), &length, sizeof length);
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

/// Light for dark within the margin; the margin becomes the lightest grey within, the paper of
/// the picture as it now stands (a white frame about dim paper reads as ink to the binarizers).
void Invert(uint8_t* pixels, int width, int height, int margin)
{
    uint8_t lightest = 0;
    for (int y = margin; y < height - margin; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * width;
        for (int x = margin; x < width - margin; ++x) {
            row[x] = static_cast<uint8_t>(255 - row[x]);
            lightest = std::max(lightest, row[x]);
        }
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * width;
        if (y < margin || y >= height - margin) {
            std::fill(row, row + width, lightest);
        } else {
            std::fill(row, row + std::min(margin, width), lightest);
            std::fill(row + std::max(0, width - margin), row + width, lightest);
        }
    }
}

/// A copy of the picture a whole number of times smaller.
struct Layer
{
    std::vector<uint8_t> pixels;
    int width;
    int height;
    int factor;  // of the picture's size to this copy's
};

/// Each N x N box of the picture (width w) averaged into a pixel of the copy.
template <int N>
void BoxAverage(const uint8_t* from, int w, Layer& to)
{
    for (int y = 0; y < to.height; ++y) {
        uint8_t* out = to.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(to.width);
        for (int x = 0; x < to.width; ++x) {
            int sum = N * N / 2;
            for (int dy = 0; dy < N; ++dy) {
                const uint8_t* row = from + static_cast<size_t>(y * N + dy) * static_cast<size_t>(w) + x * N;
                for (int dx = 0; dx < N; ++dx)
                    sum += row[dx];
            }
            out[x] = static_cast<uint8_t>(sum / (N * N));
        }
    }
}

/// The picture's smaller copies as the library makes them for tryDownscale: each the box
/// average of the one before by its downscale factor, while the shorter side exceeds its threshold.
std::vector<Layer> Smaller(const uint8_t* pixels, int width, int height)
{
    const ZXing::DecodeHints library;
    const int n = library.downscaleFactor(), threshold = library.downscaleThreshold();
    std::vector<Layer> layers;
    if (n < 2 || n > 4)
        return layers;
    const uint8_t* from = pixels;
    int w = width, h = height;
    while (std::min(w, h) > threshold) {
        Layer next{std::vector<uint8_t>(static_cast<size_t>(w / n) * static_cast<size_t>(h / n)), w / n, h / n,
                   layers.empty() ? n : layers.back().factor * n};
        // A factor the compiler knows, as the library has it, so that the sums vectorize.
        if (n == 2)
            BoxAverage<2>(from, w, next);
        else if (n == 3)
            BoxAverage<3>(from, w, next);
        else
            BoxAverage<4>(from, w, next);
        layers.push_back(std::move(next));
        from = layers.back().pixels.data();
        w = layers.back().width;
        h = layers.back().height;
    }
    return layers;
}

int Distance(ZXing::PointI a, ZXing::PointI b)
{
    return ZXing::maxAbsComponent(a - b);
}

/// Whether two readings are of one symbol. The library's own comparison serves matrix symbols;
/// for a linear symbol that version asserts that the reading already kept was read along one
/// line, which a reading of the whole picture rarely is beside one of a smaller copy (a photo of
/// an EAN-13 ended the worker on every read). Linear readings here: one symbol when both were
/// read along several lines and their boxes meet, or when the reading along fewer lines starts
/// within half the symbol's length of either end of the other and is about as long.
bool Same(const ZXing::Result& a, const ZXing::Result& b)
{
    bool linear = ZXing::BarcodeFormats(ZXing::BarcodeFormat::LinearCodes).testFlag(a.format());
    if (!linear || a.format() != b.format())
        return a == b;  // the library's linear branch returns before its assertion when the formats differ
    if (a.bytes() != b.bytes() || a.error().type() != b.error().type() || a.orientation() != b.orientation())
        return false;
    if (a.lineCount() > 1 && b.lineCount() > 1)
        return ZXing::HaveIntersectingBoundingBoxes(a.position(), b.position());
    const ZXing::Position& fewer = a.lineCount() <= b.lineCount() ? a.position() : b.position();
    const ZXing::Position& more = a.lineCount() <= b.lineCount() ? b.position() : a.position();
    int length = Distance(fewer.topLeft(), fewer.bottomRight());
    int off = std::min(Distance(more.topLeft(), fewer.topLeft()), Distance(more.bottomLeft(), fewer.topLeft()));
    return off < length / 2 && std::abs(length - Distance(more.topLeft(), more.bottomRight())) < length / 5;
}

/// One pass: the picture and, when asked to downscale, its smaller copies, each read without the
/// library's own downscaling, the readings of one symbol in several of them kept once.
void ReadPass(const uint8_t* pixels, const Request& request, const std::vector<Layer>& smaller, int32_t pass,
              std::vector<Found>& found)
{
    ZXing::DecodeHints options = OptionsOf(request.hints, request.passes[pass]);
    options.setTryDownscale(false);
    size_t first = found.size();
    auto keep = [&](ZXing::Results results, int factor) {
        for (auto& result : results) {
            if (factor > 1)
                result.setPosition(ZXing::Scale(result.position(), factor));
            bool known = std::any_of(found.begin() + static_cast<std::ptrdiff_t>(first), found.end(),
                                     [&](const Found& f) { return Same(f.result, result); });
            if (!known)
                found.push_back({std::move(result), pass});
        }
    };
    keep(ZXing::ReadBarcodes(ZXing::ImageView(pixels, request.width, request.height, ZXing::ImageFormat::Lum), options), 1);
    for (const Layer& layer : smaller)
        keep(ZXing::ReadBarcodes(ZXing::ImageView(layer.pixels.data(), layer.width, layer.height, ZXing::ImageFormat::Lum),
                                 options),
             layer.factor);
}

std::vector<Found> Read(uint8_t* pixels, const Request& request)
{
    std::vector<Found> found;
    bool inverted = false;
    std::vector<Layer> smaller;
    bool smallerMade = false;
    for (int32_t i = 0; i < request.passCount && i < kMostPasses; ++i) {
        const Pass& pass = request.passes[i];
        if ((pass.onlyIfNothing && !found.empty()) || pass.formats == 0)
            continue;
        if ((pass.inverted != 0) != inverted) {
            Invert(pixels, request.width, request.height, request.margin);
            inverted = !inverted;
            smallerMade = false;
        }
        if (request.hints.tryDownscale != 0 && !smallerMade) {
            smaller = Smaller(pixels, request.width, request.height);
            smallerMade = true;
        }
        ReadPass(pixels, request, request.hints.tryDownscale != 0 ? smaller : std::vector<Layer>{}, i, found);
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
        // The library's buffers for a large picture (up to a few times its size) lie freed in the
        // heap, which the allocator keeps for what comes: given back once the answer is out.
        if (int64_t{request.width} * request.height >= kLargePixels)
            malloc_trim(0);
    }
}
