// The structures copied by hand between C and C# have the layout that
// tests/host/shared_structs.txt records; the C# side is checked against the
// same file (tests/dotnet), so both sides agree field by field.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/zint/vexlor_zint.h"
#include "platform/zxread/protocol.h"

namespace {

using namespace vexlor::zxread;

// Every structure shared by hand between C and C#, keyed by its C# names: the
// size of each and the offset of each field, as this compiler lays them out.
#define VEXLOR_SHARED_STRUCTS(SIZE, FIELD)                                                 \
    SIZE("zint.Segment", vz_segment)                                                       \
    FIELD("zint.Segment.Data", vz_segment, data)                                           \
    FIELD("zint.Segment.Length", vz_segment, length)                                       \
    FIELD("zint.Segment.Eci", vz_segment, eci)                                             \
    SIZE("zint.Request", vz_request)                                                       \
    FIELD("zint.Request.Symbology", vz_request, symbology)                                 \
    FIELD("zint.Request.Option1", vz_request, option_1)                                    \
    FIELD("zint.Request.Option2", vz_request, option_2)                                    \
    FIELD("zint.Request.Option3", vz_request, option_3)                                    \
    FIELD("zint.Request.InputMode", vz_request, input_mode)                                \
    FIELD("zint.Request.OutputOptions", vz_request, output_options)                        \
    FIELD("zint.Request.Height", vz_request, height)                                       \
    FIELD("zint.Request.StructappIndex", vz_request, structapp_index)                      \
    FIELD("zint.Request.StructappCount", vz_request, structapp_count)                      \
    FIELD("zint.Request.StructappId", vz_request, structapp_id)                            \
    FIELD("zint.Request.Primary", vz_request, primary)                                     \
    FIELD("zint.Request.Segments", vz_request, segments)                                   \
    FIELD("zint.Request.SegmentCount", vz_request, segment_count)                          \
    FIELD("zint.Request.WantShapes", vz_request, want_shapes)                              \
    SIZE("zint.Rect", vz_rect)                                                             \
    FIELD("zint.Rect.X", vz_rect, x)                                                       \
    FIELD("zint.Rect.Y", vz_rect, y)                                                       \
    FIELD("zint.Rect.Width", vz_rect, width)                                               \
    FIELD("zint.Rect.Height", vz_rect, height)                                             \
    SIZE("zint.Hexagon", vz_hexagon)                                                       \
    FIELD("zint.Hexagon.X", vz_hexagon, x)                                                 \
    FIELD("zint.Hexagon.Y", vz_hexagon, y)                                                 \
    FIELD("zint.Hexagon.Diameter", vz_hexagon, diameter)                                   \
    SIZE("zint.Circle", vz_circle)                                                         \
    FIELD("zint.Circle.X", vz_circle, x)                                                   \
    FIELD("zint.Circle.Y", vz_circle, y)                                                   \
    FIELD("zint.Circle.Diameter", vz_circle, diameter)                                     \
    FIELD("zint.Circle.Width", vz_circle, width)                                           \
    FIELD("zint.Circle.Background", vz_circle, background)                                 \
    SIZE("zint.Result", vz_result)                                                         \
    FIELD("zint.Result.Status", vz_result, status)                                         \
    FIELD("zint.Result.Message", vz_result, message)                                       \
    FIELD("zint.Result.Rows", vz_result, rows)                                             \
    FIELD("zint.Result.Width", vz_result, width)                                           \
    FIELD("zint.Result.Modules", vz_result, modules)                                       \
    FIELD("zint.Result.RowHeights", vz_result, row_heights)                                \
    FIELD("zint.Result.Text", vz_result, text)                                             \
    FIELD("zint.Result.ShapesWidth", vz_result, shapes_width)                              \
    FIELD("zint.Result.ShapesHeight", vz_result, shapes_height)                            \
    FIELD("zint.Result.RectCount", vz_result, rect_count)                                  \
    FIELD("zint.Result.HexagonCount", vz_result, hexagon_count)                            \
    FIELD("zint.Result.CircleCount", vz_result, circle_count)                              \
    FIELD("zint.Result.Rects", vz_result, rects)                                           \
    FIELD("zint.Result.Hexagons", vz_result, hexagons)                                     \
    FIELD("zint.Result.Circles", vz_result, circles)                                       \
    SIZE("zxread.Hints", Hints)                                                            \
    FIELD("zxread.Hints.TryHarder", Hints, tryHarder)                                      \
    FIELD("zxread.Hints.TryRotate", Hints, tryRotate)                                      \
    FIELD("zxread.Hints.TryDownscale", Hints, tryDownscale)                                \
    FIELD("zxread.Hints.Code39Extended", Hints, code39Extended)                            \
    FIELD("zxread.Hints.ValidateCode39", Hints, validateCode39)                            \
    SIZE("zxread.Request", Request)                                                        \
    FIELD("zxread.Request.Magic", Request, magic)                                          \
    FIELD("zxread.Request.Width", Request, width)                                          \
    FIELD("zxread.Request.Height", Request, height)                                        \
    FIELD("zxread.Request.Margin", Request, margin)                                        \
    FIELD("zxread.Request.Hints", Request, hints)                                          \
    FIELD("zxread.Request.PassCount", Request, passCount)                                  \
    FIELD("zxread.Request.Passes", Request, passes)                                        \
    SIZE("zxread.Symbol", Symbol)                                                          \
    FIELD("zxread.Symbol.Format", Symbol, format)                                          \
    FIELD("zxread.Symbol.X", Symbol, x)                                                    \
    FIELD("zxread.Symbol.Y", Symbol, y)                                                    \
    FIELD("zxread.Symbol.Orientation", Symbol, orientation)                                \
    FIELD("zxread.Symbol.Error", Symbol, error)                                            \
    FIELD("zxread.Symbol.SequenceSize", Symbol, sequenceSize)                              \
    FIELD("zxread.Symbol.SequenceIndex", Symbol, sequenceIndex)                            \
    FIELD("zxread.Symbol.ReaderInit", Symbol, readerInit)                                  \
    FIELD("zxread.Symbol.LineCount", Symbol, lineCount)                                    \
    FIELD("zxread.Symbol.Mirrored", Symbol, mirrored)                                      \
    FIELD("zxread.Symbol.TextLength", Symbol, textLength)                                  \
    FIELD("zxread.Symbol.BytesLength", Symbol, bytesLength)                                \
    FIELD("zxread.Symbol.Pass", Symbol, pass)                                              \
    FIELD("zxread.Symbol.EciText", Symbol, eciText)                                        \
    FIELD("zxread.Symbol.EcLevel", Symbol, ecLevel)                                        \
    FIELD("zxread.Symbol.SymbologyIdentifier", Symbol, symbologyIdentifier)                \
    FIELD("zxread.Symbol.SequenceId", Symbol, sequenceId)

std::map<std::string, size_t> layout_here() {
    std::map<std::string, size_t> layout;
#define VEXLOR_SIZE(key, type) layout[key] = sizeof(type);
#define VEXLOR_FIELD(key, type, field) layout[key] = offsetof(type, field);
    VEXLOR_SHARED_STRUCTS(VEXLOR_SIZE, VEXLOR_FIELD)
#undef VEXLOR_SIZE
#undef VEXLOR_FIELD
    return layout;
}

std::map<std::string, size_t> layout_recorded() {
    std::ifstream file(VEXLOR_SHARED_STRUCTS_FILE);
    std::map<std::string, size_t> layout;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string key;
        size_t value = 0;
        words >> key >> value;
        layout[key] = value;
    }
    return layout;
}

}  // namespace

TEST(SharedStructs, CLayoutIsTheRecordedOne) {
    const auto recorded = layout_recorded();
    ASSERT_FALSE(recorded.empty()) << "cannot read " << VEXLOR_SHARED_STRUCTS_FILE;
    EXPECT_EQ(layout_here(), recorded);
}
