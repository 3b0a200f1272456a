// What the host side and the decoding worker send each other over their socket.
#pragma once

#include <cstdint>

namespace vexlor::zxread {

constexpr uint32_t kRequestMagic = 0x56585a52;  // "VXZR"

/// What a read is asked to do; the field order is the managed side's.
struct Hints
{
    int32_t tryHarder;
    int32_t tryRotate;
    int32_t tryDownscale;
    int32_t code39Extended;
    int32_t validateCode39;
};

/// One pass over the picture: its binarizer, formats and inversion.
struct Pass
{
    int32_t formats;
    int32_t binarizer;         // 0 local average, 1 global histogram
    int32_t inverted;          // light symbols on a dark ground: the picture inside its margin inverted
    int32_t onlyIfNothing;     // skipped once an earlier pass found a symbol
};

constexpr int32_t kMostPasses = 8;

/// A request: this header; the picture's width * height grey levels, row by row, are in
/// the memory shared with the worker. The passes run in order, each with its formats
/// and binarizer, all with the hints.
struct Request
{
    uint32_t magic;
    int32_t width;
    int32_t height;
    int32_t margin;            // the paper framing the picture, kept the lightest grey when inverting
    Hints hints;
    int32_t passCount;
    Pass passes[kMostPasses];
};

/// One symbol of the answer; points clockwise from the top left as read. The answer is its
/// uint32 length (of what follows), an int32 count, then per symbol this record, its UTF-8 text
/// (see eciText) and its content bytes; the host hands it on as it came, checked.
struct Symbol
{
    int32_t format;
    int32_t x[4];
    int32_t y[4];
    int32_t orientation;
    int32_t error;             // 0 none, 1 format, 2 checksum, 3 unsupported
    int32_t sequenceSize;
    int32_t sequenceIndex;
    int32_t readerInit;
    int32_t lineCount;
    int32_t mirrored;
    int32_t textLength;
    int32_t bytesLength;
    int32_t pass;              // the request's pass that found it
    int32_t eciText;           // 1: the text is the content in the ECI protocol (bytes), for the host to convert
    char ecLevel[8];
    char symbologyIdentifier[8];
    char sequenceId[64];
};

/// The most pixels a request may carry (the reader's own picture limit).
constexpr int64_t kMaxPixels = int64_t{1} << 26;

/// The most symbols and the longest text or content an answer may carry.
constexpr int32_t kMaxSymbols = 255;
constexpr int32_t kMaxLength = 1 << 20;

}  // namespace vexlor::zxread
